// The search's cache of evaluations gives what the evaluation gives, noise and all.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/eval.h"
#include "board/movegenerator.h"
#include "engine/search/evalcache.h"
#include "fixtures/boards.h"
#include "fixtures/epd.h"

namespace {

// The bits of every evaluation of `boards` in order, from a fixed noise sequence: through a cache
// when `cached`, else straight from the evaluation.
std::vector<uint32_t> evaluations(const std::vector<board::Board>& boards, bool cached) {
    board::Seed(5);
    auto cache = std::make_unique<engine::EvalCache>();
    std::vector<uint32_t> bits;
    for (const board::Board& b : boards)
        bits.push_back(
            std::bit_cast<uint32_t>(cached ? cache->Evaluate(b) : board::GetEvaluation(b)));
    return bits;
}

// The successors of every bench position; none when the file cannot be read.
std::vector<board::Board> benchSuccessors() {
    auto successors = std::make_unique<board::BoardList>();  // 66 KB: kept off the stack
    std::vector<board::Board> boards;
    for (const std::string& fen : fixtures::ReadEpdFens(KOVRA_TEST_DATA_DIR "/bench.epd")) {
        board::GetValidMoves(fixtures::ReadFEN(fen), *successors);
        for (const board::Board& s : *successors) boards.push_back(s);
    }
    return boards;
}

TEST(EvalCache, RepeatsAroundBenchPositionsGiveTheEvaluationsBits) {
    // Each successor, then all of them again as the next iteration would meet them.
    const std::vector<board::Board> once = benchSuccessors();
    ASSERT_FALSE(once.empty());
    std::vector<board::Board> boards = once;
    boards.insert(boards.end(), once.begin(), once.end());
    EXPECT_EQ(evaluations(boards, true), evaluations(boards, false));
}

// Boards the hash alone cannot tell apart, two boards that share a slot, and bare kings, which
// draw no noise.
TEST(EvalCache, TellsApartWhatTheHashDoesNot) {
    const board::Board b =
        fixtures::ReadFEN("r3k2r/ppp2ppp/2n5/3qp3/8/2N5/PP3P2/R2Q1RK1 w kq - 0 8");
    board::Board later = b, checked = b, castled = b;
    later.moveNumber = 31;
    checked.lastMoveKind = board::MOVETYPE_CHECK;
    castled.castlingDone = board::WHITE_CASTLED;
    // Another position in the same slot: its hash differs from b's only above the slot bits.
    board::Board sameSlot =
        fixtures::ReadFEN("r3k2r/ppp2ppp/8/3qp3/8/2N5/PP3P2/R2Q1RK1 w kq - 0 8");
    sameSlot.hash = b.hash ^ (uint64_t(1) << 40);
    for (const board::Board& variant : {later, checked, castled, sameSlot})
        ASSERT_NE(board::GetNoiselessEvaluation(variant).value,
                  board::GetNoiselessEvaluation(b).value);

    const board::Board bareKings = fixtures::ReadFEN("8/8/4k3/8/8/3K4/8/8 w - - 0 60");
    const std::vector<board::Board> boards = {b, later,    b, checked,   b,         castled,
                                              b, sameSlot, b, bareKings, bareKings, b};
    EXPECT_EQ(evaluations(boards, true), evaluations(boards, false));
}

// Two searches side by side each hold a table of their own: sharing one, their evaluations
// would race (ThreadSanitizer fails this test then) and could read each other's half-written
// slots. Each value is its board's evaluation within the noise, whatever the other thread draws.
TEST(EvalCache, SearchesSideBySideHoldTablesOfTheirOwn) {
    const std::vector<board::Board> boards = benchSuccessors();
    ASSERT_FALSE(boards.empty());
    std::vector<float> noiseless;
    for (const board::Board& b : boards)
        noiseless.push_back(board::GetNoiselessEvaluation(b).value);
    int outside[2] = {0, 0};
    std::vector<std::thread> searches;
    for (int t = 0; t < 2; ++t) {
        searches.emplace_back([&, t] {
            engine::EvalCache cache;
            for (int pass = 0; pass < 3; ++pass) {
                for (size_t i = 0; i < boards.size(); ++i) {
                    const float noise = cache.Evaluate(boards[i]) - noiseless[i];
                    if (!(noise >= -3.01f && noise <= 3.01f)) ++outside[t];
                }
            }
        });
    }
    for (std::thread& t : searches) t.join();
    EXPECT_EQ(outside[0] + outside[1], 0);
}

// The cache knows a board by its hash, move number, check and castling done: the evaluation
// must read nothing else of the board, or the cache would hand one board's value to another.
TEST(EvalCache, EvaluationReadsNothingTheKeyLeavesOut) {
    const std::vector<std::string> fens = fixtures::ReadEpdFens(KOVRA_TEST_DATA_DIR "/bench.epd");
    ASSERT_FALSE(fens.empty());
    const board::Board other = fixtures::ReadFEN(fens.front());
    for (const std::string& fen : fens) {
        const board::Board b = fixtures::ReadFEN(fen);
        const board::NoiselessEvaluation e = board::GetNoiselessEvaluation(b);
        board::Board v = b;
        v.halfMoveClock = uint8_t(b.halfMoveClock + 37);
        v.lastMove = uint16_t(b.lastMove ^ 0x0fff);
        v.parent = &other;
        v.moveOrderScore = 1234.5f;
        // Another kind of last move that gives check exactly when b's did.
        const bool check = b.lastMoveKind >= board::MOVETYPE_CHECK;
        v.lastMoveKind =
            check ? (b.lastMoveKind == board::MOVETYPE_CHECK ? board::MOVETYPE_CHECK_WITH_CAPTURE
                                                             : board::MOVETYPE_CHECK)
                  : (b.lastMoveKind == board::MOVETYPE_CAPTURE ? board::MOVETYPE_QUIET
                                                               : board::MOVETYPE_CAPTURE);
        const board::NoiselessEvaluation ev = board::GetNoiselessEvaluation(v);
        EXPECT_EQ(std::bit_cast<uint32_t>(ev.value), std::bit_cast<uint32_t>(e.value)) << fen;
        EXPECT_EQ(ev.drawsNoise, e.drawsNoise) << fen;
    }
}

}  // namespace
