// The perft self-test: counts the legal move tree of a position ply by ply.
#pragma once

#include <cstdint>
#include <vector>

#include "board/board.h"

namespace board {

// The number of positions at each ply of the legal move tree below `b`: element 0
// is the root itself (1), element d the positions d plies down. With `vh`, every
// generated board's hash is checked against one computed from scratch; a mismatch
// is a broken generator and ends the process.
std::vector<uint64_t> perft(const Board& b, int maxDepth, bool vh);

}  // namespace board
