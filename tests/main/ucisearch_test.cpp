// "go" and "stop" seen from the GUI's side: one "bestmove" per "go", prompt
// obedience to "stop" and "quit", and "isready" answered at any time.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "board/fen.h"
#include "board/movegenerator.h"
#include "support/logfile.h"
#include "ucisession.h"

namespace {

using namespace ucitest;

// Whether `move` is legal on the board that `moves` reach from `fen`.
bool isLegal(const std::string& fen, const std::vector<std::string>& moves,
             const std::string& move) {
    // The reserve below may still move this first board, which does no harm as no move has been
    // applied yet. After it, no push_back reallocates.
    std::vector<board::Board> boards{*board::FromFEN(fen).board};
    boards.reserve(moves.size() + 2);
    for (const auto& m : moves) {
        auto next = board::ApplyMove(boards.back(), m);
        // An illegal lead-in move also gives false, so a wrong set-up fails the caller's check
        // instead of passing unseen.
        if (!next) return false;
        boards.push_back(*next);
    }
    return board::ApplyMove(boards.back(), move).has_value();
}

int countPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    // The comparison adds 1 for a line that starts with the prefix and 0 for one that does not.
    for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
}

std::string moveOf(const std::vector<std::string>& lines) {
    // The last line must be a "bestmove" line, as in a result of AwaitBestMove; substr throws on a
    // line shorter than the prefix.
    return lines.back().substr(std::string("bestmove ").size());
}

TEST(UciSearch, StopEndsAnInfiniteSearchAtOnce) {
    Session s;
    s.Send("position fen " + KIWIPETE);
    // The 100 ms clocks run out well before the 500 ms sleep ends, so an answer by then would show
    // that the clock had overruled "infinite".
    s.Send("go infinite wtime 100 btime 100");
    // It searches until told otherwise, and answers "isready" meanwhile.
    std::this_thread::sleep_for(500ms);
    // Sync takes the lines up to "readyok" off the stream, so the wait after "stop" sees only what
    // comes later.
    auto early = s.Sync(2s);
    ASSERT_TRUE(early.has_value());
    EXPECT_EQ(countPrefix(*early, "bestmove"), 0);
    auto start = Clock::now();
    s.Send("stop");
    auto lines = s.AwaitBestMove(5s);
    ASSERT_TRUE(lines.has_value());
    EXPECT_LT(MsSince(start), 500 * EMULATION_SLACK) << "a stop is taken within a poll period";
    EXPECT_TRUE(isLegal(KIWIPETE, {}, moveOf(*lines))) << lines->back();
    // Exactly one answer: a later "stop" finds no search.
    s.Send("stop");
    auto after = s.Sync();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(countPrefix(*after, "bestmove"), 0);
}

TEST(UciSearch, StopAfterTheSearchEndedIsDropped) {
    Session s;
    s.Send("position fen " + KIWIPETE);
    s.Send("go movetime 200");
    ASSERT_TRUE(s.AwaitBestMove(10s).has_value());
    for (int i = 0; i < 3; ++i) s.Send("stop");
    auto after = s.Sync();
    ASSERT_TRUE(after.has_value());
    // The message is evaluated only on failure, that is, when there is a line for front() to
    // return.
    EXPECT_TRUE(after->empty()) << after->front();
}

TEST(UciSearch, AGoDuringASearchStopsItFirstAndEachGoGetsOneAnswer) {
    Session s;
    s.Send("position fen " + KIWIPETE);
    s.Send("go infinite");
    std::this_thread::sleep_for(200ms);
    // Taken before the new commands: the first answer must come within 500 ms, far less than the
    // second search's 5000 ms.
    auto start = Clock::now();
    // The running search keeps its own position when a new one arrives.
    s.Send("position fen 7k/8/8/8/8/8/6q1/K7 b - - 0 1 moves g2b2");
    s.Send("go movetime 5000");
    auto first = s.AwaitBestMove(5s);
    ASSERT_TRUE(first.has_value());
    EXPECT_LT(MsSince(start), 500 * EMULATION_SLACK)
        << "the running search is stopped, not waited out";
    EXPECT_TRUE(isLegal(KIWIPETE, {}, moveOf(*first))) << first->back();
    auto second = s.AwaitBestMove(10s);
    ASSERT_TRUE(second.has_value());
    // a1b2 is illegal in KIWIPETE, where White's own pawn stands on b2, so this answer can only
    // come from the new position.
    EXPECT_EQ(moveOf(*second), "a1b2");
    auto after = s.Sync();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(countPrefix(*after, "bestmove"), 0);
}

TEST(UciSearch, AStormOfGoAndStopGetsOneAnswerPerGo) {
    constexpr int pairs = 200;
    const std::string goLines[] = {"go infinite", "go wtime 5000 btime 5000", "go movetime 1000",
                                   "go"};
    Session s;
    std::string burst = "position fen " + KIWIPETE + "\n";
    // Each of the four forms comes up 50 times, every one followed directly by its "stop".
    for (int i = 0; i < pairs; ++i) burst += goLines[i % 4] + "\nstop\n";
    // Sent as one text through Process, so no command waits for the answer to an earlier one.
    ASSERT_TRUE(s.Process().Send(burst));
    int answers = 0;
    auto deadline = Clock::now() + 120s;
    // Ends on the full count, after 120 s in all, or below after 10 s without a line. The last two
    // leave the count short, and the check after the loop fails.
    while (answers < pairs && Clock::now() < deadline) {
        auto line = s.ReadLine(10s);
        if (!line) break;
        // Lines come whole: each is an "info" or a "bestmove" line.
        bool known = line->rfind("info ", 0) == 0 || line->rfind("bestmove ", 0) == 0;
        EXPECT_TRUE(known) << *line;
        if (line->rfind("bestmove ", 0) == 0) {
            ++answers;
            EXPECT_TRUE(isLegal(KIWIPETE, {}, line->substr(9))) << *line;
        }
    }
    EXPECT_EQ(answers, pairs);
    // Catches surplus answers, which the loop would not see because it stops at the expected
    // count.
    auto after = s.Sync();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(countPrefix(*after, "bestmove"), 0);
}

struct QuitCase {
    std::string name;
    // With 0 ms the end follows "go" directly, so it may arrive before the search is under way.
    std::chrono::milliseconds searchFor;
    bool closeInput;  // the end of the input instead of "quit"
};

TEST(UciSearch, QuitDuringASearchEndsAtOnceWithoutAnAnswer) {
    const QuitCase cases[] = {
        {"quit after a while", 300ms, false},
        {"quit at once", 0ms, false},
        {"end of input after a while", 300ms, true},
        {"end of input at once", 0ms, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.Send("position fen " + KIWIPETE);
        s.Send("go infinite");
        std::this_thread::sleep_for(c.searchFor);
        auto start = Clock::now();
        if (c.closeInput) {
            s.Process().CloseInput();
        } else {
            s.Send("quit");
        }
        // Reads until the output ends or stays silent for 5 s, so the engine cannot block on a
        // full pipe while it is waited for.
        std::vector<std::string> rest;
        while (auto line = s.ReadLine(5s)) rest.push_back(*line);
        // Wait keeps the status, so the one in the Session destructor returns the same 0 again.
        EXPECT_EQ(s.Process().Wait(5s), std::optional<int>(0));
        EXPECT_LT(MsSince(start), 1000 * EMULATION_SLACK);
        ASSERT_FALSE(rest.empty());
        EXPECT_EQ(rest.back(), "bye");
        // The abandoned search must not answer on its way out.
        EXPECT_EQ(countPrefix(rest, "bestmove"), 0);
    }
}

}  // namespace
