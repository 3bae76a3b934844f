// The built-in opening book: the first move of each side, drawn at random from short tables.
#pragma once

#include <cstdint>
#include <string>

#include "board/board.h"

namespace engine {

// A move text for a position the book knows, the empty text otherwise. Only a known position draws
// a random number. Safe to call from any thread.
std::string getBookMove(const board::Board& brd);

// How many random numbers the book has drawn since the program started; tests read it.
uint64_t bookDrawCount();

}  // namespace engine
