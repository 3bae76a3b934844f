// The one instance of the search-wide state.
#include "engine/searchstate.h"

namespace engine {

HashMap<tCacheVal> tCache;
HashMap<uint16_t> bestMoveCache;
uint64_t tCacheHit = 0;
uint64_t tCacheMiss = 0;
std::atomic<bool> signalStop{false};

void ResetSearchState() {
    // Fresh maps give their memory back, so one long search does not tax the next.
    tCache = HashMap<tCacheVal>();
    bestMoveCache = HashMap<uint16_t>();
    tCacheHit = 0;
    tCacheMiss = 0;
}

}  // namespace engine
