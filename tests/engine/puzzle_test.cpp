// The checkmate-puzzle mode of the command line: short mates, and the FEN errors.
#include <gtest/gtest.h>

#include "puzzlesupport.h"
#include "support/process.h"

namespace {

using namespace std::chrono_literals;

TEST(CheckmatePuzzle, SolvesEveryMateInOneAndTwo) {
    int solved = 0;
    for (const puzzletest::Puzzle& p : puzzletest::ReadPuzzles()) {
        if (p.mateIn > 2) continue;
        // ExpectSolved's ASSERT checks return only from that helper, so a failed puzzle still
        // counts and the rest still run.
        puzzletest::ExpectSolved(p, 120s);
        ++solved;
    }
    // ReadPuzzles returns an empty list when its file cannot be opened, so this floor keeps the
    // test from passing on nothing.
    EXPECT_GE(solved, 14);
}

TEST(CheckmatePuzzle, UnreadableFenGetsItsError) {
    struct FenCase {
        const char* fen;
        const char* message;
    };
    const FenCase cases[] = {
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "invalid fen (FEN invalid position)\n"},
        {"not a fen", "invalid fen (FEN parse error)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const auto r = testsupport::Run(KOVRA_BINARY, {"checkmate", "fen", c.fen}, "", 60s);
        // A refused FEN still exits with 0; only the text tells it apart.
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, std::string("KOVRA v.20250709_1400 by Quellmar\n") + c.message);
    }
}

}  // namespace
