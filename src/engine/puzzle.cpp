// The checkmate puzzle: a search without a clock that ends on a mate score.
#include "engine/compute.h"

namespace engine {

void CheckmatePuzzle(const board::Board& brd) {
    // Nothing is ever sent on this queue: the search ends by its own decision, on a
    // mate score, and on a position without a forced mate it deepens without end.
    CommandQueue uciChan;
    InfiniteSearch(uciChan, brd, true);
}

}  // namespace engine
