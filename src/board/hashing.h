// The 64-bit position hash: from scratch, and key by key while a move is made.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/hashkeys.h"

namespace board {

uint64_t ComputeHash(const Board& brd);

// The keys of a board's hash that do not depend on its pieces: side to move,
// en-passant target and castling rights.
inline uint64_t stateKeys(const Board& brd) {
    return (brd.toMove == BLACK ? hashBLACK : hashWHITE) ^
           epKey(brd.enPassantTargetRank, brd.enPassantTargetFile) ^
           hashCastling[brd.castlingRights & ALL_CASTLING_RIGHTS];
}

// The update operations change only `hash`; the caller changes the board itself
// afterwards (they read the square, target or rights as they are before the change). They are
// for a board changed by hand; the move generator XORs the same keys into the successor's hash
// as a local value, from the move it already holds, and stores it once.
inline void RemovePieceFromHash(Board& brd, int rank, int file) {
    brd.hash ^= pieceKey(brd.grid[rank][file], rank * 8 + file);
}

inline void AddPieceToHash(Board& brd, int rank, int file, uint8_t piece) {
    brd.hash ^= pieceKey(piece, rank * 8 + file);
}

// The hash holds exactly one side key, so XORing both swaps it.
inline void ToggleSideInHash(Board& brd) { brd.hash ^= hashWHITE ^ hashBLACK; }

inline void UpdateEPInHash(Board& brd, int rank, int file) {
    brd.hash ^= epKey(brd.enPassantTargetRank, brd.enPassantTargetFile) ^ epKey(rank, file);
}

inline void RemoveCastlingRightFromHash(Board& brd, CastlingRightType right) {
    brd.hash ^= hashCastling[right & brd.castlingRights & ALL_CASTLING_RIGHTS];
}

}  // namespace board
