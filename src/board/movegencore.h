// The move walk shared by successor generation and the perft leaf count: order and legality.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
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

// Own pieces that stand alone between their king and an enemy slider on its line:
// only they can expose the king by moving (besides the king itself and en passant).
inline uint64_t pinnedPieces(const uint8_t* g, SideType side, int kingSq) {
    const uint8_t foeRook = foeLetter(side, 'R'), foeBishop = foeLetter(side, 'B');
    const uint8_t foeQueen = foeLetter(side, 'Q');
    const int8_t* kind = (side == WHITE ? kindWhiteLUT : kindBlackLUT).data();
    uint64_t pinned = 0;
    for (int d = 0; d < 8; ++d) {
        int s = kingSq, n = rayLengths.steps[kingSq][d], shield = -1;
        for (; n > 0; --n) {
            s += deltaList[d];
            const uint8_t p = g[s];
            if (!p) continue;
            if (shield < 0) {
                if (kind[p] != kindSelfPiece) break;
                shield = s;
                continue;
            }
            if (p == foeQueen || p == (d < 4 ? foeRook : foeBishop)) pinned |= uint64_t(1) << shield;
            break;
        }
    }
    return pinned;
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

    // Legality: a piece that is not pinned cannot expose its king unless the king
    // is already in check; everything else is tried on a scratch grid.
    const bool inCheck = isAttackedAt(g, side, kingSq);
    const uint64_t mustTest = inCheck ? ~uint64_t(0) : pinnedPieces(g, side, kingSq);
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
        const bool attacked = isAttackedAt(scratch, side, kingSq);
        if (alsoCleared >= 0) scratch[alsoCleared] = atCleared;
        scratch[to] = atTarget;
        scratch[from] = g[from];
        return attacked;
    };
    auto emit = [&](int from, int to, uint8_t placed, bool capture, LastMoveType mkind,
                    bool resetsClock, int epSq, uint16_t code) {
        if ((mustTest >> from) & 1) {
            if (exposesKing(from, to, placed, -1)) return;
        }
        sink.add(Candidate{from, to, g[from], placed, capture ? to : -1, mkind, resetsClock, epSq,
                           code});
    };

    const uint8_t promotions[4] = {uint8_t(white ? 'R' : 'r'), uint8_t(white ? 'N' : 'n'),
                                   uint8_t(white ? 'B' : 'b'), uint8_t(white ? 'Q' : 'q')};

    for (uint64_t own = sideSquares(g, side); own; own &= own - 1) {
        const int sq = std::countr_zero(own);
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
                // The king's own square is cleared so that a slider's line through it
                // still counts beyond it.
                scratch[sq] = 0;
                for (int d = 0; d < 8; ++d) {
                    if (rayLengths.steps[sq][d] == 0) continue;
                    const int to = sq + deltaList[d];
                    const int8_t k = kind[g[to]];
                    if (k != kindEmpty && k != kindOpponentPiece) continue;
                    if (isAttackedAt(scratch, side, to)) continue;
                    sink.add(Candidate{sq, to, piece, piece, k == kindEmpty ? -1 : to,
                                       k == kindEmpty ? MOVETYPE_QUIET : MOVETYPE_CAPTURE,
                                       k != kindEmpty, -1,
                                       encodeMove(rank, file, to >> 3, to & 7)});
                }
                scratch[sq] = piece;
                // Castling needs the right, the king at home, the rook in its corner
                // (a FEN may grant rights that the pieces do not fit), empty squares
                // between them and no attack on the king's three squares.
                const int home = white ? 4 : 60;
                if (sq != home || !(brd.castlingRights & (white ? WKS | WQS : BKS | BQS))) break;
                const uint8_t rook = white ? 'R' : 'r';
                if ((brd.castlingRights & (white ? WKS : BKS)) && g[home + 3] == rook &&
                    g[home + 1] == 0 && g[home + 2] == 0 && !isAttackedAt(g, side, home) &&
                    !isAttackedAt(g, side, home + 1) && !isAttackedAt(g, side, home + 2))
                    sink.castle(home, home + 2, home + 3, home + 1);
                if ((brd.castlingRights & (white ? WQS : BQS)) && g[home - 4] == rook &&
                    g[home - 3] == 0 && g[home - 2] == 0 && g[home - 1] == 0 &&
                    !isAttackedAt(g, side, home - 2) && !isAttackedAt(g, side, home - 1) &&
                    !isAttackedAt(g, side, home))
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
