// The checkmate puzzles, searched as the checkmate mode searches them: the longer mates.
#include <gtest/gtest.h>

#include "puzzlesupport.h"

namespace {

using namespace std::chrono_literals;

TEST(CheckmatePuzzle, SolvesEveryMateInThreeAndFour) {
    int solved = 0;
    for (const puzzletest::Puzzle& p : puzzletest::ReadPuzzles()) {
        if (p.mateIn <= 2) continue;
        puzzletest::ExpectSolved(p, 600s);
        ++solved;
    }
    EXPECT_GE(solved, 6);
}

}  // namespace
