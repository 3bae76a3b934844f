// Move codes as long algebraic text and back: the form the GUI sends and receives.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "board/board.h"

namespace board {

// Long algebraic text ("e2e4", "e7e8q"); "(none)" for NaMInt.
std::string MoveToString(uint16_t move);
// Checks the form only; unreadable text gives NaMInt and a debug-log line.
uint16_t StringToMove(std::string_view move);
// Whether StringToMove reads a move from `text`; asking logs nothing.
bool IsMoveText(std::string_view text);

}  // namespace board
