// How much memory the search's two caches may hold together: fixed when the program is built.
#pragma once

#include <cstddef>

namespace cachebound {

// The caches are the only memory a search keeps growing: without a bound, a long
// analysis would take all the machine has and be killed. The delivered bound is
// 512 MiB, which no search of half a minute or so comes near, and which lets an
// analysis run for hours on a machine with 1 GiB to spare.
extern const size_t cacheBoundBytes;

// The transposition cache takes some thirty times as many entries per node as the
// best-move cache, and bigger ones: it gets three quarters of the bound.
inline size_t TCacheBytes() { return cacheBoundBytes / 4 * 3; }
inline size_t BestMoveCacheBytes() { return cacheBoundBytes - TCacheBytes(); }

}  // namespace cachebound
