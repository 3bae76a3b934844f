// The attack walk on a flat grid, inlined into the generator and wrapped by IsAttacked.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/directions.h"
#include "board/pieces.h"
#include "board/piecesets.h"

namespace board {

// Whether a piece of the side opposite to `side` attacks square `sq`. Returns at
// the first attacker; the cheap single-square tests come before the ray walks.
inline bool isAttackedAt(const uint8_t* g, SideType side, int sq) {
    const SideType foe = opposite(side);
    const uint8_t foePawn = letterOf(foe, 'P'), foeKnight = letterOf(foe, 'N');
    const uint8_t foeBishop = letterOf(foe, 'B'), foeRook = letterOf(foe, 'R');
    const uint8_t foeQueen = letterOf(foe, 'Q'), foeKing = letterOf(foe, 'K');
    const int rank = sq >> 3, file = sq & 7;

    // 1. Pawns attack from the rank in front of the square, seen from `side`.
    if (side == WHITE) {
        if (rank < 7) {
            if (file > 0 && g[sq + 7] == foePawn) return true;
            if (file < 7 && g[sq + 9] == foePawn) return true;
        }
    } else if (rank > 0) {
        if (file > 0 && g[sq - 9] == foePawn) return true;
        if (file < 7 && g[sq - 7] == foePawn) return true;
    }

    // 2. Knight jumps and king steps.
    const auto& kn = knightTargets.squares[sq];
    for (int i = 0, n = knightTargets.count[sq]; i < n; ++i)
        if (g[kn[i]] == foeKnight) return true;
    const auto& kg = kingTargets.squares[sq];
    for (int i = 0, n = kingTargets.count[sq]; i < n; ++i)
        if (g[kg[i]] == foeKing) return true;

    // 3. Rays: the first piece met decides; any piece of either colour blocks.
    const auto& steps = rayLengths.steps[sq];
    for (int d = SOUTH; d < FIRST_DIAGONAL; ++d) {
        for (int s = sq, n = steps[d]; n > 0; --n) {
            s += deltaList[d];
            if (uint8_t p = g[s]) {
                if (p == foeRook || p == foeQueen) return true;
                break;
            }
        }
    }
    for (int d = FIRST_DIAGONAL; d < DIRECTION_COUNT; ++d) {
        for (int s = sq, n = steps[d]; n > 0; --n) {
            s += deltaList[d];
            if (uint8_t p = g[s]) {
                if (p == foeBishop || p == foeQueen) return true;
                break;
            }
        }
    }
    return false;
}

}  // namespace board
