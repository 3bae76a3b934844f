// The 64-bit position hash: from scratch, and key by key while a move is made.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/hashkeys.h"

namespace board {

uint64_t ComputeHash(const Board& brd);

// The update operations change only `hash`; the caller changes the board itself
// afterwards (they read the square, target or rights as they are before the change).
inline void RemovePieceFromHash(Board& brd, int rank, int file) {
    brd.hash ^= pieceKey(brd.grid[rank][file], rank * 8 + file);
}

inline void AddPieceToHash(Board& brd, int rank, int file, uint8_t piece) {
    brd.hash ^= pieceKey(piece, rank * 8 + file);
}

// The hash holds exactly one side key, so XORing both swaps it.
inline void ToggleSideInHash(Board& brd) { brd.hash ^= hashWHITE ^ hashBLACK; }

inline void UpdateEPInHash(Board& brd, int rank, int file) {
    if (brd.enPassantTargetRank != -1 && brd.enPassantTargetFile != -1)
        brd.hash ^= hashep[brd.enPassantTargetRank * 8 + brd.enPassantTargetFile];
    if (rank != -1 && file != -1) brd.hash ^= hashep[rank * 8 + file];
}

inline void RemoveCastlingRightFromHash(Board& brd, CastlingRightType right) {
    CastlingRightType held = right & brd.castlingRights;
    if (held & WQS) brd.hash ^= hashWQS;
    if (held & WKS) brd.hash ^= hashWKS;
    if (held & BQS) brd.hash ^= hashBQS;
    if (held & BKS) brd.hash ^= hashBKS;
}

}  // namespace board
