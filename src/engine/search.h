// One search: what its caller asks for, what it hears back, and the state its iterations share.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/board.h"
#include "board/movegenerator.h"
#include "cachebound/cachebound.h"
#include "engine/hashmap.h"
#include "engine/searchtypes.h"
#include "engine/stopsignal.h"
#include "engine/workerthread.h"

namespace engine {

// A transposition-cache entry: the value a walk of the position returned, and how
// many plies below its parent that value was computed for. Depths of a search stay
// far below 2^31, so 32 bits keep the entry at 8 bytes (16 with its key).
struct tCacheVal {
    float eval;
    int32_t subTreeDepth;
};

// Everything one search needs, made fresh for it: a new search starts with empty
// caches, and a tool or test makes its own instead of resetting shared state.
class Search {
public:
    // Answers one "go" on the caller's thread, each iteration's walk on a worker of
    // its own: the book or a single legal move when the clock applies, otherwise
    // iterative deepening until the limits, `stop`, a mate or a missing move end it.
    // Reports through `listener` and closes `stop` before its move. `brd` and its
    // parent chain must stay alive and unchanged until it returns. One Run per object.
    void Run(const board::Board& brd, const Limits& limits, const Listener& listener,
             StopSignal* stop = nullptr);

    // Successor storage, one list per depth, reused by every node at that depth. A
    // node's successors stay put while its subtree is searched (deeper nodes use the
    // deeper lists), so the parent chain of every board being searched stays valid.
    // The lists are ~40 KB each: they live on the heap, never on the worker's stack,
    // and a list once made is never moved when deeper ones are added.
    board::BoardList& SuccessorsAt(int64_t depth) {
        while (successorLists.size() <= static_cast<size_t>(depth)) {
            successorLists.push_back(std::make_unique<board::BoardList>());
        }
        return *successorLists[static_cast<size_t>(depth)];
    }

    // Kept over the iterations of this search. While a walk runs only its worker
    // touches the caches and counters; the driver reads the counters after it has
    // taken the walk's result. Together the caches hold at most the build's bound.
    HashMap<tCacheVal> tCache{cachebound::TCacheBytes()};
    HashMap<uint16_t> bestMoveCache{cachebound::BestMoveCacheBytes()};
    uint64_t tCacheHit = 0;
    uint64_t tCacheMiss = 0;
    // Written by the driver, read by the worker at every node. It carries no data, so
    // relaxed atomicity is all it needs.
    std::atomic<bool> signalStop{false};
    // Runs each iteration's walk; idle whenever the driver is not waiting for a walk.
    WorkerThread worker;

private:
    std::vector<std::unique_ptr<board::BoardList>> successorLists;
};

}  // namespace engine
