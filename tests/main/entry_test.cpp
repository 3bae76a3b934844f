// The command-line frame: version query, banner and the answer to unknown arguments.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

const std::string banner = "KOVRA v.20250709_1400 by Quellmar\n";
const std::string cannot = "cannot understand args\n";

TEST(Entry, VersionQueryPrintsOnlyTheDetailedName) {
    for (const char* flag : {"-v", "--version"}) {
        SCOPED_TRACE(flag);
        auto r = testsupport::Run(KOVRA_BINARY, {flag});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(std::regex_match(
            r.out, std::regex("KOVRA v\\.20250709_1400 built with [^ ]+ for linux-amd64\n")))
            << r.out;
    }
}

struct ArgsCase {
    std::vector<std::string> args;
};

TEST(Entry, ArgumentsNoModeTakesGetTheBannerAndAMessage) {
    const ArgsCase cases[] = {
        {{"-v", "x"}},
        {{"--version", "--version"}},
        {{"perft"}},
        {{"-V"}},
        {{"perft", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "3"}},
        {{"checkmate", "fen"}},
        {{"Perft", "fen", "8/8/8/8/8/8/8/8 w - - 0 1", "1"}},
        {{"perft", "FEN", "8/8/8/8/8/8/8/8 w - - 0 1", "1", "-vh"}},
        {{"checkmate", "fen", "a", "b"}},
        {{"a", "b", "c", "d", "e", "f"}},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        auto r = testsupport::Run(KOVRA_BINARY, c.args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, banner + cannot);
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
