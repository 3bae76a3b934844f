// Move codes and their long algebraic text.
#include <gtest/gtest.h>

#include <string>

#include "board/movecode.h"
#include "board/movetext.h"

namespace {

// Checks that 16-bit move codes and their text convert both ways, that the encoders build the same
// codes, and that malformed text is refused. The hand-written table pins exact values, which the
// round-trip sweep alone could not do.
struct MoveTextCase {
    uint16_t code;
    std::string_view text;
};
// The low six bits hold the target square and the next six the origin, as rank * 8 + file: e2e4 is
// 12 << 6 | 28 = 0x31C.
constexpr MoveTextCase moveTextCases[] = {
    {0x31C, "e2e4"},   {0x106, "e1g1"},   {0x102, "e1c1"},   {0xF3E, "e8g8"},
    {0xF3A, "e8c8"},   {0x4240, "b2a1n"}, {0x4201, "a2b1n"}, {0xFFFF, "(none)"},
    {0x1DFF, "h7h8q"}, {0x2C78, "b7a8r"}, {0x3CFF, "d7h8b"},
};

TEST(MoveText, CodeAndTextConvertBothWays) {
    for (const auto& c : moveTextCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(board::MoveToString(c.code), c.text);
        EXPECT_EQ(board::StringToMove(c.text), c.code);
    }
}

TEST(MoveText, EveryValidCodeRoundTrips) {
    for (uint32_t code = 0; code < 0x8000; ++code) {
        // Bits 12 to 14 hold the promotion, 0 for none up to 4 for a knight; 5 to 7 have no
        // letter.
        if ((code >> 12) > 4) continue;
        std::string text = board::MoveToString(uint16_t(code));
        ASSERT_EQ(board::StringToMove(text), code) << text;
    }
}

TEST(MoveText, EncodersFollowTheLayout) {
    EXPECT_EQ(board::encodeMove(1, 4, 3, 4), 0x31C);
    EXPECT_EQ(board::encodeMove(0, 0, 0, 0), 0);
    struct {
        uint8_t letter;
        uint16_t add;
    } promotions[] = {{'q', 0x1000}, {'Q', 0x1000}, {'r', 0x2000}, {'R', 0x2000}, {'b', 0x3000},
                      {'B', 0x3000}, {'n', 0x4000}, {'N', 0x4000}, {'k', 0},      {'x', 0}};
    for (auto p : promotions) {
        SCOPED_TRACE(p.letter);
        EXPECT_EQ(board::encodeMoveWithPromotion(6, 4, 7, 4, p.letter), 0xD3C + p.add);
    }
}

TEST(MoveText, UnreadableTextGivesNoMove) {
    for (std::string_view bad :
         {"e7e8Q", "e2e9", "i2e4", "e2e4e4", "", "e2e", "e7e8k", "a0a1", "E2E4", "e2e4 "}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(board::StringToMove(bad), board::NaMInt);
        EXPECT_FALSE(board::IsMoveText(bad));
    }
    // StringToMove turns this text into 0xFFFF, yet it doesn't count as move text.
    EXPECT_FALSE(board::IsMoveText("(none)"));
    for (std::string_view good : {"e2e4", "e7e8q", "a1h8", "h2h1n"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(board::IsMoveText(good));
    }
}

}  // namespace
