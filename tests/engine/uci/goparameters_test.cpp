// Reading the clock values of a "go" line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/uci/searchcontrol.h"

namespace {

// The fields of the limits that a "go" line sets.
struct GoParameters {
    bool infinite;
    float wtime, btime, winc, binc, movetime;
};

struct GoCase {
    std::vector<std::string> words;
    GoParameters expected;
};

std::string joined(const std::vector<std::string>& words) {
    std::string s;
    for (const auto& w : words) s += w + " ";
    return s;
}

TEST(GoParameters, ReadsKeysAndValuesInPairs) {
    // Fields: infinite, wtime, btime, winc, binc, movetime.
    const GoCase cases[] = {
        {{"go"}, {false, 60000, 60000, 0, 0, 0}},
        {{"go", "wtime", "300000", "btime", "290000", "winc", "2000", "binc", "1500"},
         {false, 300000, 290000, 2000, 1500, 0}},
        {{"go", "movetime", "1000"}, {false, 60000, 60000, 0, 0, 1000}},
        {{"go", "btime", "12.5", "wtime", "-3e2"}, {false, -300, 12.5f, 0, 0, 0}},
        {{"go", "wtime", "+1000"}, {false, 1000, 60000, 0, 0, 0}},
        // Unreadable values keep the earlier value; later pairs still count.
        {{"go", "wtime", "abc", "btime", "1000"}, {false, 60000, 1000, 0, 0, 0}},
        {{"go", "wtime", "1000x", "winc", "1e3"}, {false, 60000, 60000, 1000, 0, 0}},
        {{"go", "wtime", "5", "wtime", "oops"}, {false, 5, 60000, 0, 0, 0}},
        {{"go", "wtime", "+-5", "binc", "--5"}, {false, 60000, 60000, 0, 0, 0}},
        {{"go", "wtime", "", "btime", " 7"}, {false, 60000, 60000, 0, 0, 0}},
        // Outside the float range, or not a finite number at all.
        {{"go", "wtime", "1e39", "btime", "-1e39"}, {false, 60000, 60000, 0, 0, 0}},
        {{"go", "wtime", "inf", "btime", "nan", "winc", "-infinity", "binc", "NaN"},
         {false, 60000, 60000, 0, 0, 0}},
        // A key at the end has no value.
        {{"go", "movetime"}, {false, 60000, 60000, 0, 0, 0}},
        {{"go", "wtime", "100", "movetime"}, {false, 100, 60000, 0, 0, 0}},
        // An unknown key takes the next word with it, whatever it is.
        {{"go", "depth", "5"}, {false, 60000, 60000, 0, 0, 0}},
        {{"go", "depth", "wtime", "100"}, {false, 60000, 60000, 0, 0, 0}},
        {{"go", "ponder", "wtime", "100", "btime", "200"}, {false, 60000, 60000, 0, 0, 0}},
        {{"go", "depth", "5", "btime", "200"}, {false, 60000, 200, 0, 0, 0}},
        // The moves after "searchmoves" are passed over, however many, and the pairs after
        // them read; a word that is no move ends the list.
        {{"go", "searchmoves", "g1f3", "d2d4", "wtime", "1000", "btime", "1000"},
         {false, 1000, 1000, 0, 0, 0}},
        {{"go", "searchmoves", "h2h3", "g2g4", "movetime", "500"},
         {false, 60000, 60000, 0, 0, 500}},
        {{"go", "wtime", "100", "searchmoves", "e7e8q", "binc", "20"},
         {false, 100, 60000, 0, 20, 0}},
        {{"go", "searchmoves", "e2e4", "depth", "5", "winc", "30"},
         {false, 60000, 60000, 30, 0, 0}},
        {{"go", "searchmoves", "btime", "300"}, {false, 60000, 300, 0, 0, 0}},
        {{"go", "searchmoves", "e2e4", "e7e5"}, {false, 60000, 60000, 0, 0, 0}},
        {{"go", "searchmoves", "e2e9", "wtime", "100"}, {false, 60000, 60000, 0, 0, 0}},
        // Keys are matched exactly.
        {{"go", "WTIME", "100", "wtime ", "100"}, {false, 60000, 60000, 0, 0, 0}},
        // "infinite" counts only as the first word after "go".
        {{"go", "infinite", "wtime", "100"}, {true, 60000, 60000, 0, 0, 0}},
        {{"go", "wtime", "100", "infinite"}, {false, 100, 60000, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(joined(c.words));
        const engine::Limits p = engine::parseGoParameters(c.words);
        EXPECT_EQ(p.infinite, c.expected.infinite);
        EXPECT_EQ(p.wtime, c.expected.wtime);
        EXPECT_EQ(p.btime, c.expected.btime);
        EXPECT_EQ(p.winc, c.expected.winc);
        EXPECT_EQ(p.binc, c.expected.binc);
        EXPECT_EQ(p.movetime, c.expected.movetime);
        // The checkmate puzzle's rule and a depth limit are for the program's own tools.
        EXPECT_FALSE(p.stopAtAnyMate);
        EXPECT_EQ(p.maxDepth, 0);
    }
}

}  // namespace
