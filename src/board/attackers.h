// The attack test on the piece sets: which pieces of a side attack a square. Check detection,
// the king's safety in the move walk and the attack and defence queries all ask it.
#pragma once

#include <cstdint>

#include "board/bitboards.h"
#include "board/pieces.h"
#include "board/piecesets.h"

namespace board {

// The pawns, knights and king of `by` that attack `sq`: a piece of the other side standing on
// `sq` would attack them back with the same move.
inline uint64_t leaperAttackers(const PieceSets& s, SideType by, int sq) {
    using namespace bitboards;
    return s.side[by] &
           ((jumpMasks.pawn[opposite(by)][sq] & s.kind[PAWN]) |
            (jumpMasks.knight[sq] & s.kind[KNIGHT]) | (jumpMasks.king[sq] & s.kind[KING]));
}

// Every piece of `by` that attacks `sq`, with the squares of `occupied` blocking the lines.
// Whatever stands on `sq` itself plays no part.
inline uint64_t attackersOf(const PieceSets& s, SideType by, int sq, uint64_t occupied) {
    using namespace bitboards;
    const uint64_t queens = s.kind[QUEEN];
    return leaperAttackers(s, by, sq) |
           (s.side[by] & ((straightAttacks(sq, occupied) & (s.kind[ROOK] | queens)) |
                          (diagonalAttacks(sq, occupied) & (s.kind[BISHOP] | queens))));
}

// Whether a piece of the side opposite to `side` attacks square `sq`.
inline bool isAttackedAt(const PieceSets& s, SideType side, int sq) {
    return attackersOf(s, opposite(side), sq, s.occupied()) != 0;
}

}  // namespace board
