// The diagnostic printout of a board, for the debug log and for people reading it.
#pragma once

#include <string>

#include "board/board.h"

namespace board {

// Multi-line diagnostic view; "nil board\n" for a null pointer.
std::string ToString(const Board* brd);

}  // namespace board
