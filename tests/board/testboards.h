// Test boards from a FEN placement field alone, for grids the FEN reader would refuse.
#pragma once

#include <string_view>

#include "board/board.h"
#include "board/eval.h"
#include "board/hashing.h"
#include "board/movegenerator.h"
#include "board/piecesets.h"

namespace testboards {

// Every test program of this folder seeds the noise once, with a fixed seed, as the entry seeds it
// from the clock.
inline const bool noiseSeeded = (board::Seed(1), true);

// Rank 8 first, "/" between ranks, digits for empty squares; other fields at their defaults.
inline board::Board fromPlacement(std::string_view placement,
                                  board::SideType toMove = board::WHITE) {
    board::Board b{};
    int rank = 7, file = 0;
    for (char c : placement) {
        if (c == '/') {
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
        } else {
            b.grid[rank][file++] = uint8_t(c);
        }
    }
    b.toMove = toMove;
    b.enPassantTargetRank = -1;
    b.enPassantTargetFile = -1;
    b.lastMove = board::NaMInt;
    board::SetPiecesFromGrid(b);
    b.hash = board::ComputeHash(b);
    return b;
}

// "e4" as (rank, file).
constexpr int rankOf(std::string_view square) { return square[1] - '1'; }
constexpr int fileOf(std::string_view square) { return square[0] - 'a'; }

}  // namespace testboards
