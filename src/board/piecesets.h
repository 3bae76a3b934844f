// The pieces as square sets (bit n is square n): the one place that reads off the grid where
// the pieces stand.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// Sixteen squares per compare where the processor has SSE2 (every x86-64); elsewhere a plain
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

// Where every piece stands: by colour and by kind (both colours together); a colour's pieces of
// one kind are the meet of the two. The move walk, the leaf count and the evaluation read these.
struct PieceSets {
    std::array<uint64_t, 2> side;
    std::array<uint64_t, KIND_COUNT> kind;

    uint64_t occupied() const { return side[WHITE] | side[BLACK]; }
    uint64_t of(SideType s, Kind k) const { return side[s] & kind[k]; }
    // The side's king square, the lowest when a test board holds several; 64 without one.
    int king(SideType s) const { return std::countr_zero(of(s, KING)); }
};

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

inline PieceSets pieceSets(const uint8_t* g) {
#if defined(KOVRA_GRID_SSE2)
    // Each kind once, on the case-folded letters; the case bit tells the colours apart.
    PieceSets s;  // every field is written below
    __m128i folded[4];
    uint64_t empty = 0, black = 0;
    const __m128i zero = _mm_setzero_si128(), caseBit = _mm_set1_epi8(char(CASE_BIT));
    const __m128i lastUpper = _mm_set1_epi8(char(LAST_UPPER_CASE));
    for (int i = 0; i < 4; ++i) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + 16 * i));
        empty |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(x, zero)))) << (16 * i);
        black |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpgt_epi8(x, lastUpper)))) << (16 * i);
        folded[i] = _mm_or_si128(x, caseBit);
    }
    s.side[WHITE] = ~empty & ~black;
    s.side[BLACK] = black;
    for (int k = 0; k < KIND_COUNT; ++k) {
        const __m128i letter = _mm_set1_epi8(char(letterOf(BLACK, kindLetters[k])));
        uint64_t set = 0;
        for (int i = 0; i < 4; ++i)
            set |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(folded[i], letter))))
                   << (16 * i);
        s.kind[k] = set;
    }
    return s;
#else
    return pieceSetsByScan(g);
#endif
}
inline PieceSets pieceSets(const Board& brd) { return pieceSets(flatGrid(brd)); }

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
