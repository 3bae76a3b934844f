// The position hash computed from scratch.
#include "board/hashing.h"

#include <array>
#include <cstring>

namespace board {

namespace {

// The key of every grid byte below 128 on every square, 0 for bytes that are no
// piece: one load per square and no branch. Only the twelve letter rows are
// ever read, so the cache sees 6 KB of it.
struct ByteKeys {
    std::array<std::array<uint64_t, 64>, 128> key{};
};
constexpr ByteKeys makeByteKeys() {
    ByteKeys t;
    for (int byte = 0; byte < 128; ++byte)
        for (int sq = 0; sq < 64; ++sq) t.key[byte][sq] = pieceKey(uint8_t(byte), sq);
    return t;
}
constexpr ByteKeys byteKeys = makeByteKeys();

}  // namespace

uint64_t ComputeHash(const Board& brd) {
    // Perft with verification runs this once per generated board: empty ranks are
    // skipped whole, and two accumulators keep the XOR chain short.
    uint64_t h = 0, h2 = 0;
    for (int rank = 0; rank < 8; ++rank) {
        const auto& row = brd.grid[rank];
        uint64_t word;
        std::memcpy(&word, row.data(), 8);
        if (!word) continue;
        const auto* keys = &byteKeys.key[0][rank * 8];
        h ^= keys[(row[0] & 0x7F) * 64] ^ keys[(row[1] & 0x7F) * 64 + 1] ^
             keys[(row[2] & 0x7F) * 64 + 2] ^ keys[(row[3] & 0x7F) * 64 + 3];
        h2 ^= keys[(row[4] & 0x7F) * 64 + 4] ^ keys[(row[5] & 0x7F) * 64 + 5] ^
              keys[(row[6] & 0x7F) * 64 + 6] ^ keys[(row[7] & 0x7F) * 64 + 7];
    }
    h ^= h2;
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
