// The state one search shares across its iterations: the two caches, their counters and the stop
// flag.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/handover.h"
#include "engine/hashmap.h"

namespace engine {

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

// A transposition-cache entry: the value a walk of the position returned, and how
// many plies below its parent that value was computed for. Depths of a search stay
// far below 2^31, so 32 bits keep the entry at 8 bytes (16 with its key).
struct tCacheVal {
    float eval;
    int32_t subTreeDepth;
};

// One instance in the process. The driver replaces the caches and counters when a
// search starts, with no worker running; during a walk only its worker touches them,
// and the driver reads the counters after it has taken the walk's result.
extern HashMap<tCacheVal> tCache;
extern HashMap<uint16_t> bestMoveCache;
extern uint64_t tCacheHit;
extern uint64_t tCacheMiss;
// Written by the driver, read by the worker at every node. It carries no data, so
// relaxed atomicity is all it needs.
extern std::atomic<bool> signalStop;

// Empty caches and zero counters for a new search; the stop flag is left alone.
void ResetSearchState();

}  // namespace engine
