// Attack queries: is a square attacked, and where does a king stand.
#include "board/attackqueries.h"

#include <bit>

#include "board/attackers.h"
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

}  // namespace board
