// The checkmate puzzles, searched as the checkmate mode searches them: short mates.
#include <gtest/gtest.h>

#include "puzzlesupport.h"
#include "support/process.h"

namespace {

using namespace std::chrono_literals;

TEST(CheckmatePuzzle, SolvesEveryMateInOneAndTwo) {
    int solved = 0;
    for (const puzzletest::Puzzle& p : puzzletest::ReadPuzzles()) {
        if (p.mateIn > 2) continue;
        puzzletest::ExpectSolved(p, 120s);
        ++solved;
    }
    EXPECT_GE(solved, 14);
}

}  // namespace
