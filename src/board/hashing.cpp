// The position hash computed from scratch.
#include "board/hashing.h"

#include <cstring>

namespace board {

uint64_t ComputeHash(const Board& brd) {
    // Perft with verification runs this once per generated board: empty ranks are
    // skipped whole, and two accumulators keep the XOR chain short.
    uint64_t h = 0, h2 = 0;
    for (int rank = 0; rank < 8; ++rank) {
        const auto& row = brd.grid[rank];
        uint64_t word;
        std::memcpy(&word, row.data(), 8);
        if (!word) continue;
        const int sq = rank * 8;
        h ^= pieceKey(row[0], sq) ^ pieceKey(row[1], sq + 1) ^ pieceKey(row[2], sq + 2) ^
             pieceKey(row[3], sq + 3);
        h2 ^= pieceKey(row[4], sq + 4) ^ pieceKey(row[5], sq + 5) ^ pieceKey(row[6], sq + 6) ^
              pieceKey(row[7], sq + 7);
    }
    return h ^ h2 ^ stateKeys(brd);
}

}  // namespace board
