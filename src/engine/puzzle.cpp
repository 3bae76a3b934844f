// The checkmate-puzzle mode of the command line.
#include <cstdio>

#include "board/fen.h"
#include "engine/compute.h"

namespace engine {

void CheckmatePuzzle(std::string_view fen) {
    const board::FenResult read = board::FromFEN(fen);
    if (!read.board) {
        std::printf("invalid fen (%.*s)\n", static_cast<int>(read.error.size()), read.error.data());
        std::fflush(stdout);
        return;
    }
    // Nothing is ever sent on this queue: the search ends by its own decision, on a
    // mate score, and on a position without a forced mate it deepens without end.
    CommandQueue uciChan;
    InfiniteSearch(uciChan, *read.board, true);
}

}  // namespace engine
