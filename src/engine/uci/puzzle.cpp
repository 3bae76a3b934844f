// The checkmate puzzle: a search without a clock that ends on a mate score.
#include "engine/uci/puzzle.h"

#include "engine/uci/infoline.h"
#include "engine/uci/output.h"
#include "engine/search/search.h"

namespace engine {

void CheckmatePuzzle(const board::Board& brd) {
    // Nothing can stop it: the search ends by its own decision, on a mate score, and
    // on a position without a forced mate it deepens without end.
    Search search;
    search.Run(brd, Limits{.infinite = true, .stopAtAnyMate = true},
               UciPrinter(brd.toMove, PrintAndLog));
}

}  // namespace engine
