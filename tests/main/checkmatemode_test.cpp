// The checkmate mode of the command line reads its FEN itself and names what is wrong with it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fixtures/identity.h"
#include "support/process.h"

namespace {

using namespace std::chrono_literals;

TEST(CheckmateMode, PrintsTheMateScoreAndTheMatingMove) {
    // Mates in one, through the program: the banner, the first iteration's mate line,
    // its move, exit status 0.
    struct MateCase {
        const char* fen;
        // Only the beginning of the line is fixed; the node count and what follows it up to the
        // move are left open.
        const char* info;
        const char* bestmove;
    };
    const MateCase cases[] = {
        {"7Q/1k6/8/2Q5/3K4/P7/8/8 w - - 3 71",
         "info depth 2 seldepth 6 multipv 1 score mate 1 nodes ", "bestmove h8c8"},
        {"8/8/3k4/3p4/6q1/4K3/8/q7 b - - 3 71",
         "info depth 2 seldepth 6 multipv 1 score mate 1 nodes ", "bestmove a1d4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const auto r = testsupport::Run(KOVRA_BINARY, {"checkmate", "fen", c.fen}, "", 120s);
        // Checked first and fatally, since the output of a run that was cut short would only add
        // misleading failures.
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0);
        const std::vector<std::string> lines = testsupport::Lines(r.out);
        // Exactly three lines means that the search stops after its first iteration once the mate
        // is found. The check is fatal because the lines are indexed below.
        ASSERT_EQ(lines.size(), 3u) << r.out;
        EXPECT_EQ(lines[0], fixtures::Banner);
        EXPECT_TRUE(lines[1].starts_with(c.info)) << lines[1];
        // Adding 9 skips "bestmove ", so "bestmove h8c8" becomes "h8c8" and the info line must end
        // with " pv h8c8", a variation of that one move.
        EXPECT_TRUE(lines[1].ends_with(std::string(" pv ") + (c.bestmove + 9))) << lines[1];
        EXPECT_EQ(lines[2], c.bestmove);
    }
}

TEST(CheckmateMode, UnreadableFenGetsItsError) {
    struct FenCase {
        const char* fen;
        const char* message;
    };
    // The first FEN can be read, but it puts two white kings on d1 and e1; the second fails while
    // it is being read. Each failure has its own message.
    const FenCase cases[] = {
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "invalid fen (FEN invalid position)\n"},
        {"not a fen", "invalid fen (FEN parse error)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const auto r = testsupport::Run(KOVRA_BINARY, {"checkmate", "fen", c.fen}, "", 60s);
        // A refused FEN still ends with status 0, so only the message tells it from a success.
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, fixtures::Banner + "\n" + c.message);
    }
}

}  // namespace
