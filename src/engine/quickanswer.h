// Answers to a "go" that need no completed iteration: a book move, a single legal move, the
// fallback.
#pragma once

#include <string_view>

#include "board/board.h"

namespace engine {

// The depth-1 "info" line for the move that made `successor` from `brd`, then its "bestmove".
void PrintMoveWithoutSearch(const board::Board& brd, const board::Board& successor,
                            std::string_view moveText);

// When no iteration completed: the first legal move in the generator's order, or
// "bestmove (none)" when there is none, so that every "go" gets its answer.
void PrintFirstValidMove(const board::Board& brd, const char* logPrefix);

}  // namespace engine
