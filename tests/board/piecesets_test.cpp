// The piece sets read off the grid: the fast conversion against the plain scan and known boards.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "board/piecesets.h"

namespace {

using namespace board;

void expectSame(const PieceSets& a, const PieceSets& b) {
    EXPECT_EQ(a.side, b.side);
    EXPECT_EQ(a.kind, b.kind);
}

TEST(PieceSets, TheStartingPositionByColourAndKind) {
    uint8_t g[64] = {};
    const char back[] = "RNBQKBNR";
    for (int f = 0; f < 8; ++f) {
        g[f] = uint8_t(back[f]);
        g[8 + f] = 'P';
        g[48 + f] = 'p';
        g[56 + f] = uint8_t(back[f] | CASE_BIT);
    }
    for (const PieceSets& s : {pieceSets(g), pieceSetsByScan(g)}) {
        EXPECT_EQ(s.side[WHITE], 0x000000000000ffffULL);
        EXPECT_EQ(s.side[BLACK], 0xffff000000000000ULL);
        EXPECT_EQ(s.kind[PAWN], 0x00ff00000000ff00ULL);
        EXPECT_EQ(s.kind[KNIGHT], 0x4200000000000042ULL);
        EXPECT_EQ(s.kind[BISHOP], 0x2400000000000024ULL);
        EXPECT_EQ(s.kind[ROOK], 0x8100000000000081ULL);
        EXPECT_EQ(s.kind[QUEEN], 0x0800000000000008ULL);
        EXPECT_EQ(s.of(BLACK, KING), 0x1000000000000000ULL);
        EXPECT_EQ(s.king(WHITE), 4);
        EXPECT_EQ(s.king(BLACK), 60);
        EXPECT_EQ(s.occupied(), 0xffff00000000ffffULL);
    }
}

// Every letter on every square, in random mixes with empty squares: the sixteen-at-a-time
// compares must find what the square-by-square scan finds.
TEST(PieceSets, TheFastConversionEqualsThePlainScan) {
    const char letters[] = "PNBRQKpnbrqk";
    std::mt19937 rng(22);
    for (int round = 0; round < 2000; ++round) {
        uint8_t g[64];
        for (uint8_t& square : g) {
            const unsigned pick = rng() % 24;
            square = pick < 12 ? uint8_t(letters[pick]) : 0;
        }
        SCOPED_TRACE(round);
        expectSame(pieceSets(g), pieceSetsByScan(g));
    }
}

TEST(PieceSets, ABoardWithoutAKingHasItsKingOffTheBoard) {
    uint8_t g[64] = {};
    g[10] = 'k';
    EXPECT_EQ(pieceSets(g).king(WHITE), 64);
    EXPECT_EQ(pieceSets(g).king(BLACK), 10);
}

}  // namespace
