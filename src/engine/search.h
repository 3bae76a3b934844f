// One search: what its caller asks for, what it hears back, and the state its iterations share.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "board/board.h"
#include "board/movegenerator.h"
#include "cachebound/cachebound.h"
#include "engine/hashmap.h"
#include "engine/stopsignal.h"

namespace engine {

// What a search is asked for. Clock values in milliseconds, as a "go" line gives them.
struct Limits {
    float wtime = 60000;
    float btime = 60000;
    float winc = 0;
    float binc = 0;
    float movetime = 0;  // a fixed time for this move; 0 for none
    // No clock, no book and no single-move shortcut: deepen until "stop" (or one of the two
    // rules below).
    bool infinite = false;
    bool stopAtAnyMate = false;  // the checkmate puzzle: any mate score ends the search
    int64_t maxDepth = 0;        // for tools: the last base depth to search; 0 for none
};

// What the search reports after an iteration. A move played without a search (book,
// single legal move, no iteration completed) is reported as depth 1 with one node,
// valued by the static evaluation of the board it makes.
struct Iteration {
    int64_t baseDepth;
    int64_t extendedDepth;
    float eval;  // White's point of view
    uint64_t nodes;
    float duration;  // seconds
    uint16_t bestMove;
};

// How a search talks back. Called on the search's own thread, never per node.
struct Listener {
    // After every iteration: the one just completed, or the last completed one again
    // when an iteration was abandoned.
    std::function<void(const Iteration&)> onIteration;
    // Exactly once per search, last: the move to play (NaMInt when there is none).
    std::function<void(uint16_t move)> onBestMove;

    // The search calls these: a listener may leave either one unset.
    void Report(const Iteration& iteration) const {
        if (onIteration) onIteration(iteration);
    }
    void Answer(uint16_t move) const {
        if (onBestMove) onBestMove(move);
    }
};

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

private:
    std::vector<std::unique_ptr<board::BoardList>> successorLists;
};

}  // namespace engine
