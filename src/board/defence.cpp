// Defence queries for the evaluation: does a piece of a colour cover a square.
#include "board/attackqueries.h"
#include "board/attackers.h"
#include "board/directions.h"
#include "board/piecesets.h"

namespace board {

// A square is covered by White exactly when it would be attacked if it held a
// Black piece, so both questions share the attack test.
bool IsWhiteDefended(const Board& brd, int rank, int file) {
    return isAttackedAt(pieceSets(brd), BLACK, squareOf(rank, file));
}

bool IsBlackDefended(const Board& brd, int rank, int file) {
    return isAttackedAt(pieceSets(brd), WHITE, squareOf(rank, file));
}

}  // namespace board
