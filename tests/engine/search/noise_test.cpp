// The evaluation's noise drawn by the search and the command loop at the same time.
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "board/eval.h"
#include "board/evalinternal.h"
#include "board/fen.h"

namespace {

TEST(EvaluationNoise, ConcurrentDrawsLoseNoStepAndStayInRange) {
    board::FenResult start =
        board::FromFEN("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    ASSERT_TRUE(start.board);
    constexpr uint64_t seed = 99;
    constexpr int perThread = 20000;

    // 1. The value a fresh sequence gives after every draw of both threads.
    board::Seed(seed);
    for (int i = 0; i < 2 * perThread; ++i) board::rndNext();
    const float next = board::rndNext();

    // 2. Both threads evaluate at once; each draw claims its own step of the sequence.
    board::Seed(seed);
    std::vector<int> outOfRange(2, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                float v = board::GetEvaluation(*start.board);
                if (v < -3 || v >= 3) ++outOfRange[size_t(t)];
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(outOfRange[0] + outOfRange[1], 0);
    EXPECT_EQ(board::rndNext(), next);
}

}  // namespace
