// The full perft suite through the kovra binary: every line at its deepest depth prints every ply.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

struct SuiteLine {
    int number;
    std::string fen;
    std::vector<std::string> counts;  // counts[d - 1] is the count at depth d
};

std::vector<SuiteLine> readSuite() {
    std::ifstream in(KOVRA_TEST_DATA_DIR "/perft.epd");
    std::vector<SuiteLine> lines;
    for (std::string text; std::getline(in, text);) {
        if (text.empty()) continue;
        SuiteLine line{int(lines.size()) + 1, text.substr(0, text.find(" ;")), {}};
        std::istringstream fields(text.substr(text.find(" ;")));
        std::string depth, count;
        while (fields >> depth >> count) line.counts.push_back(count);
        lines.push_back(line);
    }
    return lines;
}

class PerftSuite : public ::testing::TestWithParam<int> {};

TEST_P(PerftSuite, EveryDepthMatches) {
    static const std::vector<SuiteLine> suite = readSuite();
    ASSERT_EQ(suite.size(), 53u);
    const SuiteLine& line = suite[size_t(GetParam())];
    SCOPED_TRACE(line.fen);
    const int depth = int(line.counts.size());
    const auto r = testsupport::Run(KOVRA_BINARY, {"perft", "fen", line.fen, std::to_string(depth)},
                                    "", std::chrono::minutes(20));
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    for (int d = 1; d <= depth; ++d) {
        const std::string expected =
            "test perft: PERFT(" + std::to_string(d) + ") = " + line.counts[size_t(d - 1)] + "\n";
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, PerftSuite, ::testing::Range(0, 53));

}  // namespace
