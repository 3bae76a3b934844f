// The pieces as square sets (bit n is square n): the one place that reads off the grid where
// the pieces stand. A board carries its sets (Board::pieces); this conversion makes them for a
// board read from outside, and tests hold the generator's bookkeeping to it.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// Sixteen squares per instruction where the processor has SSE2 (every x86-64); elsewhere a plain
// scan of the 64 bytes gives the same sets.
#if defined(__SSE2__) || defined(_M_X64)
#define KOVRA_GRID_SSE2 1
#include <emmintrin.h>
#endif

#include "board/board.h"
#include "board/pieces.h"

namespace board {

static_assert(sizeof(Board::grid) == 64, "the grid must be 64 contiguous bytes");
static_assert(std::endian::native == std::endian::little, "word scans assume little endian");

// The grid as 64 bytes, square number = rank * 8 + file. Reading an object's
// bytes through an unsigned char pointer is always allowed.
inline const uint8_t* flatGrid(const Board& brd) {
    return reinterpret_cast<const uint8_t*>(brd.grid.data());
}
inline uint8_t* flatGrid(Board& brd) { return reinterpret_cast<uint8_t*>(brd.grid.data()); }

// The plain scan, rank by rank: one 8-byte load finds a rank's pieces (the high bit of byte f is
// set when file f holds one). Builds without SSE2 use it, and tests hold the fast one to it.
inline PieceSets pieceSetsByScan(const uint8_t* g) {
    constexpr uint64_t low7 = 0x7f7f7f7f7f7f7f7fULL;
    PieceSets s{};
    for (int rank = 0; rank < 8; ++rank) {
        uint64_t bytes;
        std::memcpy(&bytes, g + 8 * rank, sizeof bytes);
        for (uint64_t held = (((bytes & low7) + low7) | bytes) & ~low7; held; held &= held - 1) {
            const int sq = 8 * rank + (std::countr_zero(held) >> 3);
            const Kind k = kindOf[g[sq]];
            if (k == NO_KIND) continue;
            s.side[isBlackLetter(g[sq]) ? BLACK : WHITE] |= uint64_t(1) << sq;
            s.kind[k] |= uint64_t(1) << sq;
        }
    }
    return s;
}

// A letter's bits: the case bit tells the colours apart, and bits 4, 3, 1 and 0 the kinds
// (P 0x50, N 0x4e, B 0x42, R 0x52, Q 0x51, K 0x4b); every letter has bit 4 or bit 1, the empty
// square neither. Each field is the set of squares whose byte has that bit.
struct LetterBits {
    uint64_t caseBit, bit4, bit3, bit1, bit0;
};
constexpr PieceSets fromLetterBits(const LetterBits& l) {
    PieceSets s{};
    s.side[BLACK] = l.caseBit;
    s.side[WHITE] = (l.bit4 | l.bit1) & ~l.caseBit;
    s.kind[PAWN] = l.bit4 & ~l.bit1 & ~l.bit0;
    s.kind[KNIGHT] = l.bit3 & ~l.bit0;
    s.kind[BISHOP] = l.bit1 & ~l.bit4 & ~l.bit3;
    s.kind[ROOK] = l.bit4 & l.bit1;
    s.kind[QUEEN] = l.bit4 & l.bit0;
    s.kind[KING] = l.bit3 & l.bit0;
    return s;
}
// Every letter and the empty square, one at a time on square 0, give its colour and kind alone.
static_assert([] {
    for (int letter = 0; letter < 256; ++letter) {
        if (letter != 0 && kindOf[letter] == NO_KIND) continue;
        const auto has = [&](int b) { return uint64_t((letter >> b) & 1); };
        const PieceSets s = fromLetterBits(LetterBits{has(5), has(4), has(3), has(1), has(0)});
        for (int k = 0; k < KIND_COUNT; ++k)
            if (s.kind[k] != uint64_t(kindOf[letter] == k)) return false;
        if (s.side[BLACK] != uint64_t(letter != 0 && isBlackLetter(uint8_t(letter))) ||
            s.side[WHITE] != uint64_t(letter != 0 && !isBlackLetter(uint8_t(letter))))
            return false;
    }
    return true;
}());

#if defined(KOVRA_GRID_SSE2)
// The top bits of sixteen bytes, the `i`th sixteen squares of a set. Inlined by force, like all
// that the popcount build of the evaluation calls.
[[gnu::always_inline]] inline uint64_t topBits(__m128i bytes, int i) {
    return uint64_t(uint32_t(_mm_movemask_epi8(bytes))) << (16 * i);
}
#endif

inline PieceSets pieceSets(const uint8_t* g) {
#if defined(KOVRA_GRID_SSE2)
    // Five bits of every byte, sixteen squares at a time: shifting a bit of each byte to its top
    // lets one instruction gather it from sixteen bytes.
    LetterBits l{};
    for (int i = 0; i < 4; ++i) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + 16 * i));
        l.caseBit |= topBits(_mm_slli_epi16(x, 2), i);
        l.bit4 |= topBits(_mm_slli_epi16(x, 3), i);
        l.bit3 |= topBits(_mm_slli_epi16(x, 4), i);
        l.bit1 |= topBits(_mm_slli_epi16(x, 6), i);
        l.bit0 |= topBits(_mm_slli_epi16(x, 7), i);
    }
    return fromLetterBits(l);
#else
    return pieceSetsByScan(g);
#endif
}
inline const PieceSets& pieceSets(const Board& brd) { return brd.pieces; }
// For a board whose grid was filled by hand, or read from outside.
inline void SetPiecesFromGrid(Board& brd) { brd.pieces = pieceSets(flatGrid(brd)); }

// One bit per square whose byte differs between two grids.
inline uint64_t differingSquares(const uint8_t* a, const uint8_t* b) {
#if defined(KOVRA_GRID_SSE2)
    uint64_t same = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * i));
        same |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)))) << (16 * i);
    }
    return ~same;
#else
    uint64_t diff = 0;
    for (int sq = 0; sq < 64; ++sq) diff |= uint64_t(a[sq] != b[sq]) << sq;
    return diff;
#endif
}

}  // namespace board
