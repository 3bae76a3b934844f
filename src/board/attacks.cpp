// Attack and defence queries: is a square attacked or covered, and where does a king stand.
#include "board/attacks.h"

#include <bit>

#include "board/piecesets.h"
#include "kovralog/log.h"

namespace board {

bool IsAttacked(const Board& brd, SideType side, int rank, int file) {
    return isAttackedAt(pieceSets(brd), side, squareOf(rank, file));
}

std::pair<int, int> FindKing(const Board& brd, SideType side) {
    // Each side's scan starts on its own home rank: White's first king is the lowest square,
    // Black's the lowest file of the highest rank that holds one (a test board may hold several).
    const uint64_t kings = pieceSets(brd).of(side, KING);
    if (kings == 0) kovralog::Panic("no king");
    if (side == WHITE) {
        const int sq = std::countr_zero(kings);
        return {sq >> 3, sq & 7};
    }
    const int rank = (63 - std::countl_zero(kings)) >> 3;
    return {rank, std::countr_zero(kings >> (8 * rank))};
}

// A square is covered by White exactly when it would be attacked if it held a
// Black piece, so both questions share the attack test.
bool IsWhiteDefended(const Board& brd, int rank, int file) {
    return isAttackedAt(pieceSets(brd), BLACK, squareOf(rank, file));
}

bool IsBlackDefended(const Board& brd, int rank, int file) {
    return isAttackedAt(pieceSets(brd), WHITE, squareOf(rank, file));
}

}  // namespace board
