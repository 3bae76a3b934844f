// Attack and defence queries on the grid, shared by the generator, the FEN reader and the
// evaluation.
#pragma once

#include <utility>

#include "board/board.h"

namespace board {

// Whether a piece of the side opposite to `side` attacks (rank, file).
// Reads the grid only; the square itself is never looked at.
bool IsAttacked(const Board& brd, SideType side, int rank, int file);

// The square (rank, file) of `side`'s king: White's scan starts on rank 0, Black's on rank 7.
// A board without that king is a broken invariant and ends the process.
std::pair<int, int> FindKing(const Board& brd, SideType side);

// Whether a White (Black) piece covers (rank, file); the square itself is not looked at.
bool IsWhiteDefended(const Board& brd, int rank, int file);
bool IsBlackDefended(const Board& brd, int rank, int file);

}  // namespace board
