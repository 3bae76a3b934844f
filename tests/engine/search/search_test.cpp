// The search driver: its lines, the ends of a search, "stop", the clock and the puzzle mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/eval.h"
#include "board/movetext.h"
#include "engine/search/quickanswer.h"
#include "engine/search/search.h"
#include "engine/search/stopsignal.h"
#include "searchsupport.h"

namespace {

using namespace std::chrono_literals;
using engine::Limits;
using engine::StopSignal;
using searchtest::Collector;
using searchtest::ReadFEN;

// Long enough for a sanitizer build on a busy machine; only reached when something hangs.
constexpr auto patience = 120s;
// A middlegame whose third iteration runs long compared to the poll period.
constexpr const char* middlegame =
    "r1br2k1/pp3pb1/n1pp1npp/q7/2PN1B2/P1N3PP/1PQ1PPB1/R2R2K1 b - - 2 15";
constexpr const char* mateInOne = "7Q/1k6/8/2Q5/3K4/P7/8/8 w - - 3 71";
constexpr const char* mateInTwo = "1Q1Q4/8/8/7p/2P4P/2K4k/8/8 w - - 1 63";

bool startsWith(const std::string& s, std::string_view prefix) { return s.starts_with(prefix); }

// The text after the last " pv ".
std::string pvOf(const std::string& info) {
    const size_t at = info.rfind(" pv ");
    return at == std::string::npos ? "" : info.substr(at + 4);
}

// An "info" line without its timing-dependent "nps" field.
std::string withoutNps(const std::string& info) {
    const size_t from = info.find(" nps ");
    const size_t to = info.find(" pv ");
    if (from == std::string::npos || to == std::string::npos) return info;
    return info.substr(0, from) + info.substr(to);
}

// Runs a fresh search of `brd` on its own thread, as the command loop does: it
// listens to `stop` from the start and reports to `heard`.
class Driver {
public:
    Driver(const board::Board& brd, const Limits& limits, Collector& heard, StopSignal& stop)
        : stop_(stop) {
        stop.Listen();
        done_ = std::async(std::launch::async, [&brd, limits, &heard, &stop] {
            engine::Search search;
            search.Run(brd, limits, heard.Listen(brd.toMove), &stop);
        });
    }
    ~Driver() { Finish(); }
    // Asks for a stop as the command loop does; false when the search no longer listens.
    bool Stop() { return stop_.Request(); }
    bool Finish(std::chrono::milliseconds within = patience) {
        if (!done_.valid()) return true;
        const bool ended = done_.wait_for(within) == std::future_status::ready;
        if (ended) done_.get();
        return ended;
    }

private:
    StopSignal& stop_;
    std::future<void> done_;
};

class SearchDriver : public ::testing::Test {
protected:
    void SetUp() override { board::Seed(77); }
};

struct EndCase {
    const char* name;
    const char* fen;
    std::string info;  // without "nps"; "nodes *" when the count depends on the noise
    std::string bestmove;
};

// An "info" line without "nps", and without "nodes" when the expectation has "nodes *".
std::string comparable(const std::string& info, const std::string& expected) {
    std::string line = withoutNps(info);
    if (expected.find(" nodes * ") == std::string::npos) return line;
    const size_t from = line.find(" nodes ");
    const size_t to = line.find(" pv ");
    if (from == std::string::npos || to == std::string::npos) return line;
    return line.substr(0, from) + " nodes *" + line.substr(to);
}

TEST_F(SearchDriver, RootsThatEndTheSearchAfterOneIteration) {
    const EndCase cases[] = {
        {"mate in one", mateInOne, "info depth 2 seldepth 6 multipv 1 score mate 1 nodes * pv h8c8",
         "bestmove h8c8"},
        {"mate in one for Black", "8/8/3k4/3p4/6q1/4K3/8/q7 b - - 3 71",
         "info depth 2 seldepth 6 multipv 1 score mate 1 nodes * pv a1d4", "bestmove a1d4"},
        {"fifty-move rule, White to move", "8/8/4k3/8/8/3RK3/8/8 w - - 100 90",
         "info depth 2 seldepth 6 multipv 1 score cp 0 nodes 1 pv (none)", "bestmove (none)"},
        {"fifty-move rule, Black to move", "8/8/4k3/8/8/3RK3/8/8 b - - 100 90",
         "info depth 2 seldepth 6 multipv 1 score cp -0 nodes 1 pv (none)", "bestmove (none)"},
        {"checkmated", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
         "info depth 2 seldepth 6 multipv 1 score mate 0 nodes 1 pv (none)", "bestmove (none)"},
        {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
         "info depth 2 seldepth 6 multipv 1 score cp -0 nodes 1 pv (none)", "bestmove (none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const board::Board brd = ReadFEN(c.fen);
        StopSignal stop;
        Collector heard;
        {
            Driver search(brd, Limits{}, heard, stop);
            ASSERT_TRUE(search.Finish());
        }
        const auto lines = heard.Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(comparable(lines[0], c.info), c.info);
        EXPECT_EQ(lines[1], c.bestmove);
        ASSERT_EQ(heard.Iterations().size(), 1u);
        EXPECT_EQ(heard.Iterations()[0].bestMove, heard.BestMoves().at(0));
        // The search no longer listens: a late "stop" is dropped at once.
        EXPECT_FALSE(stop.Request());
    }
}

TEST_F(SearchDriver, SingleLegalMoveIsPlayedAtOnceEvenOnAnEmptyClock) {
    // Black's king has one move, to g8: White's king covers g7 and h7.
    const board::Board brd = ReadFEN("7k/8/6K1/8/8/8/8/R7 b - - 0 1");
    board::BoardList successors;
    board::GetValidMoves(brd, successors);
    ASSERT_EQ(successors.size(), 1);
    const std::string move = board::MoveToString(successors[0].lastMove);
    StopSignal stop;
    Collector heard;
    Driver search(brd, Limits{.wtime = 1, .btime = 1}, heard, stop);
    ASSERT_TRUE(search.Finish());
    const auto lines = heard.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(startsWith(lines[0], "info depth 1 seldepth 1 multipv 1 score cp ")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(" nodes 1 nps 0 pv " + move)) << lines[0];
    EXPECT_EQ(lines[1], "bestmove " + move);
}

TEST_F(SearchDriver, BookAnswersTheFirstMoveOfEachSide) {
    struct BookCase {
        std::vector<std::string> moves;
        std::vector<std::string> replies;
    };
    const BookCase cases[] = {
        {{}, {"e2e4", "d2d4", "g1f3", "c2c4", "g2g3", "b2b3", "f2f4", "b1c3", "b2b4", "e2e3"}},
        {{"e2e4"}, {"c7c5", "e7e5", "e7e6", "c7c6", "d7d6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moves.size());
        const searchtest::Game game("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                                    c.moves);
        StopSignal stop;
        Collector heard;
        Driver search(game.Current(), Limits{.wtime = 1, .btime = 1}, heard, stop);
        ASSERT_TRUE(search.Finish());
        const auto lines = heard.Lines();
        ASSERT_EQ(lines.size(), 2u);
        const std::string move = pvOf(lines[0]);
        EXPECT_NE(std::find(c.replies.begin(), c.replies.end(), move), c.replies.end()) << move;
        EXPECT_TRUE(startsWith(lines[0], "info depth 1 seldepth 1 multipv 1 score cp "))
            << lines[0];
        EXPECT_EQ(lines[1], "bestmove " + move);
    }
}

TEST_F(SearchDriver, StopBeforeTheFirstIterationPlaysTheFirstLegalMove) {
    const board::Board brd = ReadFEN(middlegame);
    board::BoardList successors;
    board::GetValidMoves(brd, successors);
    const std::string first = board::MoveToString(successors[0].lastMove);
    // The "stop" comes before the search starts: its first poll sees it. A poll looks
    // for the walk's result before it looks for "stop", so on a busy machine the first
    // walk may still finish before that poll; then the search answers with it, and the
    // run is tried again.
    bool fellBack = false;
    for (int attempt = 0; attempt < 20 && !fellBack; ++attempt) {
        SCOPED_TRACE(attempt);
        StopSignal stop;
        stop.Listen();
        EXPECT_TRUE(stop.Request());
        Collector heard;
        engine::Search search;
        search.Run(brd, Limits{.wtime = 600000, .btime = 600000}, heard.Listen(brd.toMove), &stop);
        const auto lines = heard.Lines();
        ASSERT_EQ(lines.size(), 2u);
        if (startsWith(lines[0], "info depth 2 seldepth 6 ")) {
            EXPECT_EQ(lines[1], "bestmove " + pvOf(lines[0]));
            continue;
        }
        fellBack = true;
        EXPECT_TRUE(startsWith(lines[0], "info depth 1 seldepth 1 multipv 1 score cp "))
            << lines[0];
        EXPECT_EQ(pvOf(lines[0]), first);
        EXPECT_EQ(lines[1], "bestmove " + first);
    }
    EXPECT_TRUE(fellBack) << "the first walk always finished before the first poll";
}

TEST_F(SearchDriver, FallbackWithoutAnyMoveStillAnswers) {
    const char* noMoves[] = {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
                             "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"};
    for (const char* fen : noMoves) {
        SCOPED_TRACE(fen);
        const board::Board brd = ReadFEN(fen);
        Collector heard;
        auto rootMoves = std::make_unique<board::BoardList>();
        board::GetValidMoves(brd, *rootMoves);
        engine::AnswerWithFirstValidMove(*rootMoves, "go", heard.Listen(brd.toMove));
        EXPECT_EQ(heard.Lines(), std::vector<std::string>{"bestmove (none)"});
    }
}

TEST_F(SearchDriver, StopDuringTheThirdIterationRepeatsTheSecondLine) {
    const board::Board brd = ReadFEN(middlegame);
    StopSignal stop;
    Collector heard;
    Driver search(brd, Limits{.wtime = 600000, .btime = 600000}, heard, stop);
    ASSERT_TRUE(heard.WaitForLines("info depth 3 ", 1, patience));
    EXPECT_TRUE(search.Stop());
    ASSERT_TRUE(search.Finish());
    const auto lines = heard.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(startsWith(lines[0], "info depth 2 seldepth 6 ")) << lines[0];
    EXPECT_TRUE(startsWith(lines[1], "info depth 3 seldepth 7 ")) << lines[1];
    EXPECT_EQ(lines[2], lines[1]);
    EXPECT_EQ(lines[3], "bestmove " + pvOf(lines[1]));
}

TEST_F(SearchDriver, BudgetEndsTheSearch) {
    // A 32.5 ms budget (1 s left on the clock) and a 950 ms one (movetime 1000): the
    // answer comes, within generous bounds, and plays the last iteration's move.
    struct BudgetCase {
        float clock, movetime;
        std::chrono::milliseconds atMost;
    };
    for (const BudgetCase c : {BudgetCase{1000, 0, 5s}, BudgetCase{600000, 1000, 10s}}) {
        SCOPED_TRACE(c.movetime);
        const board::Board brd = ReadFEN(middlegame);
        StopSignal stop;
        Collector heard;
        const auto start = std::chrono::steady_clock::now();
        Driver search(brd, Limits{.wtime = c.clock, .btime = c.clock, .movetime = c.movetime},
                      heard, stop);
        ASSERT_TRUE(search.Finish(patience));
        EXPECT_LT(std::chrono::steady_clock::now() - start, c.atMost);
        const auto lines = heard.Lines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_TRUE(startsWith(lines[lines.size() - 2], "info depth ")) << lines[lines.size() - 2];
        EXPECT_EQ(lines.back(), "bestmove " + pvOf(lines[lines.size() - 2]));
    }
}

TEST_F(SearchDriver, DepthLimitedSearchDeepensToItsLimitWithoutShortcuts) {
    // A tool's untimed search goes straight to the deepening: no book, no single-move
    // answer, and no end on a mate, so every position is searched to the same depth.
    struct DepthCase {
        const char* name;
        const char* fen;
        int64_t maxDepth;
    };
    const DepthCase cases[] = {
        {"middlegame", middlegame, 3},
        {"book position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 2},
        {"single legal move", "7k/8/6K1/8/8/8/8/R7 b - - 0 1", 4},
        {"mate in one", mateInOne, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const board::Board brd = ReadFEN(c.fen);
        StopSignal stop;
        Collector heard;
        {
            Driver search(brd, Limits{.infinite = true, .maxDepth = c.maxDepth}, heard, stop);
            ASSERT_TRUE(search.Finish());
        }
        const auto iterations = heard.Iterations();
        ASSERT_EQ(iterations.size(), size_t(c.maxDepth - 1));
        for (size_t i = 0; i < iterations.size(); ++i) {
            EXPECT_EQ(iterations[i].baseDepth, int64_t(i) + 2);
            EXPECT_EQ(iterations[i].extendedDepth, int64_t(i) + 6);
        }
        EXPECT_EQ(heard.BestMoves(), std::vector<uint16_t>{iterations.back().bestMove});
    }
}

TEST_F(SearchDriver, InfiniteSearchRunsUntilStopEvenPastAMate) {
    // Without the puzzle mode a mate score does not end the search.
    const board::Board brd = ReadFEN(mateInOne);
    StopSignal stop;
    Collector heard;
    Driver search(brd, Limits{.infinite = true}, heard, stop);
    ASSERT_TRUE(heard.WaitForLines("info ", 3, patience));
    EXPECT_TRUE(search.Stop());
    ASSERT_TRUE(search.Finish());
    const auto lines = heard.Lines();
    ASSERT_GE(lines.size(), 4u);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_NE(lines[i].find(" score mate 1 "), std::string::npos);
        EXPECT_EQ(pvOf(lines[i]), "h8c8");
    }
    EXPECT_EQ(lines.back(), "bestmove h8c8");
    EXPECT_FALSE(stop.Request());
}

TEST_F(SearchDriver, PuzzleModeEndsAtTheFirstMateScore) {
    const board::Board brd = ReadFEN(mateInTwo);
    StopSignal stop;
    Collector heard;
    Driver search(brd, Limits{.infinite = true, .stopAtAnyMate = true}, heard, stop);
    ASSERT_TRUE(search.Finish());
    const auto lines = heard.Lines();
    ASSERT_GE(lines.size(), 2u);
    const std::string& last = lines[lines.size() - 2];
    EXPECT_NE(last.find(" score mate 2 "), std::string::npos) << last;
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].find(" score mate "), std::string::npos) << lines[i];
    }
    EXPECT_EQ(lines.back(), "bestmove d8g8");
}

TEST(StopSignal, IsHeardOnlyWhileASearchListens) {
    StopSignal stop;
    EXPECT_FALSE(stop.Request());  // no search yet: dropped
    stop.Listen();
    EXPECT_FALSE(stop.Requested());
    EXPECT_TRUE(stop.Request());
    EXPECT_TRUE(stop.Requested());
    EXPECT_TRUE(stop.Request());  // a second "stop" to the same search is taken too
    stop.Close();                 // the search has decided on its move
    EXPECT_FALSE(stop.Requested());
    EXPECT_FALSE(stop.Request());  // a "stop" after the answer is dropped...
    stop.Listen();
    EXPECT_FALSE(stop.Requested());  // ...and never reaches the next search
}

TEST(StopSignal, RequestFromTheCommandLoopReachesThePoll) {
    StopSignal stop;
    stop.Listen();
    std::thread loop([&stop] { stop.Request(); });
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!stop.Requested() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(1ms);
    }
    loop.join();
    EXPECT_TRUE(stop.Requested());
}

}  // namespace
