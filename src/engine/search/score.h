// Scores: centipawns from White's point of view, and the checkmate scale beyond them.
#pragma once

#include <cmath>
#include <cstdint>

#include "board/board.h"

namespace engine {

// A checkmate found n plies below the root is worth +-(mateValue - mateStepPerPly * n): a mate
// nearer the root lies further from 0, so the winner prefers the shortest mate, the loser the
// longest.
inline constexpr float mateValue = 100'000'000.0f;
inline constexpr float mateStepPerPly = 1'000'000.0f;
// Values beyond this many centipawns can only be mate scores.
inline constexpr float maxCentipawns = 999'999.0f;

// The value of a position whose side to move is checkmated, `ply` plies below the root.
constexpr float MatedValue(board::SideType toMove, int64_t ply) {
    const float distance = mateStepPerPly * static_cast<float>(ply);
    return toMove == board::WHITE ? distance - mateValue : mateValue - distance;
}

// Whether a value (White's point of view) is a checkmate score rather than centipawns.
constexpr bool IsMateScore(float eval) {
    return !(eval >= -maxCentipawns && eval <= maxCentipawns);
}

// Mate scores count plies from the root, but a position can be met again at another depth. In
// the value cache they count from the cached position itself, so a transposition gets its true
// distance to mate instead of the one of the path that stored it: otherwise the walk would report
// (and steer towards) mates that are nearer than they are.
constexpr float MateFromRootToNode(float v, int64_t ply) {
    if (v > maxCentipawns) return v + mateStepPerPly * static_cast<float>(ply);
    if (v < -maxCentipawns) return v - mateStepPerPly * static_cast<float>(ply);
    return v;
}

constexpr float MateFromNodeToRoot(float v, int64_t ply) {
    if (v > maxCentipawns) return v - mateStepPerPly * static_cast<float>(ply);
    if (v < -maxCentipawns) return v + mateStepPerPly * static_cast<float>(ply);
    return v;
}

static_assert(MatedValue(board::BLACK, 1) == 99'000'000.0f);
static_assert(MateFromNodeToRoot(MateFromRootToNode(97'000'000.0f, 2), 2) == 97'000'000.0f);

// Moves to mate for a mate score: positive when the side to move gives the mate, negative when
// it gets mated, 0 for a side that is mated already.
inline int MateInMoves(float eval, board::SideType toMove) {
    constexpr double matePliesAtRoot = double(mateValue / mateStepPerPly);
    const float units = eval / mateStepPerPly;
    const float mateInPlies = static_cast<float>(matePliesAtRoot - std::fabs(double(units)));
    const int mateInMoves = static_cast<int>((double(mateInPlies) + 1.0) * 0.5);
    const bool sideToMoveIsMated =
        (toMove == board::WHITE && eval < 0.0f) || (toMove == board::BLACK && eval > 0.0f);
    return sideToMoveIsMated ? -mateInMoves : mateInMoves;
}

}  // namespace engine
