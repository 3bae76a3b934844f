// The bound of the delivered build; a test build links one of its own.
#include "cachebound/cachebound.h"

#ifndef KOVRA_CACHE_BOUND_MIB
#define KOVRA_CACHE_BOUND_MIB 512
#endif

namespace cachebound {

constinit const size_t cacheBoundBytes = size_t{KOVRA_CACHE_BOUND_MIB} << 20;

}  // namespace cachebound
