// The full perft suite through the kovra binary: every line at its deepest depth prints every ply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/epd.h"
#include "support/process.h"

namespace {

// Each test takes one line of the suite by index, runs the binary on its position and looks for
// the expected count of every ply in the output.
class PerftSuite : public ::testing::TestWithParam<int> {};

TEST_P(PerftSuite, EveryDepthMatches) {
    static const std::vector<fixtures::EpdLine> suite =
        fixtures::ReadEpd(KOVRA_TEST_DATA_DIR "/perft.epd");
    // The instantiation at the end fixes the indices as 0 to 52, so a file of another length must
    // stop the test before the lookup below.
    ASSERT_EQ(suite.size(), 53u);
    const fixtures::EpdLine& line = suite[size_t(GetParam())];
    SCOPED_TRACE(line.fen);
    const std::vector<uint64_t> counts = fixtures::PerftCounts(line);
    const int depth = int(counts.size());
    const auto r = testsupport::Run(KOVRA_BINARY, {"perft", "fen", line.fen, std::to_string(depth)},
                                    "", std::chrono::minutes(20));
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    for (int d = 1; d <= depth; ++d) {
        // The closing line break makes the count match whole: without it, 20 would also be found
        // in 200.
        const std::string expected = "test perft: PERFT(" + std::to_string(d) +
                                     ") = " + std::to_string(counts[size_t(d - 1)]) + "\n";
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, PerftSuite, ::testing::Range(0, 53));

}  // namespace
