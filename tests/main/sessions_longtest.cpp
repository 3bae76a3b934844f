// Many short engine sessions side by side, each quitting as soon as its commands are sent: a
// GUI that starts engines for a tournament, on a busy machine. Every line each session owes must
// arrive, whole, before its output closes; a line lost at exit is a game lost on time.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/identity.h"
#include "support/process.h"

namespace {

using namespace std::chrono_literals;

constexpr int SIDE_BY_SIDE = 12;
constexpr int ROUNDS = 10;

const std::string START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const std::string BANNER = fixtures::Banner + "\n";
const std::string UCI_ANSWER = "id name " + fixtures::NameText + "\nid author " +
                               fixtures::AuthorText +
                               "\n\n"
                               "option name Dummy type spin default 4 min 1 max 64\nuciok\n";

struct SessionCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string expected;  // the whole of standard output
};

std::vector<SessionCase> sessionCases() {
    return {
        {"uci, isready, quit", {}, "uci\nisready\nquit\n", BANNER + UCI_ANSWER + "readyok\nbye\n"},
        // The input ends without "quit": the end of the input ends the loop the same way.
        {"isready twice, end of input",
         {},
         "position startpos moves e2e4 e7e5\nisready\nisready\n",
         BANNER + "readyok\nreadyok\nbye\n"},
        // A search is still running when "quit" comes: it is silenced, "bye" is not. Its
        // "info" lines from before the "quit" are left out of the comparison.
        {"go, then quit at once", {}, "isready\ngo infinite\nquit\n", BANNER + "readyok\nbye\n"},
        {"perft, depth out of range",
         {"perft", "fen", START_FEN, "21"},
         "",
         BANNER + "invalid depth (expected int between 0 and 20)\n"},
        {"unknown arguments", {"no", "such", "mode"}, "", BANNER + "cannot understand args\n"},
    };
}

// The output without the search's "info" lines, which depend on how far a search got.
std::string withoutInfoLines(const std::string& out) {
    std::string kept;
    for (const std::string& line : testsupport::Lines(out))
        if (!line.starts_with("info depth ")) kept += line + "\n";
    return kept;
}

TEST(Sessions, SideBySideEverySessionGetsEveryLine) {
    const std::vector<SessionCase> cases = sessionCases();
    std::atomic<int> lost{0};
    for (int round = 0; round < ROUNDS; ++round) {
        std::vector<testsupport::RunResult> results(SIDE_BY_SIDE);
        std::vector<std::thread> sessions;
        for (int i = 0; i < SIDE_BY_SIDE; ++i) {
            sessions.emplace_back([&, i] {
                const SessionCase& c = cases[(round + i) % cases.size()];
                results[i] = testsupport::Run(KOVRA_BINARY, c.args, c.input, 120s);
            });
        }
        for (auto& s : sessions) s.join();
        for (int i = 0; i < SIDE_BY_SIDE; ++i) {
            const SessionCase& c = cases[(round + i) % cases.size()];
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            const testsupport::RunResult& r = results[i];
            EXPECT_FALSE(r.timedOut);
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_EQ(r.err, "");
            const std::string out = withoutInfoLines(r.out);
            if (out != c.expected) ++lost;
            EXPECT_EQ(out, c.expected);
        }
    }
    EXPECT_EQ(lost.load(), 0) << "sessions with output missing or changed, of "
                              << ROUNDS * SIDE_BY_SIDE;
}

}  // namespace
