// Pieces of the evaluation that its tests look at directly; only the board folder and its tests
// include this.
#pragma once

#include "board/board.h"

namespace board {

// Straight-line distance between two squares, through double precision.
float distance(int r1, int f1, int r2, int f2);

// How many squares a square lies from the nearest edge: 0 on the rim, 3 on the four centre squares.
constexpr int distanceToBorder(int rank, int file) {
    if (rank > 3) rank = 7 - rank;
    if (file > 3) file = 7 - file;
    return rank < file ? rank : file;
}
static_assert(distanceToBorder(0, 5) == 0 && distanceToBorder(6, 7) == 0);
static_assert(distanceToBorder(3, 3) == 3 && distanceToBorder(4, 4) == 3);
static_assert(distanceToBorder(5, 2) == 2 && distanceToBorder(1, 3) == 1);

// The positional terms of every piece (pawn structure, mobility, safety), as the evaluation adds
// them: exact sums in halves up to the first king's shield term, the float in scan order after.
float positionalSum(const Board& brd);
// The same terms added to a float one by one in scan order (a1, b1, ..., h8), each king's shield
// right after its own terms: the plain twin the fast sum must equal bit for bit.
float positionalSumInScanOrder(const Board& brd);

// The next number of the evaluation's noise source, uniform in [0, 1); safe from any thread.
float rndNext();

}  // namespace board
