// The move walk shared by successor generation and the perft leaf count: order and legality.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "board/attacks.h"
#include "board/bitboards.h"
#include "board/board.h"
#include "board/candidate.h"
#include "board/directions.h"
#include "board/movecode.h"
#include "board/pieces.h"
#include "board/piecesets.h"
#include "kovralog/log.h"

namespace board {

// The rook's squares in a castling by the king from `kingFrom` to `kingTo`.
struct RookStep {
    int from, to;
};
constexpr RookStep castlingRook(int kingFrom, int kingTo) {
    return kingTo > kingFrom ? RookStep{kingFrom + 3, kingFrom + 1}
                             : RookStep{kingFrom - 4, kingFrom - 1};
}

// The piece sets after the move `c` of `side`, which takes a piece of kind `captured` on
// c.captureSq when it captures: the one bookkeeping of where the pieces go, for the boards made
// and for the leaf count.
[[gnu::always_inline]] inline void movePieces(PieceSets& s, const Candidate& c, SideType side,
                                              Kind captured) {
    using bitboards::bit;
    if (c.captureSq >= 0) {
        s.side[opposite(side)] &= ~bit(c.captureSq);
        s.kind[captured] &= ~bit(c.captureSq);
    }
    s.side[side] ^= bit(c.from) | bit(c.to);
    s.kind[kindOf[c.moved]] &= ~bit(c.from);
    s.kind[kindOf[c.placed]] |= bit(c.to);
}

// The same for a castling, handed over as the king's step.
inline void castlePieces(PieceSets& s, const Candidate& king, SideType side) {
    using bitboards::bit;
    const RookStep rook = castlingRook(king.from, king.to);
    s.side[side] ^= bit(king.from) | bit(king.to) | bit(rook.from) | bit(rook.to);
    s.kind[KING] ^= bit(king.from) | bit(king.to);
    s.kind[ROOK] ^= bit(rook.from) | bit(rook.to);
}

namespace movegen {

using namespace bitboards;

// What the enemy pieces do to the king of the side to move, worked out once per position.
struct KingSafety {
    // Every square the enemy attacks, as if the king were not on the board: a
    // king that steps along a slider's line stays attacked behind itself.
    uint64_t attacked = 0;
    int checkers = 0;
    // With one checker: its square and the squares between it and the king, where
    // a move other than the king's must land. Empty with two checkers.
    uint64_t evasionTargets = ~uint64_t(0);
    // Own pieces alone between the king and an enemy slider on that line: only
    // they (besides the king and en passant) can expose the king by moving.
    uint64_t pinned = 0;
    uint64_t foeKing = 0;  // no piece may take it
};

inline KingSafety kingSafety(const PieceSets& s, SideType side, int kingSq) {
    const SideType enemySide = opposite(side);
    const uint64_t occupied = s.occupied();
    // Sliders see through the king, so the squares behind it count as attacked.
    const uint64_t seen = occupied & ~bit(kingSq);
    const uint64_t foePawns = s.of(enemySide, PAWN), foeKnights = s.of(enemySide, KNIGHT);
    KingSafety ks;
    ks.foeKing = s.of(enemySide, KING);
    ks.attacked = pawnReach(foePawns, enemySide);
    // Knights are gone in most endings: their reach is then not worked out.
    if (foeKnights) ks.attacked |= knightReach(foeKnights);
    if (ks.foeKing) ks.attacked |= jumpMasks.king[std::countr_zero(ks.foeKing)];
    const uint64_t foeQueens = s.kind[QUEEN];
    const uint64_t diagonal = s.side[enemySide] & (s.kind[BISHOP] | foeQueens);
    const uint64_t straight = s.side[enemySide] & (s.kind[ROOK] | foeQueens);
    for (uint64_t sliders = diagonal; sliders; sliders &= sliders - 1)
        ks.attacked |= diagonalAttacks(std::countr_zero(sliders), seen);
    for (uint64_t sliders = straight; sliders; sliders &= sliders - 1)
        ks.attacked |= straightAttacks(std::countr_zero(sliders), seen);
    // A move other than the king's must take the only checker or, against a slider, step onto
    // its line; the pieces alone between the king and a foe slider are pinned.
    const SliderLines foeLines = sliderLines(s, enemySide, kingSq, occupied);
    const uint64_t checkers =
        pawnKnightAttackers(enemySide, kingSq, foePawns, foeKnights) | foeLines.attackers;
    ks.checkers = popCount(checkers);
    if (ks.checkers) ks.evasionTargets = ks.checkers == 1 ? checkers | foeLines.lines : 0;
    ks.pinned = foeLines.blockers & s.side[side];
    return ks;
}

// The sets one position's legality is decided by, shared by the walk and the count.
struct MoverView {
    PieceSets pieces;
    SideType side;
    CastlingRightType castlingRights;
    int epSq;  // the en-passant target square, -1 for none
    int kingSq;
    uint64_t own, enemy, occupied;
    KingSafety safety;
    // Where a piece other than the king may land: not on an own piece or the foe
    // king, and onto the checker's line when in check.
    uint64_t targets;
};

// The view of the side `side` to move with the pieces `s`, the castling rights `rights` and the
// en-passant target `epSq` (-1 for none).
inline MoverView moverView(const PieceSets& s, SideType side, CastlingRightType rights, int epSq) {
    MoverView v;
    v.pieces = s;
    v.side = side;
    v.castlingRights = rights;
    v.epSq = epSq;
    v.kingSq = s.king(v.side);
    if (v.kingSq > 63) kovralog::Panic("no king");
    v.own = s.side[v.side];
    v.enemy = s.side[opposite(v.side)];
    v.occupied = v.own | v.enemy;
    v.safety = kingSafety(s, v.side, v.kingSq);
    v.targets = ~v.own & ~v.safety.foeKing & v.safety.evasionTargets;
    return v;
}

inline MoverView moverView(const Board& brd) {
    const int epSq = brd.enPassantTargetRank >= 0
                         ? squareOf(brd.enPassantTargetRank, brd.enPassantTargetFile)
                         : -1;
    return moverView(pieceSets(brd), brd.toMove, brd.castlingRights, epSq);
}

// The landing squares of the piece on `sq`: a pinned one stays on its line to the king.
inline uint64_t pieceTargets(const MoverView& v, int sq) {
    if (!((v.safety.pinned >> sq) & 1)) return v.targets;
    return v.targets & rayMasks.ray[lineDirections.dir[v.kingSq][sq]][v.kingSq];
}

// The pawns' legal moves, en passant apart, each as the set of the pawns that can make it: one
// step onto an empty square, from the starting rank two, a capture of an enemy piece towards the
// a-file or towards the h-file. From the rank before the last each of them promotes.
struct PawnMoves {
    uint64_t single, twice, left, right;
};

// The moves of `pawns` (the mover's), landing only on `allowed`. The shifts drop what would leave
// the board: a pawn that a FEN left on its last rank has no move.
[[gnu::always_inline]] inline PawnMoves pawnMovesOf(const MoverView& v, uint64_t pawns,
                                                    uint64_t allowed) {
    constexpr uint64_t rank2 = 0xffULL << 8, rank7 = 0xffULL << 48;
    const uint64_t empty = ~v.occupied, free = empty & allowed, prey = v.enemy & allowed;
    if (v.side == WHITE)
        return {pawns & (free >> 8), pawns & rank2 & (empty >> 8) & (free >> 16),
                pawns & ~FILE_A & (prey >> 7), pawns & ~FILE_H & (prey >> 9)};
    return {pawns & (free << 8), pawns & rank7 & (empty << 8) & (free << 16),
            pawns & ~FILE_A & (prey << 9), pawns & ~FILE_H & (prey << 7)};
}

// The moves of all the mover's pawns: a pinned one lands only on its line to the king.
inline PawnMoves pawnMoves(const MoverView& v) {
    const uint64_t pawns = v.pieces.of(v.side, PAWN);
    PawnMoves m = pawnMovesOf(v, pawns & ~v.safety.pinned, v.targets);
    for (uint64_t pinned = pawns & v.safety.pinned; pinned; pinned &= pinned - 1) {
        const int sq = std::countr_zero(pinned);
        const PawnMoves one = pawnMovesOf(v, bit(sq), pieceTargets(v, sq));
        m.single |= one.single;
        m.twice |= one.twice;
        m.left |= one.left;
        m.right |= one.right;
    }
    return m;
}

// The legal target squares of the knight, bishop, rook, queen or king on `sq` (castling apart):
// the one rule of where a piece goes, shared by the walk and the count.
[[gnu::always_inline]] inline uint64_t pieceMoves(const MoverView& v, Kind kind, int sq) {
    switch (kind) {
        case KNIGHT:
            // A pinned knight has no move: no jump stays on the line through its square.
            return ((v.safety.pinned >> sq) & 1) ? 0 : jumpMasks.knight[sq] & v.targets;
        case BISHOP:
            return diagonalAttacks(sq, v.occupied) & pieceTargets(v, sq);
        case ROOK:
            return straightAttacks(sq, v.occupied) & pieceTargets(v, sq);
        case QUEEN:
            return (straightAttacks(sq, v.occupied) | diagonalAttacks(sq, v.occupied)) &
                   pieceTargets(v, sq);
        case KING:
            // The attack map stands for the king's legality; it may take what no one covers.
            return jumpMasks.king[sq] & ~v.own & ~v.safety.foeKing & ~v.safety.attacked;
        default:
            return 0;
    }
}

// The one place a Candidate is made: its kind, capture and clock follow from the squares and
// the pieces. `captureSq` is given only for en passant, where the taken pawn is not on `to`.
[[gnu::always_inline]] inline Candidate candidate(const MoverView& v, int from, int to,
                                                  uint8_t moved, uint8_t placed, bool pawn,
                                                  int epSq = -1, int captureSq = -1) {
    if (captureSq < 0 && ((v.enemy >> to) & 1)) captureSq = to;
    const bool capture = captureSq >= 0, promotion = placed != moved;
    const LastMoveType kind = promotion
                                  ? (capture ? MOVETYPE_PROMOTION_WITH_CAPTURE : MOVETYPE_PROMOTION)
                                  : (capture ? MOVETYPE_CAPTURE : MOVETYPE_QUIET);
    const uint16_t code =
        promotion ? encodeMoveWithPromotion(from >> 3, from & 7, to >> 3, to & 7, placed)
                  : encodeMove(from >> 3, from & 7, to >> 3, to & 7);
    return Candidate{int8_t(from), int8_t(to),      moved,        placed, int8_t(captureSq),
                     kind,         pawn || capture, int8_t(epSq), code};
}

// Whether the en-passant capture from `from` to `to`, taking the pawn on `taken`, leaves the
// king attacked: it empties two squares of one rank at once, which the pin sets do not
// describe. Rare enough to stay out of line.
[[gnu::noinline]] inline bool enPassantExposesKing(const MoverView& v, int from, int to,
                                                   int taken) {
    PieceSets after = v.pieces;
    after.side[opposite(v.side)] &= ~bit(taken);
    const uint64_t occupied = (v.occupied & ~bit(from) & ~bit(taken)) | bit(to);
    return attackersOf(after, opposite(v.side), v.kingSq, occupied) != 0;
}

// The target square of a legal en-passant capture by the pawn on `sq`, or -1.
// Only onto an empty target past an enemy pawn that stands beside ours: a target
// square that came from a FEN and fits no double push must not make a capture of
// something else.
inline int enPassantTarget(const MoverView& v, int sq) {
    const bool white = v.side == WHITE;
    const int rank = sq >> 3, file = sq & 7;
    if (v.epSq < 0 || rank != (white ? 4 : 3) || (v.epSq >> 3) != rank + (white ? 1 : -1) ||
        std::abs((v.epSq & 7) - file) != 1)
        return -1;
    const int to = v.epSq, taken = rank * 8 + (v.epSq & 7);
    if (((v.occupied >> to) & 1) || !((v.pieces.of(opposite(v.side), PAWN) >> taken) & 1) ||
        enPassantExposesKing(v, sq, to, taken))
        return -1;
    return to;
}

// How many legal en-passant captures the position has: at most the two pawns beside the one
// that has just moved two squares. Out of the leaf count's loop, where the rare call would
// cost registers for every piece.
[[gnu::noinline]] inline int enPassantCount(const MoverView& v) {
    const int rank = (v.epSq >> 3) + (v.side == WHITE ? -1 : 1), file = v.epSq & 7;
    const uint64_t pawns = v.pieces.of(v.side, PAWN);
    int count = 0;
    for (const int f : {file - 1, file + 1})
        if (isInRange(rank, f) && ((pawns >> squareOf(rank, f)) & 1) &&
            enPassantTarget(v, squareOf(rank, f)) >= 0)
            ++count;
    return count;
}

// Which castlings the king on `sq` may make: bit 0 kingside, bit 1 queenside.
// Castling needs the right, the king at home, the rook in its corner (a FEN may
// grant rights that the pieces do not fit), empty squares between them and no
// attack on the king's three squares.
inline int castlings(const MoverView& v, int sq) {
    const bool white = v.side == WHITE;
    const int home = white ? 4 : 60;
    const CastlingRightType rights = v.castlingRights;
    if (sq != home || !(rights & (white ? WKS | WQS : BKS | BQS))) return 0;
    // With the king at home unattacked, no line reaches its other squares through
    // it, so the attack map (made without the king) answers for them.
    if (v.safety.checkers) return 0;
    const uint64_t rooks = v.pieces.of(v.side, ROOK);
    const uint64_t kingside = uint64_t(0b110) << home;
    const uint64_t queenside = uint64_t(0b110) << (home - 3);
    int result = 0;
    if ((rights & (white ? WKS : BKS)) && ((rooks >> (home + 3)) & 1) && !(v.occupied & kingside) &&
        !(v.safety.attacked & kingside))
        result |= 1;
    if ((rights & (white ? WQS : BQS)) && ((rooks >> (home - 4)) & 1) &&
        !(v.occupied & (uint64_t(0b111) << (home - 3))) && !(v.safety.attacked & queenside))
        result |= 2;
    return result;
}

}  // namespace movegen

// Walks the legal moves of `brd` in the generator's fixed order and hands each to
// `sink.add`; castlings, the king's step (castlingRook gives the rook's), go to `sink.castle`.
// `sink.start` sees the position's legality sets first.
// The scan runs a1..h8; per piece: pawns push two, push one, capture, promote,
// promote capturing, take en passant; knights and sliders follow the direction
// tables; a king's steps are followed by its castlings, kingside first.
template <class Sink>
inline void walkLegalMoves(const Board& brd, Sink& sink) {
    using namespace movegen;
    const uint8_t* g = flatGrid(brd);
    // The walk's own copy: the sink's stores cannot reach it, so it stays in registers.
    const MoverView v = moverView(brd);
    sink.start(v);
    const bool white = v.side == WHITE;
    const int up = white ? 8 : -8;
    const uint8_t promotions[4] = {letterOf(v.side, 'R'), letterOf(v.side, 'N'),
                                   letterOf(v.side, 'B'), letterOf(v.side, 'Q')};
    const PawnMoves pawns = pawnMoves(v);

    for (uint64_t pieces = v.own; pieces; pieces &= pieces - 1) {
        const int sq = std::countr_zero(pieces);
        const uint8_t piece = g[sq];
        // Legality: a piece that is not pinned cannot expose its king, and in check
        // it must take the single checker or step between; the king's steps are
        // settled by the attack map, en passant by the attack test.
        switch (upperCase(piece)) {
            case 'P': {
                const uint64_t here = bit(sq);
                const int ahead = sq + up, left = ahead - 1, right = ahead + 1;
                if ((sq >> 3) != (white ? 6 : 1)) {
                    // 1. Double push; the square passed over becomes the en-passant target.
                    if (pawns.twice & here)
                        sink.add(candidate(v, sq, ahead + up, piece, piece, true, ahead));
                    // 2. Single push, 3. captures towards the a-file, then the h-file.
                    if (pawns.single & here) sink.add(candidate(v, sq, ahead, piece, piece, true));
                    if (pawns.left & here) sink.add(candidate(v, sq, left, piece, piece, true));
                    if (pawns.right & here) sink.add(candidate(v, sq, right, piece, piece, true));
                } else {
                    // 4. Promotions straight ahead, 5. promotions capturing, a-file side first.
                    if (pawns.single & here)
                        for (uint8_t placed : promotions)
                            sink.add(candidate(v, sq, ahead, piece, placed, true));
                    if (pawns.left & here)
                        for (uint8_t placed : promotions)
                            sink.add(candidate(v, sq, left, piece, placed, true));
                    if (pawns.right & here)
                        for (uint8_t placed : promotions)
                            sink.add(candidate(v, sq, right, piece, placed, true));
                }
                // 6. En passant.
                if (const int to = enPassantTarget(v, sq); to >= 0)
                    sink.add(candidate(v, sq, to, piece, piece, true, -1, (sq & ~7) + (to & 7)));
                break;
            }
            case 'N': {
                const uint64_t targets = pieceMoves(v, KNIGHT, sq);
                if (!targets) break;
                // In the jump table's order.
                const auto& jumps = knightTargets.squares[sq];
                for (int i = 0, n = knightTargets.count[sq]; i < n; ++i)
                    if ((targets >> jumps[i]) & 1)
                        sink.add(candidate(v, sq, jumps[i], piece, piece, false));
                break;
            }
            case 'B':
            case 'R':
            case 'Q': {
                const Kind kind = kindOf[piece];
                const uint64_t reach = pieceMoves(v, kind, sq);
                const int first = kind == BISHOP ? FIRST_DIAGONAL : SOUTH;
                const int last = kind == ROOK ? FIRST_DIAGONAL : DIRECTION_COUNT;
                for (int d = first; d < last && reach; ++d) {
                    // Outwards from the piece: the lowest square first on a rising
                    // ray, the highest first on a falling one.
                    uint64_t t = reach & rayMasks.ray[d][sq];
                    while (t) {
                        const int to =
                            deltaList[d] > 0 ? std::countr_zero(t) : 63 - std::countl_zero(t);
                        t ^= bit(to);
                        sink.add(candidate(v, sq, to, piece, piece, false));
                    }
                }
                break;
            }
            case 'K': {
                // In the direction table's order, then the castlings, kingside first.
                const uint64_t steps = pieceMoves(v, KING, sq);
                for (int d = SOUTH; d < DIRECTION_COUNT; ++d) {
                    if (rayLengths.steps[sq][d] == 0) continue;
                    const int to = sq + deltaList[d];
                    if ((steps >> to) & 1) sink.add(candidate(v, sq, to, piece, piece, false));
                }
                const int home = white ? 4 : 60;
                const int castle = castlings(v, sq);
                if (castle & 1) sink.castle(candidate(v, home, home + 2, piece, piece, false));
                if (castle & 2) sink.castle(candidate(v, home, home - 2, piece, piece, false));
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace board
