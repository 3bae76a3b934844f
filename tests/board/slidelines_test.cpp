// The sliders' whole-line attacks by table, against a walk square by square.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "board/bitboards.h"

namespace {

using namespace board::bitboards;

// The squares of `mask` chosen by the bits of `index`, lowest square first.
uint64_t subsetOf(uint64_t mask, uint64_t index) {
    uint64_t set = 0;
    for (; mask != 0; mask &= mask - 1, index >>= 1)
        if (index & 1) set |= mask & -mask;
    return set;
}

// Square by square in each direction, up to and including the first piece.
uint64_t walked(int sq, uint64_t occupied, bool diagonal) {
    constexpr int steps[2][4][2] = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}},
                                    {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};
    uint64_t reach = 0;
    for (const auto& [dr, df] : steps[diagonal]) {
        for (int r = sq / 8 + dr, f = sq % 8 + df; r >= 0 && r < 8 && f >= 0 && f < 8;
             r += dr, f += df) {
            reach |= bit(r * 8 + f);
            if ((occupied >> (r * 8 + f)) & 1) break;
        }
    }
    return reach;
}

// Every arrangement of pieces on a slider's own lines, with pieces elsewhere (which must change
// nothing) and with the slider's own square both empty and taken.
TEST(SlideLines, EqualTheRaysForEveryArrangementOnTheLines) {
    std::mt19937_64 rng(20261217);
    for (int sq = 0; sq < 64; ++sq) {
        for (const bool diagonal : {false, true}) {
            const uint64_t lines = walked(sq, 0, diagonal);
            const int count = popCount(lines);
            for (uint64_t index = 0; index < (uint64_t(1) << count); ++index) {
                const uint64_t elsewhere = rng() & rng() & ~lines;
                const uint64_t occupied =
                    subsetOf(lines, index) | elsewhere | (index & 1 ? bit(sq) : 0);
                const uint64_t expected = walked(sq, occupied, diagonal);
                const uint64_t got =
                    diagonal ? diagonalAttacks(sq, occupied) : straightAttacks(sq, occupied);
                ASSERT_EQ(got, expected)
                    << "square " << sq << (diagonal ? " diagonal" : " straight") << " occupied 0x"
                    << std::hex << occupied;
            }
        }
    }
}

TEST(SlideLines, HandPicked) {
    // A rook on d4 with pieces on d6, b4 and d1: the file up to d6, down to d1, the rank to b4
    // and on to h4.
    const int d4 = 27;
    const uint64_t occupied = bit(43) | bit(25) | bit(3);
    EXPECT_EQ(straightAttacks(d4, occupied), bit(35) | bit(43) | bit(19) | bit(11) | bit(3) |
                                                 bit(26) | bit(25) | bit(28) | bit(29) | bit(30) |
                                                 bit(31));
    // A bishop in the corner of an empty board sees the long diagonal and nothing else.
    EXPECT_EQ(diagonalAttacks(0, 0), 0x8040201008040200ULL);
    EXPECT_EQ(diagonalAttacks(7, 0), 0x0102040810204000ULL);
}

}  // namespace
