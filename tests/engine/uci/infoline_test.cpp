// The "info" and "bestmove" texts, and the score as the side to move sees it.
#include <gtest/gtest.h>

#include <string>

#include "engine/uci/infoline.h"
#include "engine/search/score.h"

namespace {

using board::BLACK;
using board::WHITE;

// Evals are from White's view and lose 1'000'000 per ply from 100'000'000 at mate. So 97'000'000
// is mate in 3 plies, which with White to move is 2 of its own moves; 96'000'000 with Black to
// move is 4 plies, or -2. Each multiple of a million used here is exact in a float.
struct MateCase {
    float eval;
    board::SideType toMove;
    int moves;
};

TEST(MateScore, CountsMovesWithTheSignOfTheSideToMove) {
    const MateCase cases[] = {
        {99'000'000.0f, WHITE, 1},   // White mates with its next move
        {-99'000'000.0f, BLACK, 1},  // Black mates with its next move
        {98'000'000.0f, BLACK, -1},  // Black gets mated after White's next move
        {-98'000'000.0f, WHITE, -1}, {97'000'000.0f, WHITE, 2},
        {95'000'000.0f, WHITE, 3},   {-95'000'000.0f, BLACK, 3},
        {96'000'000.0f, BLACK, -2},  {-100'000'000.0f, WHITE, 0},  // mated at the root
        {100'000'000.0f, BLACK, 0},
    };
    for (const auto& c : cases) {
        // These rows have no names, so the score and the side identify a failing one.
        SCOPED_TRACE(testing::Message() << c.eval << (c.toMove == WHITE ? " w" : " b"));
        EXPECT_TRUE(engine::IsMateScore(c.eval));
        EXPECT_EQ(engine::MateInMoves(c.eval, c.toMove), c.moves);
    }
}

// The eval is from White's view here too, while the expected text shows the score as toMove sees
// it.
struct LineCase {
    const char* name;
    float eval;
    board::SideType toMove;
    uint64_t nodes;
    double seconds;
    uint16_t move;
    std::string expected;
};

TEST(IterationLine, ScoresFromTheSideToMove) {
    // The packed form of the move, 12 * 64 + 28, where e2 is square 12 and e4 square 28 counting
    // from a1 as 0.
    const uint16_t e2e4 = 0x31C;
    // Scores are rounded, not cut: 35.6 becomes -36 for Black. Negating a float zero leaves its
    // sign, hence "cp -0". The speed is nodes over seconds, 2000 / 0.5 = 4000, and 0 when no time
    // has passed, so nothing is divided by zero.
    const LineCase cases[] = {
        {"centipawns, White", 35.4f, WHITE, 2000, 0.5, e2e4,
         "info depth 4 seldepth 8 multipv 1 score cp 35 nodes 2000 nps 4000 pv e2e4"},
        {"centipawns, Black sees the negation", 35.6f, BLACK, 2000, 0.5, e2e4,
         "info depth 4 seldepth 8 multipv 1 score cp -36 nodes 2000 nps 4000 pv e2e4"},
        {"zero with Black to move", 0.0f, BLACK, 1, 0.25, board::NaMInt,
         "info depth 4 seldepth 8 multipv 1 score cp -0 nodes 1 nps 4 pv (none)"},
        {"largest centipawn value", 999'999.0f, WHITE, 10, 1.0, e2e4,
         "info depth 4 seldepth 8 multipv 1 score cp 999999 nodes 10 nps 10 pv e2e4"},
        {"mate given", 97'000'000.0f, WHITE, 10, 1.0, e2e4,
         "info depth 4 seldepth 8 multipv 1 score mate 2 nodes 10 nps 10 pv e2e4"},
        {"mate taken", 97'000'000.0f, BLACK, 10, 1.0, e2e4,
         "info depth 4 seldepth 8 multipv 1 score mate -2 nodes 10 nps 10 pv e2e4"},
        {"mated at the root", -100'000'000.0f, WHITE, 1, 0.001, board::NaMInt,
         "info depth 4 seldepth 8 multipv 1 score mate 0 nodes 1 nps 1000 pv (none)"},
        {"a result faster than the clock", 1.0f, WHITE, 1, 0.0, e2e4,
         "info depth 4 seldepth 8 multipv 1 score cp 1 nodes 1 nps 0 pv e2e4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Depth 4 and seldepth 8 are the same in each row. The whole text is compared, so the
        // order of the fields and the single blanks count too.
        EXPECT_EQ(engine::IterationLine(4, 8, c.eval, c.toMove, c.nodes, c.seconds, c.move),
                  c.expected);
    }
}

TEST(DepthOneLine, CarriesTheMovesStaticValue) {
    // The move comes as text here, and the eval is again from White's view: -12.4 reads -12 for
    // White and 12 for Black.
    EXPECT_EQ(engine::DepthOneLine(-12.4f, WHITE, "g1f3"),
              "info depth 1 seldepth 1 multipv 1 score cp -12 nodes 1 nps 0 pv g1f3");
    EXPECT_EQ(engine::DepthOneLine(-12.4f, BLACK, "c7c5"),
              "info depth 1 seldepth 1 multipv 1 score cp 12 nodes 1 nps 0 pv c7c5");
    EXPECT_EQ(engine::BestMoveLine("(none)"), "bestmove (none)");
}

}  // namespace
