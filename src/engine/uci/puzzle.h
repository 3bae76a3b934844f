// The checkmate puzzle of the command line's checkmate mode.
#pragma once

#include "board/board.h"

namespace engine {

// Deepens on the position until a mate score turns up, then prints its lines.
// `brd` must stay alive until it returns.
void CheckmatePuzzle(const board::Board& brd);

}  // namespace engine
