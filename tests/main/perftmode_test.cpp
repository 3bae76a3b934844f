// The perft mode of the command line: its texts, argument checks and their precedence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/identity.h"
#include "support/process.h"

namespace {

// Runs the engine binary in its perft mode and compares everything it prints with text assembled
// here from the constants below. A list of arguments goes through the perft helper to the child
// process, and the captured output comes back for comparison. The timing line differs from run to
// run, so withoutTiming checks its form and cuts it off before the rest is compared exactly. The
// hash verification test needs no known counts, because it holds two runs of the engine against
// each other. The last test covers refused arguments and FEN texts, where the message follows the
// banner or the "testing" line.
const std::string banner = fixtures::Banner + "\n";
const std::string testing = "testing PERFT\n";
const std::string testingVh = "testing PERFT and verifying incrementally computed hashes\n";
const std::string badDepth = "invalid depth (expected int between 0 and 20)\n";
const std::string badFlag = "invalid flag (expected is none or '-vh')\n";
const std::string startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const std::string matedFen = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";
const std::string stalemateFen = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";

testsupport::RunResult perft(const std::vector<std::string>& words) {
    std::vector<std::string> args = {"perft", "fen"};
    args.insert(args.end(), words.begin(), words.end());
    return testsupport::Run(KOVRA_BINARY, args);
}

// The index is the ply, so {1, 20} becomes "PERFT(0) = 1" and "PERFT(1) = 20", each on its own
// line.
std::string plies(const std::vector<uint64_t>& counts) {
    std::string out;
    for (size_t i = 0; i < counts.size(); ++i)
        out += "test perft: PERFT(" + std::to_string(i) + ") = " + std::to_string(counts[i]) + "\n";
    return out;
}

// Splits off the timing line, checking its form and its node total.
std::string withoutTiming(const std::string& out, uint64_t total) {
    const std::string head = "test perft: traversed " + std::to_string(total) + " nodes in ";
    const size_t at = out.rfind("test perft: traversed ");
    EXPECT_NE(at, std::string::npos) << out;
    // EXPECT_NE only records the failure and goes on; without this return, substr(npos) below
    // would throw.
    if (at == std::string::npos) return out;
    const std::string timing = out.substr(at);
    EXPECT_EQ(timing.substr(0, head.size()), head) << timing;
    // Seconds and speed vary, so only the fixed text around them is compared.
    EXPECT_NE(timing.find(" s ("), std::string::npos) << timing;
    const std::string tail = " nodes/s)\n";
    EXPECT_GT(timing.size(), tail.size());
    // The tail holds the final line feed and is matched at the very end, so nothing may follow the
    // timing line.
    EXPECT_EQ(timing.substr(timing.size() - tail.size()), tail) << timing;
    return out.substr(0, at);
}

// A depth of d needs d + 1 counts, since ply 0 has a line too.
struct CountCase {
    std::vector<std::string> words;
    std::vector<uint64_t> counts;
};

TEST(PerftMode, PrintsOneLinePerPlyAndTheTotal) {
    const CountCase cases[] = {
        {{startFen, "3"}, {1, 20, 400, 8902}},
        {{startFen, "+3"}, {1, 20, 400, 8902}},
        {{startFen, "0"}, {1}},
        {{matedFen, "1"}, {1, 0}},
        {{stalemateFen, "1"}, {1, 0}},
        {{matedFen, "20"}, std::vector<uint64_t>(21, 0)},
    };
    // Each case is copied, because the table is const and counts[0] is written below.
    for (auto c : cases) {
        SCOPED_TRACE(c.words[0] + " depth " + c.words[1]);
        // Ply 0 is the root itself and counts 1. This matters for the depth 20 case, built as 21
        // zeros: its counts become 1 and twenty zeros, with a total of 1. The other cases have the
        // 1 already.
        c.counts[0] = 1;
        uint64_t total = 0;
        for (uint64_t n : c.counts) total += n;
        const auto r = perft(c.words);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(withoutTiming(r.out, total), banner + testing + plies(c.counts));
    }
}

TEST(PerftMode, HashVerificationGivesTheSameLines) {
    const std::vector<std::string> fens = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    };
    for (const auto& fen : fens) {
        SCOPED_TRACE(fen);
        const auto plain = perft({fen, "3"});
        const auto verified = perft({fen, "3", "-vh"});
        EXPECT_EQ(verified.exitCode, 0);
        const size_t plainTiming = plain.out.rfind("test perft: traversed");
        const size_t verifiedTiming = verified.out.rfind("test perft: traversed");
        // These must be ASSERTs, as both positions are used as cut points below.
        ASSERT_NE(plainTiming, std::string::npos) << plain.out;
        ASSERT_NE(verifiedTiming, std::string::npos) << verified.out;
        const std::string plainBody = plain.out.substr(0, plainTiming);
        const std::string verifiedBody = verified.out.substr(0, verifiedTiming);
        // The two "testing" lines differ in length, so each body loses its own. A match here also
        // proves the body long enough for the substr calls that follow.
        ASSERT_EQ(plainBody.substr(0, banner.size() + testing.size()), banner + testing);
        ASSERT_EQ(verifiedBody.substr(0, banner.size() + testingVh.size()), banner + testingVh);
        EXPECT_EQ(plainBody.substr(banner.size() + testing.size()),
                  verifiedBody.substr(banner.size() + testingVh.size()));
        // The totals agree too.
        const size_t plainIn = plain.out.find(" in ", plainTiming);
        // Cutting before " in " keeps the node total and leaves out the time, as in "test perft:
        // traversed 9323" for 1 + 20 + 400 + 8902.
        const std::string plainTotal = plain.out.substr(plainTiming, plainIn - plainTiming);
        EXPECT_EQ(verified.out.substr(verifiedTiming, plainTotal.size()), plainTotal);
    }
}

struct MessageCase {
    std::vector<std::string> words;
    std::string message;  // what follows the banner
};

// The order shows in the output: a bad depth or flag is reported without a "testing" line, while a
// FEN error comes after it. So "not a fen" with "-v" gives the flag message, and the FEN is read
// only once both arguments have passed.
TEST(PerftMode, RejectsDepthThenFlagAndReadsTheFenItself) {
    const MessageCase cases[] = {
        {{startFen, "21"}, badDepth},
        {{startFen, "-1"}, badDepth},
        {{startFen, "x"}, badDepth},
        {{startFen, ""}, badDepth},
        {{startFen, "3.0"}, badDepth},
        {{startFen, "99999999999999999999"}, badDepth},
        {{startFen, "2", "-v"}, badFlag},
        {{startFen, "2", "-vhx"}, badFlag},
        {{startFen, "2", ""}, badFlag},
        {{startFen, "21", "-v"}, badDepth},  // the depth is checked first
        {{"not a fen", "3", "-v"}, badFlag},
        {{"not a fen", "3"}, testing + "FEN parse error"},  // no line break after it
        {{"8/8/8/8/8/8/8/4K3 w - - 0 1", "3", "-vh"}, testingVh + "FEN invalid position"},
        {{startFen + " ", "1"}, testing + "FEN parse error"},
    };
    for (const auto& c : cases) {
        std::string joined;
        // The quotes make an empty argument or a trailing blank visible in the failure trace.
        for (const auto& w : c.words) joined += "'" + w + "' ";
        SCOPED_TRACE(joined);
        const auto r = perft(c.words);
        // A refusal also exits with 0 and leaves standard error empty, so only the text tells it
        // from a successful run.
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, banner + c.message);
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
