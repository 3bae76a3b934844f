// The tree walk: draws, mates, leaves and extensions, node counting, the caches and the stop flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "board/eval.h"
#include "board/movegenerator.h"
#include "board/movetext.h"
#include "engine/search/abwalk.h"
#include "engine/uci/infoline.h"
#include "engine/search/score.h"
#include "engine/search/search.h"
#include "searchsupport.h"

namespace {

using board::NaMInt;
using engine::abwalk;
using searchtest::Game;
using searchtest::ReadFEN;
using searchtest::WalkRoot;

constexpr uint64_t seed = 20250709;

// Every walk starts as a new search does: a fresh search object (empty caches, no
// stop), fixed noise.
class TreeWalk : public ::testing::Test {
protected:
    void SetUp() override {
        search = std::make_unique<engine::Search>();
        board::Seed(seed);
    }
    std::unique_ptr<engine::Search> search;
};

struct RootCase {
    const char* name;
    const char* fen;
    float value;
};

TEST_F(TreeWalk, RootWithoutMovesToSearchReturnsNoMove) {
    const RootCase cases[] = {
        {"fifty-move rule", "8/8/4k3/8/8/3RK3/8/8 w - - 100 90", 0.0f},
        {"half-move clock past 100", "8/8/4k3/8/8/3RK3/8/8 b - - 117 90", 0.0f},
        {"White checkmated", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
         -100'000'000.0f},
        {"Black checkmated", "rnbqkbnr/ppppp2p/5p2/6pQ/3PP3/8/PPP2PPP/RNB1KBNR b KQkq - 1 3",
         100'000'000.0f},
        {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int64_t baseDepth : {2, 5}) {
            SetUp();
            const auto walk = WalkRoot(*search, ReadFEN(c.fen), baseDepth);
            EXPECT_EQ(walk.move, NaMInt);
            EXPECT_EQ(walk.value, c.value);
            EXPECT_EQ(walk.cnt, 1u);
        }
    }
}

TEST_F(TreeWalk, HalfMoveClockBelowHundredIsNotADraw) {
    const auto walk = WalkRoot(*search, ReadFEN("8/8/4k3/8/8/3RK3/8/8 w - - 99 90"), 2);
    EXPECT_NE(walk.move, NaMInt);
    EXPECT_GT(walk.cnt, 1u);
}

TEST_F(TreeWalk, ThirdOccurrenceThroughTheGameIsADraw) {
    const char* start = "4k3/8/8/8/8/8/8/R3K1N1 w - - 0 1";
    const std::vector<std::string> dance = {"g1f3", "e8d8", "f3g1", "d8e8"};
    std::vector<std::string> twice = dance;
    twice.insert(twice.end(), dance.begin(), dance.end());
    // The start position stands for the third time after the dance is done twice.
    Game third(start, twice);
    auto walk = WalkRoot(*search, third.Current(), 3);
    EXPECT_EQ(walk.move, NaMInt);
    EXPECT_EQ(walk.value, 0.0f);
    EXPECT_EQ(walk.cnt, 1u);
    // After the second occurrence only, White is still winning and plays on.
    SetUp();
    Game second(start, dance);
    walk = WalkRoot(*search, second.Current(), 3);
    EXPECT_NE(walk.move, NaMInt);
    EXPECT_GT(walk.value, 300.0f);
}

// A chain of boards made by hand: hashes and half-move clocks, root last.
struct ChainCase {
    const char* name;
    std::vector<uint64_t> hashes;
    std::vector<int> clocks;
    bool threefold;
};

TEST(Repetition, ComparesEverySecondPlyBackToTheLastIrreversibleMove) {
    const ChainCase cases[] = {
        {"third occurrence", {7, 1, 2, 3, 7, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, true},
        {"second occurrence only", {9, 9, 2, 3, 7, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, false},
        {"same hash with the other side to move",
         {1, 7, 2, 7, 3, 7, 5, 6, 7},
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         false},
        {"a capture or pawn move in between",
         {7, 1, 2, 3, 7, 4, 5, 6, 7},
         {0, 1, 2, 3, 4, 5, 0, 1, 2},
         false},
        {"repetitions right after an irreversible move",
         {1, 7, 2, 7, 3, 7},
         {9, 0, 1, 2, 3, 4},
         true},
        {"game starts from a FEN one ply back", {7, 2}, {0, 1}, false},
        {"no history", {7}, {0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<board::Board> chain(c.hashes.size());
        for (size_t i = 0; i < chain.size(); ++i) {
            chain[i] = ReadFEN("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
            chain[i].parent = i == 0 ? nullptr : &chain[i - 1];
            chain[i].hash = c.hashes[i];
            chain[i].halfMoveClock = uint8_t(c.clocks[i]);
        }
        EXPECT_EQ(engine::isThreeFold(chain.back()), c.threefold);
    }
}

struct MateCase {
    const char* fen;
    int64_t baseDepth;
    const char* move;
    float value;
};

TEST_F(TreeWalk, ShortestMateWins) {
    const MateCase cases[] = {
        // Mate in one: the mated node lies one ply down.
        {"7Q/1k6/8/2Q5/3K4/P7/8/8 w - - 3 71", 2, "h8c8", 99'000'000.0f},
        {"7Q/1k6/8/2Q5/3K4/P7/8/8 w - - 3 71", 4, "h8c8", 99'000'000.0f},
        {"8/8/3k4/3p4/6q1/4K3/8/q7 b - - 3 71", 3, "a1d4", -99'000'000.0f},
        // Mate in two: three plies, preferred to the longer mates seen at depth 4.
        {"1Q1Q4/8/8/7p/2P4P/2K4k/8/8 w - - 1 63", 4, "d8g8", 97'000'000.0f},
        {"8/8/3b1k2/3b4/4p1BK/8/8/5q2 b - - 1 60", 4, "f1f4", -97'000'000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fen << " depth " << c.baseDepth);
        SetUp();
        const auto walk = WalkRoot(*search, ReadFEN(c.fen), c.baseDepth);
        EXPECT_EQ(board::MoveToString(walk.move), c.move);
        EXPECT_EQ(walk.value, c.value);
    }
}

TEST_F(TreeWalk, CachesFullFromTheStartStillFindTheMate) {
    // Caches with room for a handful of entries fill in the first iterations and then
    // refuse every new position: the walk searches what it cannot look up, and still
    // finds the shortest mate.
    const MateCase cases[] = {
        {"4R3/8/3rN1p1/4k3/5R2/4P2P/5PPK/8 w - - 4 48", 4, "e6c7", 97'000'000.0f},
        {"4k3/8/8/5K2/2Q5/B7/8/8 w - - 3 123", 4, "c4c8", 97'000'000.0f},
        {"8/8/8/5kp1/8/4p3/4K3/2q5 b - - 3 82", 4, "c1d2", -97'000'000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        SetUp();
        search->tCache = engine::HashMap<engine::tCacheVal>(1024);  // 24 entries
        search->bestMoveCache = engine::HashMap<uint16_t>(64);      // 3 entries
        const board::Board root = ReadFEN(c.fen);
        engine::WalkResult walk;
        for (int64_t baseDepth = 2; baseDepth <= c.baseDepth; ++baseDepth) {
            walk = WalkRoot(*search, root, baseDepth);
        }
        EXPECT_EQ(board::MoveToString(walk.move), c.move);
        EXPECT_EQ(walk.value, c.value);
        // Both caches were full: the walk ran on refusals.
        EXPECT_EQ(search->tCache.Size(), 24u);
        EXPECT_EQ(search->bestMoveCache.Size(), 3u);
        EXPECT_FALSE(search->tCache.Put(~root.hash, engine::tCacheVal{0.0f, 0}));
    }
}

TEST_F(TreeWalk, TranspositionsKeepTheirDistanceToMate) {
    // Black mates in three (five plies). Positions of the mating net recur at
    // several depths over the iterations; one taken from the cache must keep its
    // own distance to mate, not that of the path that stored it.
    const board::Board root = ReadFEN("1r4k1/2b2p2/2Q2q1p/3B4/R4p2/1P4PP/7K/8 b - - 0 33");
    engine::WalkResult walk;
    for (int64_t baseDepth = 2; baseDepth <= 5; ++baseDepth) {
        walk = WalkRoot(*search, root, baseDepth);
        if (baseDepth < 5) {
            EXPECT_FALSE(engine::IsMateScore(walk.value));
        }
    }
    EXPECT_EQ(walk.value, -95'000'000.0f);
    EXPECT_EQ(board::MoveToString(walk.move), "f4g3");
}

TEST_F(TreeWalk, QuietLinesStopAtTheBaseDepthForcingLinesAtTheExtendedDepth) {
    // After Rxa8+ Black's king has two quiet moves, g7 and h7.
    const board::Board root = ReadFEN("r6k/8/8/8/8/8/8/R6K w - - 0 1");
    const std::optional<board::Board> capture = board::ApplyMove(root, "a1a8");
    const std::optional<board::Board> quiet = board::ApplyMove(root, "a1a2");
    ASSERT_TRUE(capture && quiet);
    ASSERT_EQ(capture->lastMoveKind, board::MOVETYPE_CHECK_WITH_CAPTURE);
    ASSERT_EQ(quiet->lastMoveKind, board::MOVETYPE_QUIET);

    // At the base depth a forcing move is expanded: its two replies are leaves.
    EXPECT_EQ(abwalk(*search, *capture, 2, 2, 6, -FLT_MAX, FLT_MAX).cnt, 2u);
    // Quiet, or at the extended depth: a leaf, worth its static evaluation.
    struct LeafCase {
        const board::Board& brd;
        int64_t depth;
    };
    for (const LeafCase& leaf : {LeafCase{*quiet, 2}, LeafCase{*quiet, 5}, LeafCase{*capture, 6}}) {
        SCOPED_TRACE(leaf.depth);
        board::Seed(seed);
        const float expected = board::GetEvaluation(leaf.brd);
        board::Seed(seed);
        const engine::WalkResult r = abwalk(*search, leaf.brd, leaf.depth, 2, 6, -FLT_MAX, FLT_MAX);
        EXPECT_EQ(r.cnt, 1u);
        EXPECT_EQ(r.value, expected);
    }
}

TEST_F(TreeWalk, RepeatedWalkTakesEveryRootSuccessorFromTheCache) {
    const board::Board root =
        ReadFEN("r1br2k1/pp3pb1/n1pp1npp/q7/2PN1B2/P1N3PP/1PQ1PPB1/R2R2K1 b - - 2 15");
    board::BoardList successors;
    board::GetValidMoves(root, successors);

    const auto first = WalkRoot(*search, root, 2);
    EXPECT_GT(first.cnt, uint64_t(successors.size()));
    // Depth 2 remembers the root's best move only, and the values of the root's
    // successors for two plies.
    EXPECT_EQ(search->bestMoveCache.Size(), 1u);
    ASSERT_NE(search->bestMoveCache.Find(root.hash), nullptr);
    EXPECT_EQ(*search->bestMoveCache.Find(root.hash), first.move);
    for (const board::Board& s : successors) {
        const engine::tCacheVal* entry = search->tCache.Find(s.hash);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->subTreeDepth, 2);
    }

    // The same iteration again: every root successor comes from the cache and
    // counts nothing, so the root counts 0 and keeps its value and move.
    const uint64_t hitsBefore = search->tCacheHit;
    const uint64_t missesBefore = search->tCacheMiss;
    const auto again = WalkRoot(*search, root, 2);
    EXPECT_EQ(again.cnt, 0u);
    EXPECT_EQ(again.value, first.value);
    EXPECT_EQ(again.move, first.move);
    EXPECT_EQ(search->tCacheHit - hitsBefore, uint64_t(successors.size()));
    EXPECT_EQ(search->tCacheMiss, missesBefore);

    // One ply deeper, the root's successors were computed too shallow: searched again.
    const auto deeper = WalkRoot(*search, root, 3);
    EXPECT_GT(deeper.cnt, first.cnt);
    EXPECT_GE(search->tCacheMiss - missesBefore, uint64_t(successors.size()));
}

TEST_F(TreeWalk, EqualValuesKeepTheFirstSearchedMove) {
    // Every move ends the game by the fifty-move rule, so all are worth 0 and the
    // best move is the first in the root's order: the highest ordering score for
    // White, evaluation plus the kind bonus (checks +200, quiet moves -25).
    const board::Board root = ReadFEN("8/8/4k3/8/8/3RK3/8/8 w - - 99 90");
    board::BoardList successors;
    board::GetValidMoves(root, successors);
    board::Seed(seed);
    std::vector<std::pair<float, uint16_t>> order;
    for (const board::Board& s : successors) {
        const bool check = s.lastMoveKind == board::MOVETYPE_CHECK;
        order.emplace_back(board::GetEvaluation(s) + (check ? 200.0f : -25.0f), s.lastMove);
    }
    std::sort(order.begin(), order.end(), std::greater<>());
    ASSERT_GT(order[0].first, order[1].first) << "the test needs a unique first move";

    board::Seed(seed);
    const auto walk = WalkRoot(*search, root, 2);
    EXPECT_EQ(walk.value, 0.0f);
    EXPECT_EQ(board::MoveToString(walk.move), board::MoveToString(order[0].second));
    EXPECT_EQ(walk.cnt, uint64_t(successors.size()));
}

TEST_F(TreeWalk, StopFlagEndsEveryCallAtOnce) {
    search->signalStop.store(true);
    const board::Board root = board::FromStartingPosition();
    const auto walk = WalkRoot(*search, root, 4);
    EXPECT_EQ(walk.move, NaMInt);  // a root stopped before it began has no move
    EXPECT_EQ(walk.cnt, 0u);
    EXPECT_EQ(walk.value, 0.0f);
    const board::Board drawn = ReadFEN("8/8/4k3/8/8/3RK3/8/8 w - - 100 90");
    const engine::WalkResult r = abwalk(*search, drawn, 3, 2, 6, -FLT_MAX, FLT_MAX);
    EXPECT_EQ(r.cnt, 0u);
    EXPECT_EQ(r.value, 0.0f);
    EXPECT_EQ(search->tCacheHit + search->tCacheMiss, 0u);
}

TEST_F(TreeWalk, FixedSeedGivesTheSameWalk) {
    const board::Board root =
        ReadFEN("2b2rk1/1p1qnpp1/1R1p1n1p/r1p1p2P/P1P5/B1NPP1P1/4QPB1/4R1K1 b - - 2 29");
    std::vector<engine::WalkResult> results;
    for (int run = 0; run < 2; ++run) {
        SetUp();
        for (int64_t baseDepth = 2; baseDepth <= 4; ++baseDepth) {
            const auto walk = WalkRoot(*search, root, baseDepth);
            results.push_back(walk);
        }
    }
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 2);
        EXPECT_EQ(results[i].cnt, results[i + 3].cnt);
        EXPECT_EQ(results[i].move, results[i + 3].move);
        EXPECT_EQ(results[i].value, results[i + 3].value);
    }
}

}  // namespace
