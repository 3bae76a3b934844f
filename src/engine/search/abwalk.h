// The tree walk: depth-limited alpha-beta over complete boards, with draws, mates and the caches.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "engine/search/walkstate.h"

namespace engine {

// Lines ending in a capture, promotion or check run on this far beyond the nominal depth.
inline constexpr int64_t extensionPlies = 4;
// The deepest node whose best move is remembered, and the deepest parent whose
// successors' values are remembered: the shallow part of the tree is where a
// cache entry saves the most work per byte.
inline constexpr int64_t bestMoveCacheMaxPlies = 7;
inline constexpr int64_t tCacheMaxPlies = 6;

// What a walk returns to its caller.
struct WalkResult {
    uint64_t cnt;   // nodes counted in the subtree
    float value;    // its value, White's point of view
    uint16_t move;  // the best move; NaMInt where no move was searched (a leaf, a draw, a
                    // mate or stalemate, a stopped walk)
};

// Searches `brd` at `depth` plies below the root within (alpha, beta), with the
// caches, counters, stop flag and successor lists of `search`. A walk stopped before it
// begins returns 0 nodes, value 0 and no move; one stopped on its way returns a result that
// means nothing. The boards of the parent chain of `brd` must stay alive and unchanged
// until the call returns.
WalkResult abwalk(WalkState& search, const board::Board& brd, int64_t depth, int64_t baseDepth,
                  int64_t extendedDepth, float alpha, float beta);

// Whether the position of `brd` stands on the board for the third time, looking
// back through `parent` over the positions with the same side to move.
bool isThreeFold(const board::Board& brd);

}  // namespace engine
