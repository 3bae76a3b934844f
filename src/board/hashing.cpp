// The position hash computed from scratch.
#include "board/hashing.h"

namespace board {

uint64_t ComputeHash(const Board& brd) {
    uint64_t h = 0;
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file) h ^= pieceKey(brd.grid[rank][file], rank * 8 + file);
    if (brd.enPassantTargetRank != -1 && brd.enPassantTargetFile != -1)
        h ^= hashep[brd.enPassantTargetRank * 8 + brd.enPassantTargetFile];
    if (brd.castlingRights & WQS) h ^= hashWQS;
    if (brd.castlingRights & WKS) h ^= hashWKS;
    if (brd.castlingRights & BQS) h ^= hashBQS;
    if (brd.castlingRights & BKS) h ^= hashBKS;
    h ^= brd.toMove == BLACK ? hashBLACK : hashWHITE;
    return h;
}

}  // namespace board
