// The move walk shared by successor generation and the perft leaf count: order and legality.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/attackwalk.h"
#include "board/board.h"
#include "board/directions.h"
#include "board/movecode.h"
#include "kovralog/log.h"

namespace board {

// How the side to move sees a grid byte.
inline constexpr int8_t kindEmpty = 0;
inline constexpr int8_t kindSelfPiece = 1;
inline constexpr int8_t kindSelfKing = 2;
inline constexpr int8_t kindOpponentPiece = 3;
inline constexpr int8_t kindOpponentKing = 4;

// Filled by InitLUTs; indexed by any grid byte (only 0 and the piece letters occur).
extern std::array<int8_t, 256> kindWhiteLUT;
extern std::array<int8_t, 256> kindBlackLUT;

// One legal move as the walk found it; the sink turns it into a board or a count.
struct Candidate {
    int from, to;
    uint8_t moved, placed;  // placed differs from moved only for a promotion
    int captureSq;          // square whose piece leaves the board, -1 when the target was empty
    LastMoveType kind;      // one of the four plain kinds
    bool resetsClock;       // pawn move or capture
    int epSq;               // the new en-passant target, -1 for none
    uint16_t code;
};

namespace movegen {

inline constexpr uint64_t byteOnes = 0x0101010101010101ULL;
inline constexpr uint64_t byteHighs = 0x8080808080808080ULL;

// One bit per square holding a piece of `side`. Letters are at most 'r' (0x72), so
// adding 0x7f or 0x20 to a byte never carries into the next one.
inline uint64_t sideSquares(const uint8_t* g, SideType side) {
    uint64_t mask = 0;
    for (int rank = 0; rank < 8; ++rank) {
        uint64_t word;
        std::memcpy(&word, g + rank * 8, 8);
        const uint64_t occupied = (word + 0x7f * byteOnes) & byteHighs;
        const uint64_t lower = (word + 0x20 * byteOnes) & byteHighs;  // bytes of 0x60 and above
        uint64_t flags = side == WHITE ? occupied & ~lower : lower;
        // Gather bit 7 of each byte into one byte.
        const uint64_t packed = ((flags >> 7) * 0x0102040810204080ULL) >> 56;
        mask |= packed << (rank * 8);
    }
    return mask;
}

// Per square, the squares a knight or a king reaches, as one bit each.
struct JumpMasks {
    std::array<uint64_t, 64> knight{}, king{};
};
constexpr JumpMasks makeJumpMasks() {
    JumpMasks t;
    for (int sq = 0; sq < 64; ++sq) {
        for (int i = 0; i < knightTargets.count[sq]; ++i)
            t.knight[sq] |= uint64_t(1) << knightTargets.squares[sq][i];
        for (int i = 0; i < kingTargets.count[sq]; ++i)
            t.king[sq] |= uint64_t(1) << kingTargets.squares[sq][i];
    }
    return t;
}
inline constexpr JumpMasks jumpMasks = makeJumpMasks();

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
};

inline KingSafety kingSafety(const uint8_t* g, SideType side, int kingSq, uint64_t enemy) {
    const bool enemyWhite = side != WHITE;
    const uint64_t kingBit = uint64_t(1) << kingSq;
    KingSafety ks;
    uint64_t checkLines = 0;
    for (; enemy; enemy &= enemy - 1) {
        const int sq = std::countr_zero(enemy);
        const uint64_t bit = uint64_t(1) << sq;
        const uint8_t upper = g[sq] & ~0x20;
        uint64_t hits = 0;
        switch (upper) {
            case 'P': {
                const int ahead = sq + (enemyWhite ? 8 : -8);
                if (ahead < 0 || ahead > 63) break;
                if ((sq & 7) > 0) hits |= uint64_t(1) << (ahead - 1);
                if ((sq & 7) < 7) hits |= uint64_t(1) << (ahead + 1);
                break;
            }
            case 'N':
                hits = jumpMasks.knight[sq];
                break;
            case 'K':
                hits = jumpMasks.king[sq];
                break;
            default: {
                const int first = upper == 'B' ? 4 : 0, last = upper == 'R' ? 4 : 8;
                for (int d = first; d < last; ++d) {
                    uint64_t ray = 0;
                    for (int s = sq, n = rayLengths.steps[sq][d]; n > 0; --n) {
                        s += deltaList[d];
                        if (s == kingSq) {
                            ++ks.checkers;
                            checkLines |= ray | bit;
                        }
                        ray |= uint64_t(1) << s;
                        if (g[s] && s != kingSq) break;
                    }
                    hits |= ray;
                }
                // A pin: this slider's line to the king holds exactly one piece, an own one.
                const int d = lineDirections.dir[kingSq][sq];
                if (d >= 0 && (upper == 'Q' || (d < 4) == (upper == 'R'))) {
                    int shield = -1, between = 0;
                    for (int s = kingSq + deltaList[d]; s != sq; s += deltaList[d])
                        if (g[s]) {
                            ++between;
                            shield = s;
                        }
                    if (between == 1 && (enemyWhite ? g[shield] >= 'a' : g[shield] < 'a'))
                        ks.pinned |= uint64_t(1) << shield;
                }
                break;
            }
        }
        if ((hits & kingBit) && upper != 'B' && upper != 'R' && upper != 'Q') {
            ++ks.checkers;
            checkLines |= bit;
        }
        ks.attacked |= hits;
    }
    if (ks.checkers) ks.evasionTargets = ks.checkers == 1 ? checkLines : 0;
    return ks;
}

}  // namespace movegen

