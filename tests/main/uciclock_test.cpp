// The clock values of "go": how they are read, and that the budget they give is kept.
#include <gtest/gtest.h>

#include <string>

#include "support/logfile.h"
#include "ucisession.h"

namespace {

using namespace ucitest;

// Drives the engine through UCI sessions to check how "go" arguments are handled. One test matches
// the values a search logs on entry against the text sent; the other times the answer against an
// upper bound. Each case starts its own engine process, so no state carries over between cases.
struct EntryCase {
    std::string go;
    std::string entry;  // the search's first log line
};

TEST(UciClock, GoValuesReachTheSearchAsRead) {
    const std::string defaults =
        "go: entry (wtime = 60000, btime = 60000, winc = 0, binc = 0, movetime = 0)";
    // Words that give no usable number leave the default: "wtime x" still logs 60000, while the
    // btime 1000 after it is read. A fraction is dropped, so 1234.4 logs as 1234.
    const EntryCase cases[] = {
        {"go", defaults},
        {"go wtime 300000 btime 290000 winc 2000 binc 1500 movetime 0",
         "go: entry (wtime = 300000, btime = 290000, winc = 2000, binc = 1500, movetime = 0)"},
        {"go wtime x btime 1000",
         "go: entry (wtime = 60000, btime = 1000, winc = 0, binc = 0, movetime = 0)"},
        {"go movetime", defaults},
        {"go depth 5", defaults},
        {"go depth 5 movetime 1234.4",
         "go: entry (wtime = 60000, btime = 60000, winc = 0, binc = 0, movetime = 1234)"},
        {"go ponder wtime 100", defaults},
        {"go wtime 1e39 btime nan winc inf", defaults},
        {"go searchmoves g1f3 d2d4 wtime 1000 btime 1000 winc 10",
         "go: entry (wtime = 1000, btime = 1000, winc = 10, binc = 0, movetime = 0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.go);
        const std::string marker = testsupport::UniqueMarker("goentry");
        {
            Session s(KOVRA_LOGON_BINARY);
            s.Send(marker);
            // The book answers the start at once: only the entry line matters here.
            s.Send("position startpos");
            s.Send(c.go);
            ASSERT_TRUE(s.AwaitBestMove(30s).has_value());
            s.Send("quit");
            // The log is read only after the engine has exited. Wait keeps the status, so the
            // session's destructor gets the same 0 when it waits again.
            EXPECT_EQ(s.Process().Wait(10s), std::optional<int>(0));
        }
        auto log = testsupport::TakeLogWith(KOVRA_LOGTEST_DIR, marker);
        ASSERT_TRUE(log.has_value());
        // The entry must directly follow the echoed command, and the closing line feed stops 1234
        // from matching 12345.
        EXPECT_NE(log->find("UCI IN:  " + c.go + "\n" + c.entry + "\n"), std::string::npos) << *log;
    }
}

struct BudgetCase {
    std::string name;
    std::string fen;
    std::string go;
    // An upper limit before tolerance: 250 allows 950 ms natively, or 3050 ms with a slack of 4.
    double budgetMs;
};

TEST(UciClock, TheSearchAnswersWithinItsBudget) {
    const std::string blackToMove =
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1";
    // The two clocks differ widely in the one-sided cases, so spending the wrong side's time would
    // show.
    const BudgetCase cases[] = {
        {"move time", KIWIPETE, "go movetime 1000", 950},
        {"white's clock", KIWIPETE, "go wtime 10000 btime 1000000 winc 0", 250},
        {"black's clock with increment", blackToMove, "go wtime 1000000 btime 8000 binc 100", 250},
        {"nearly out of time", KIWIPETE, "go wtime 1000 btime 1000", 32.5},
        {"the clock after searchmoves", KIWIPETE, "go searchmoves e1g1 e2a6 wtime 1000 btime 1000",
         32.5},
    };
    // Generous: the budget is checked every 2 ms, but this box is shared and
    // the sanitizer builds are slow to unwind a search.
    constexpr double toleranceMs = 700 * EMULATION_SLACK;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.Send("position fen " + c.fen);
        // Waiting for "readyok" keeps engine start and position setup out of the measured time.
        ASSERT_TRUE(s.Sync().has_value());
        auto start = Clock::now();
        s.Send(c.go);
        auto lines = s.AwaitBestMove(30s);
        const double used = MsSince(start);
        ASSERT_TRUE(lines.has_value());
        EXPECT_LT(used, c.budgetMs + toleranceMs);
        EXPECT_NE(lines->back(), "bestmove (none)");
    }
}

}  // namespace
