// The fixed random keys of the position hash, made at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "board/board.h"

namespace board {

namespace hashkeys {

// splitmix64: a fixed, well-mixed sequence, so every build has the same keys.
constexpr uint64_t splitmix64(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

inline constexpr uint64_t keySeed = 0x4b4f5652412d6b65ULL;
inline constexpr int pieceTables = 12;  // P N B R Q K p n b r q k
inline constexpr int epTable = 12;      // en-passant targets follow the piece tables

// The a1 entry of each table is fixed; the other squares come from the sequence.
inline constexpr std::array<uint64_t, 13> a1Keys = {
    0x61d15ccc55d0343dULL, 0x2ce9a191c7980a9bULL, 0x3135f8b221a03833ULL, 0x846313c799835809ULL,
    0x695f861f34cf5426ULL, 0xa617cf41281c2630ULL, 0xfa3b83e95ed2b15bULL, 0x7cd91e7a245ab6f2ULL,
    0x266c17ff34fb6835ULL, 0x0dc272bbe29239a9ULL, 0x967b31ad18008813ULL, 0xf2422178a2d5e09cULL,
    0xa2e7987d2f20c372ULL,
};

constexpr std::array<std::array<uint64_t, 64>, 13> makeSquareKeys() {
    std::array<std::array<uint64_t, 64>, 13> keys{};
    uint64_t state = keySeed;
    for (int t = 0; t < 13; ++t) {
        keys[t][0] = a1Keys[t];
        for (int sq = 1; sq < 64; ++sq) keys[t][sq] = splitmix64(state);
    }
    return keys;
}

inline constexpr std::array<std::array<uint64_t, 64>, 13> squareKeys = makeSquareKeys();

// Table index of a grid byte, or -1 for a byte that is not a piece letter.
constexpr std::array<int8_t, 256> makePieceIndex() {
    std::array<int8_t, 256> idx{};
    for (auto& i : idx) i = -1;
    constexpr char letters[] = "PNBRQKpnbrqk";
    for (int i = 0; i < pieceTables; ++i) idx[uint8_t(letters[i])] = int8_t(i);
    return idx;
}
inline constexpr std::array<int8_t, 256> pieceIndex = makePieceIndex();

}  // namespace hashkeys

inline constexpr const std::array<uint64_t, 64>& hashP = hashkeys::squareKeys[0];
inline constexpr const std::array<uint64_t, 64>& hashN = hashkeys::squareKeys[1];
inline constexpr const std::array<uint64_t, 64>& hashB = hashkeys::squareKeys[2];
inline constexpr const std::array<uint64_t, 64>& hashR = hashkeys::squareKeys[3];
inline constexpr const std::array<uint64_t, 64>& hashQ = hashkeys::squareKeys[4];
inline constexpr const std::array<uint64_t, 64>& hashK = hashkeys::squareKeys[5];
inline constexpr const std::array<uint64_t, 64>& hashp = hashkeys::squareKeys[6];
inline constexpr const std::array<uint64_t, 64>& hashn = hashkeys::squareKeys[7];
inline constexpr const std::array<uint64_t, 64>& hashb = hashkeys::squareKeys[8];
inline constexpr const std::array<uint64_t, 64>& hashr = hashkeys::squareKeys[9];
inline constexpr const std::array<uint64_t, 64>& hashq = hashkeys::squareKeys[10];
inline constexpr const std::array<uint64_t, 64>& hashk = hashkeys::squareKeys[11];
inline constexpr const std::array<uint64_t, 64>& hashep = hashkeys::squareKeys[hashkeys::epTable];

inline constexpr uint64_t hashWQS = 0x602caaf2fae152e4ULL;
inline constexpr uint64_t hashWKS = 0xe8fb640bca8fe085ULL;
inline constexpr uint64_t hashBQS = 0x34713ee2a59146c7ULL;
inline constexpr uint64_t hashBKS = 0x28418142657f2e8cULL;
inline constexpr uint64_t hashWHITE = 0xac85ca8623f1ff2cULL;
inline constexpr uint64_t hashBLACK = 0x67cf61068a33a0b6ULL;

// The keys of every set of castling rights, indexed by the set: the hash of a
// board holds the entry of its rights, and losing rights XORs out the entry of
// the ones lost, so no caller tests the four rights one by one.
constexpr std::array<uint64_t, 16> makeCastlingKeys() {
    std::array<uint64_t, 16> keys{};
    for (int rights = 0; rights < 16; ++rights) {
        if (rights & WQS) keys[rights] ^= hashWQS;
        if (rights & WKS) keys[rights] ^= hashWKS;
        if (rights & BQS) keys[rights] ^= hashBQS;
        if (rights & BKS) keys[rights] ^= hashBKS;
    }
    return keys;
}
inline constexpr std::array<uint64_t, 16> hashCastling = makeCastlingKeys();
inline constexpr CastlingRightType ALL_CASTLING_RIGHTS = WQS | WKS | BQS | BKS;
static_assert(hashCastling[ALL_CASTLING_RIGHTS] == (hashWQS ^ hashWKS ^ hashBQS ^ hashBKS));

// The en-passant key of a target square, 0 for no target (rank or file -1).
constexpr uint64_t epKey(int rank, int file) {
    return rank != -1 && file != -1 ? hashep[std::size_t(rank * 8 + file)] : 0;
}

namespace hashkeys {
// The key of every byte on every square, 0 for bytes that are no piece: the hash
// updates and the from-scratch hash then need one load and no branch. Only the
// twelve letter rows are ever read, so the cache sees 6 KB of it.
struct ByteKeys {
    std::array<std::array<uint64_t, 64>, 256> key{};
};
constexpr ByteKeys makeByteKeys() {
    ByteKeys t;
    for (int byte = 0; byte < 256; ++byte) {
        const int8_t table = pieceIndex[std::size_t(byte)];
        if (table >= 0) t.key[std::size_t(byte)] = squareKeys[std::size_t(table)];
    }
    return t;
}
inline constexpr ByteKeys byteKeys = makeByteKeys();
}  // namespace hashkeys

// Key of a piece letter on a square number; 0 for a byte that is no piece.
constexpr uint64_t pieceKey(uint8_t piece, int square) {
    return hashkeys::byteKeys.key[piece][std::size_t(square)];
}

}  // namespace board