// Walks the legal moves of `brd` in the generator's fixed order and hands each to
// `sink.add`; castlings go to `sink.castle` with the king's and rook's squares.
// The scan runs a1..h8; per piece: pawns push two, push one, capture, promote,
// promote capturing, take en passant; knights and sliders follow the direction
// tables; a king's steps are followed by its castlings, kingside first.
template <class Sink>
inline void walkLegalMoves(const Board& brd, Sink& sink) {
    using namespace movegen;
    const uint8_t* g = flatGrid(brd);
    const SideType side = brd.toMove;
    const bool white = side == WHITE;
    const int8_t* kind = (white ? kindWhiteLUT : kindBlackLUT).data();
    const int up = white ? 8 : -8;
    const int kingSq = findLetter(g, white ? 'K' : 'k', white);
    if (kingSq < 0) kovralog::Panic("no king");

    // Legality: a piece that is not pinned cannot expose its king, and in check it
    // must take the single checker or step between; pinned pieces, en passant and
    // king steps are settled by the attack walk or map.
    const uint64_t own = sideSquares(g, side);
    const KingSafety safety = kingSafety(g, side, kingSq, sideSquares(g, white ? BLACK : WHITE));
    const uint64_t attacked = safety.attacked;
    const bool inCheck = safety.checkers > 0;
    const uint64_t mustTest = safety.pinned;
    const uint64_t allowedTargets = safety.evasionTargets;
    uint8_t scratch[64];
    std::memcpy(scratch, g, 64);
    auto exposesKing = [&](int from, int to, uint8_t placed, int alsoCleared) {
        const uint8_t atTarget = scratch[to];
        scratch[from] = 0;
        scratch[to] = placed;
        uint8_t atCleared = 0;
        if (alsoCleared >= 0) {
            atCleared = scratch[alsoCleared];
            scratch[alsoCleared] = 0;
        }
        const bool exposed = isAttackedAt(scratch, side, kingSq);
        if (alsoCleared >= 0) scratch[alsoCleared] = atCleared;
        scratch[to] = atTarget;
        scratch[from] = g[from];
        return exposed;
    };
    auto emit = [&](int from, int to, uint8_t placed, bool capture, LastMoveType mkind,
                    bool resetsClock, int epSq, uint16_t code) __attribute__((always_inline)) {
        if (!((allowedTargets >> to) & 1)) return;
        if ((mustTest >> from) & 1) {
            if (exposesKing(from, to, placed, -1)) return;
        }
        sink.add(Candidate{from, to, g[from], placed, capture ? to : -1, mkind, resetsClock, epSq,
                           code});
    };

    const uint8_t promotions[4] = {uint8_t(white ? 'R' : 'r'), uint8_t(white ? 'N' : 'n'),
                                   uint8_t(white ? 'B' : 'b'), uint8_t(white ? 'Q' : 'q')};

    for (uint64_t pieces = own; pieces; pieces &= pieces - 1) {
        const int sq = std::countr_zero(pieces);
        const int rank = sq >> 3, file = sq & 7;
        const uint8_t piece = g[sq];
        switch (piece & ~0x20) {  // upper case
            case 'P': {
                const int ahead = sq + up;
                const int startRank = white ? 1 : 6, lastRank = white ? 6 : 1;
                const int epRank = white ? 4 : 3;
                const bool beforeLast = white ? rank < 6 : rank > 1;
                // 1. Double push; the square passed over becomes the en-passant target.
                if (rank == startRank && kind[g[ahead]] == kindEmpty &&
                    kind[g[ahead + up]] == kindEmpty)
                    emit(sq, ahead + up, piece, false, MOVETYPE_QUIET, true, ahead,
                         encodeMove(rank, file, (ahead + up) >> 3, file));
                if (beforeLast) {
                    // 2. Single push, 3. captures left then right.
                    if (kind[g[ahead]] == kindEmpty)
                        emit(sq, ahead, piece, false, MOVETYPE_QUIET, true, -1,
                             encodeMove(rank, file, ahead >> 3, file));
                    for (int step : {-1, 1}) {
                        if (!isInRange(0, file + step)) continue;
                        const int to = ahead + step;
                        if (kind[g[to]] == kindOpponentPiece)
                            emit(sq, to, piece, true, MOVETYPE_CAPTURE, true, -1,
                                 encodeMove(rank, file, to >> 3, to & 7));
                    }
                }
                if (rank == lastRank) {
                    // 4. Promotions straight ahead, 5. promotions capturing left then right.
                    if (kind[g[ahead]] == kindEmpty)
                        for (uint8_t placed : promotions)
                            emit(sq, ahead, placed, false, MOVETYPE_PROMOTION, true, -1,
                                 encodeMoveWithPromotion(rank, file, ahead >> 3, file, placed));
                    for (int step : {-1, 1}) {
                        if (!isInRange(0, file + step)) continue;
                        const int to = ahead + step;
                        if (kind[g[to]] != kindOpponentPiece) continue;
                        for (uint8_t placed : promotions)
                            emit(sq, to, placed, true, MOVETYPE_PROMOTION_WITH_CAPTURE, true, -1,
                                 encodeMoveWithPromotion(rank, file, to >> 3, to & 7, placed));
                    }
                }
                // 6. En passant, only onto an empty target past an enemy pawn that
                // stands beside ours: a target square that came from a FEN and fits
                // no double push must not make a capture of something else.
                if (rank == epRank && brd.enPassantTargetRank == (ahead >> 3) &&
                    std::abs(brd.enPassantTargetFile - file) == 1) {
                    const int to = (ahead & ~7) + brd.enPassantTargetFile;
                    const int taken = (sq & ~7) + brd.enPassantTargetFile;
                    if (g[to] == 0 && g[taken] == foeLetter(side, 'P') &&
                        !exposesKing(sq, to, piece, taken))
                        sink.add(Candidate{sq, to, piece, piece, taken, MOVETYPE_CAPTURE, true, -1,
                                           encodeMove(rank, file, to >> 3, to & 7)});
                }
                break;
            }
            case 'N': {
                const auto& targets = knightTargets.squares[sq];
                for (int i = 0, n = knightTargets.count[sq]; i < n; ++i) {
                    const int to = targets[i];
                    const int8_t k = kind[g[to]];
                    if (k == kindEmpty)
                        emit(sq, to, piece, false, MOVETYPE_QUIET, false, -1,
                             encodeMove(rank, file, to >> 3, to & 7));
                    else if (k == kindOpponentPiece)
                        emit(sq, to, piece, true, MOVETYPE_CAPTURE, true, -1,
                             encodeMove(rank, file, to >> 3, to & 7));
                }
                break;
            }
            case 'B':
            case 'R':
            case 'Q': {
                const int first = (piece & ~0x20) == 'B' ? 4 : 0;
                const int last = (piece & ~0x20) == 'R' ? 4 : 8;
                for (int d = first; d < last; ++d) {
                    for (int to = sq, n = rayLengths.steps[sq][d]; n > 0; --n) {
                        to += deltaList[d];
                        const int8_t k = kind[g[to]];
                        if (k == kindEmpty) {
                            emit(sq, to, piece, false, MOVETYPE_QUIET, false, -1,
                                 encodeMove(rank, file, to >> 3, to & 7));
                            continue;
                        }
                        if (k == kindOpponentPiece)
                            emit(sq, to, piece, true, MOVETYPE_CAPTURE, true, -1,
                                 encodeMove(rank, file, to >> 3, to & 7));
                        break;
                    }
                }
                break;
            }
            case 'K': {
                for (int d = 0; d < 8; ++d) {
                    if (rayLengths.steps[sq][d] == 0) continue;
                    const int to = sq + deltaList[d];
                    const int8_t k = kind[g[to]];
                    if (k != kindEmpty && k != kindOpponentPiece) continue;
                    if ((attacked >> to) & 1) continue;
                    sink.add(Candidate{sq, to, piece, piece, k == kindEmpty ? -1 : to,
                                       k == kindEmpty ? MOVETYPE_QUIET : MOVETYPE_CAPTURE,
                                       k != kindEmpty, -1,
                                       encodeMove(rank, file, to >> 3, to & 7)});
                }
                // Castling needs the right, the king at home, the rook in its corner
                // (a FEN may grant rights that the pieces do not fit), empty squares
                // between them and no attack on the king's three squares.
                const int home = white ? 4 : 60;
                if (sq != home || !(brd.castlingRights & (white ? WKS | WQS : BKS | BQS))) break;
                const uint8_t rook = white ? 'R' : 'r';
                // With the king at home unattacked, no line reaches its other squares
                // through it, so the attack map (made without the king) answers for them.
                if (inCheck) break;
                const uint64_t kingside = uint64_t(0b110) << home;
                const uint64_t queenside = uint64_t(0b110) << (home - 3);
                if ((brd.castlingRights & (white ? WKS : BKS)) && g[home + 3] == rook &&
                    g[home + 1] == 0 && g[home + 2] == 0 && !(attacked & kingside))
                    sink.castle(home, home + 2, home + 3, home + 1);
                if ((brd.castlingRights & (white ? WQS : BQS)) && g[home - 4] == rook &&
                    g[home - 3] == 0 && g[home - 2] == 0 && g[home - 1] == 0 &&
                    !(attacked & queenside))
                    sink.castle(home, home - 2, home - 4, home - 1);
                break;
            }
            default:
                break;
        }
    }
}

// The number of legal successors, without building them.
int countValidMoves(const Board& brd);

}  // namespace board
