// The perft self-test: counts the legal move tree of a position ply by ply.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "board/movegenerator.h"

namespace board {

inline constexpr int MAX_PERFT_DEPTH = 20;

// The perft mode of the command line, given the words after "perft" "fen": the
// FEN, the depth and an optional "-vh". Checks the depth, then the flag, then runs.
void PerftCommand(std::span<const std::string_view> args);

// Reads the FEN, walks the tree and prints the per-ply lines and the timing line.
void TestPosition(std::string_view fen, int maxDepth, bool vh);

// Prints one line per ply and returns the number of nodes of all plies, root included.
uint64_t perft(const Board& b, int maxDepth, bool vh);

// What one walk shares: a counter per ply and a successor list per ply, reused
// by every node of that ply so that the walk allocates nothing per node. With
// verification, `pieceHashes[ply]` is the piece part of the from-scratch hash of
// the board being expanded at that ply.
struct PerftCounters {
    std::vector<uint64_t> perCount;
    std::vector<BoardList> lists;
    std::vector<uint64_t> pieceHashes;
};
void perftRecursion(const Board& b, int depth, int maxDepth, PerftCounters& perft, bool vh);

}  // namespace board
