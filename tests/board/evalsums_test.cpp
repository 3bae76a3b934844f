// The evaluation's fast positional sum against its plain twin (every term added to a float in scan
// order), bit for bit, on the bench positions and the boards two plies around them.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/evalinternal.h"
#include "board/evalsums.h"
#include "board/fen.h"
#include "board/movegenerator.h"
#include "fixtures/epd.h"
#include "support/repin.h"

namespace {

// The shield term's fraction follows the move number: each board is also tried early, around
// the move where the term has faded to half, and late.
constexpr uint16_t moveNumbers[] = {1, 12, 29, 30, 31, 44, 90};

// How many of `b`'s variants give other bits in the two sums.
int mismatches(const board::Board& b) {
    int count = 0;
    board::Board variant = b;
    for (int i = -1; i < int(std::size(moveNumbers)); ++i) {
        variant.moveNumber = i < 0 ? b.moveNumber : moveNumbers[i];
        const float fast = board::positionalSum(variant);
        const float plain = board::positionalSumInScanOrder(variant);
        if (std::bit_cast<uint32_t>(fast) != std::bit_cast<uint32_t>(plain)) ++count;
    }
    return count;
}

TEST(EvalSums, FastSumEqualsScanOrderSumAroundBenchPositions) {
    const std::vector<std::string> fens = fixtures::ReadEpdFens(KOVRA_TEST_DATA_DIR "/bench.epd");
    ASSERT_FALSE(fens.empty());
    // 66 KB each: kept off the stack.
    auto first = std::make_unique<board::BoardList>();
    auto second = std::make_unique<board::BoardList>();
    int boards = 0;
    for (const std::string& fen : fens) {
        SCOPED_TRACE(fen);
        const board::FenResult read = board::FromFEN(fen);
        ASSERT_TRUE(read.board.has_value());
        const board::Board& root = *read.board;
        int bad = mismatches(root);
        board::GetValidMoves(root, *first);
        for (const board::Board& one : *first) {
            bad += mismatches(one);
            board::GetValidMoves(one, *second);
            for (const board::Board& two : *second) bad += mismatches(two);
            boards += 1 + second->size();
        }
        EXPECT_EQ(bad, 0);
    }
    EXPECT_GT(boards, 10000);  // the neighbourhoods were walked
}

// Both sums read the order of a piece's own terms from the same code, so only pinned bits hold
// it. On these boards (late, with a shield term first) a rook's connection added before the
// squares seen on its line, instead of after them, rounds the sum one step apart.
TEST(EvalSums, ARookConnectsAfterTheSquaresOfItsLine) {
    const struct {
        const char* fen;
        uint32_t bits;
    } cases[] = {
        {"1krr2b1/1p6/1n3P2/p7/3p3p/3P3P/PPR2PB1/4R1K1 w - - 2 60", 0xc298c0b4},
        {"3r2k1/1p3pp1/2b2P1p/R3P3/6P1/P6P/1P1r4/2R3K1 w - - 1 60", 0xc0f7e994},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const board::FenResult read = board::FromFEN(c.fen);
        ASSERT_TRUE(read.board.has_value());
        const uint32_t fast = std::bit_cast<uint32_t>(board::positionalSum(*read.board));
        const uint32_t plain =
            std::bit_cast<uint32_t>(board::positionalSumInScanOrder(*read.board));
        EXPECT_EQ(fast, c.bits);
        EXPECT_EQ(plain, c.bits);
        // Only a change both sums agree on is one to pin.
        if (fast == plain && plain != c.bits)
            testsupport::RepinField(__FILE__, c.fen, 1, testsupport::Hex32(plain));
    }
}

}  // namespace
