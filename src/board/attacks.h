// Attacks: the test on the piece sets of which pieces of a side attack a square, which check
// detection, the king's safety in the move walk and the queries ask; and the attack and defence
// queries on a board, shared by the generator, the FEN reader and the evaluation.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "board/bitboards.h"
#include "board/board.h"
#include "board/directions.h"
#include "board/pieces.h"
#include "board/piecesets.h"

namespace board {

// Per kind, the squares from which a piece of that kind attacks `sq`, with the squares of
// `occupied` blocking the lines: the attack test read outwards from the attacked square. A
// pawn's squares depend on its side `by`.
using AttackOrigins = std::array<uint64_t, KIND_COUNT>;

inline uint64_t pawnOrigins(SideType by, int sq) {
    return bitboards::jumpMasks.pawn[opposite(by)][sq];
}

inline AttackOrigins attackOrigins(SideType by, int sq, uint64_t occupied) {
    using namespace bitboards;
    const uint64_t straight = straightAttacks(sq, occupied);
    const uint64_t diagonal = diagonalAttacks(sq, occupied);
    return {pawnOrigins(by, sq), jumpMasks.knight[sq], diagonal, straight,
            straight | diagonal, jumpMasks.king[sq]};
}

// Which of `pawns` and `knights`, all of side `by`, attack `sq`: the attackers no piece can step
// in front of.
inline uint64_t pawnKnightAttackers(SideType by, int sq, uint64_t pawns, uint64_t knights) {
    return (pawnOrigins(by, sq) & pawns) | (bitboards::jumpMasks.knight[sq] & knights);
}

// Every piece of `by` that attacks `sq`, with the squares of `occupied` blocking the lines.
// Whatever stands on `sq` itself plays no part.
inline uint64_t attackersOf(const PieceSets& s, SideType by, int sq, uint64_t occupied) {
    const AttackOrigins from = attackOrigins(by, sq, occupied);
    uint64_t attackers = 0;
    for (int k = 0; k < KIND_COUNT; ++k) attackers |= from[k] & s.kind[k];
    return s.side[by] & attackers;
}

// Whether a piece of the side opposite to `side` attacks square `sq`.
inline bool isAttackedAt(const PieceSets& s, SideType side, int sq) {
    return attackersOf(s, opposite(side), sq, s.occupied()) != 0;
}

// What the sliders of `by` on a line to `sq` do there. Those with nothing between attack `sq`:
// `attackers`, and in `lines` the squares from `sq` up to each of them (their own included).
// A piece of either side that stands alone between one of them and `sq` is in `blockers`: its step
// off the line lets the slider attack `sq`. Seen from a king, blockers of the king's side are
// pinned, those of the slider's side give check by stepping aside.
struct SliderLines {
    uint64_t attackers = 0, lines = 0, blockers = 0;
};
inline SliderLines sliderLines(const PieceSets& s, SideType by, int sq, uint64_t occupied) {
    using namespace bitboards;
    const uint64_t queens = s.kind[QUEEN];
    const uint64_t snipers =
        s.side[by] &
        (((s.kind[ROOK] | queens) & (lines::masks.rank[sq] | lines::masks.file[sq])) |
         ((s.kind[BISHOP] | queens) & (lines::masks.diagonal[sq] | lines::masks.antiDiagonal[sq])));
    SliderLines r;
    for (uint64_t left = snipers; left; left &= left - 1) {
        const int from = std::countr_zero(left);
        const uint64_t line = lineUpTo(lineDirections.dir[sq][from], sq, from);
        const uint64_t between = line & occupied & ~bit(from);
        if (!between) {
            r.attackers |= bit(from);
            r.lines |= line;
        } else if (!(between & (between - 1))) {
            r.blockers |= between;
        }
    }
    return r;
}

// Whether a piece of the side opposite to `side` attacks (rank, file).
// Reads the grid only; the square itself is never looked at.
bool IsAttacked(const Board& brd, SideType side, int rank, int file);

// The square (rank, file) of `side`'s king: White's scan starts on rank 0, Black's on rank 7.
// A board without that king is a broken invariant and ends the process.
std::pair<int, int> FindKing(const Board& brd, SideType side);

// Whether a White (Black) piece covers (rank, file); the square itself is not looked at.
bool IsWhiteDefended(const Board& brd, int rank, int file);
bool IsBlackDefended(const Board& brd, int rank, int file);

}  // namespace board
