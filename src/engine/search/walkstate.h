// What the tree walk keeps over the iterations of one search: the caches, the counters, the
// stop flag and the successor lists.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/board.h"
#include "board/movegenerator.h"
#include "cachebound/cachebound.h"
#include "engine/search/evalcache.h"
#include "engine/search/hashmap.h"

namespace engine {

// A transposition-cache entry: the value a walk of the position returned, and how
// many plies below its parent that value was computed for. Depths of a search stay
// far below 2^31, so 32 bits keep the entry at 8 bytes (16 with its key).
struct tCacheVal {
    float eval;
    int32_t subTreeDepth;
};

// Made fresh for each search: a new search starts with empty caches (the evaluations' table
// alone is reused, since its values depend on their keys only), and a tool or test makes its
// own instead of resetting shared state.
struct WalkState {
    // Successor storage, one per depth, reused by every node at that depth. A node's
    // successors stay put while its subtree is searched (deeper nodes use the deeper
    // lists), so the parent chain of every board being searched stays valid. The lists
    // are ~70 KB a depth: they live on the heap, never on the worker's stack, and a list
    // once made is never moved when deeper ones are added.
    struct Successors {
        board::BoardList boards;
        board::MoveList moves;  // for a node that makes its boards one at a time
    };
    Successors& SuccessorsAt(int64_t depth) {
        while (successorLists.size() <= static_cast<size_t>(depth)) {
            // Made without clearing (plain new, not make_unique): boards and moves are written
            // before they are read.
            successorLists.push_back(std::unique_ptr<Successors>(new Successors));
        }
        return *successorLists[static_cast<size_t>(depth)];
    }

    // Kept over the iterations of this search. While a walk runs only its worker
    // touches the caches and counters; the driver reads the counters after it has
    // taken the walk's result. Together the two growing caches hold at most the
    // build's bound; the evaluations' cache is fixed and small.
    HashMap<tCacheVal> tCache{cachebound::TCacheBytes()};
    HashMap<uint16_t> bestMoveCache{cachebound::BestMoveCacheBytes()};
    EvalCache evalCache;
    uint64_t tCacheHit = 0;
    uint64_t tCacheMiss = 0;
    // Written by the driver, read by the worker at every node. It carries no data, so
    // relaxed atomicity is all it needs.
    std::atomic<bool> signalStop{false};

private:
    std::vector<std::unique_ptr<Successors>> successorLists;
};

}  // namespace engine
