// Attack queries: is a square attacked, and where does a king stand.
#include "board/attackqueries.h"

#include "board/attackwalk.h"
#include "kovralog/log.h"

namespace board {

bool IsAttacked(const Board& brd, SideType side, int rank, int file) {
    return isAttackedAt(flatGrid(brd), side, squareOf(rank, file));
}

std::pair<int, int> FindKing(const Board& brd, SideType side) {
    // Each side's scan starts on its own home rank, where its king usually stands.
    const int sq = findLetter(flatGrid(brd), side == WHITE ? 'K' : 'k', side == WHITE);
    if (sq < 0) kovralog::Panic("no king");
    return {sq >> 3, sq & 7};
}

}  // namespace board
