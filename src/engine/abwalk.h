// The tree walk: depth-limited alpha-beta over complete boards, with draws, mates and the caches.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "engine/handover.h"
#include "engine/score.h"
#include "engine/walkstate.h"

namespace engine {

// Lines ending in a capture, promotion or check run on this far beyond the nominal depth.
inline constexpr int64_t extensionPlies = 4;
// The deepest node whose best move is remembered, and the deepest parent whose
// successors' values are remembered: the shallow part of the tree is where a
// cache entry saves the most work per byte.
inline constexpr int64_t bestMoveCacheMaxPlies = 7;
inline constexpr int64_t tCacheMaxPlies = 6;

// What the root of a walk hands to the driver.
struct walkResult {
    uint16_t move;  // best root move; NaMInt when the root had no moves to search
    float eval;     // value of the root, White's point of view
    uint64_t cnt;   // nodes counted by the walk
};

// One iteration's result queue: the worker's root hands over exactly one record,
// or none when it was stopped before it began.
using ResultQueue = HandOver<walkResult>;

struct WalkCount {
    uint64_t cnt;  // nodes counted in the subtree
    float value;   // its value, White's point of view
};

// Searches `brd` at `depth` plies below the root within (alpha, beta), with the
// caches, counters, stop flag and successor lists of `search`. Only the root gets
// `rch`, on which it hands over its walkResult. The boards of the parent chain of
// `brd` must stay alive and unchanged until the call returns.
WalkCount abwalk(WalkState& search, const board::Board& brd, int64_t depth, int64_t baseDepth,
                 int64_t extendedDepth, float alpha, float beta, ResultQueue* rch);

// Whether the position of `brd` stands on the board for the third time, looking
// back through `parent` over the positions with the same side to move.
bool isThreeFold(const board::Board& brd);

}  // namespace engine
