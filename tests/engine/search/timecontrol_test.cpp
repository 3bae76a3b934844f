// The time budget of a timed search and the estimate of the next iteration.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/search/timecontrol.h"

namespace {

using board::BLACK;
using board::WHITE;

// Runs tables of clocks and iteration durations through engine::MaxMoveTime and
// engine::NextIterationEstimate and compares the results with pinned numbers. Each budget row
// passes through limitsOf into an engine::Limits and comes back in milliseconds, while the
// estimate works in seconds. Rows are filled by position, so reordering the fields of a case
// struct silently changes what the tables mean. The last test brings both units together to decide
// whether another iteration still fits.
struct BudgetCase {
    const char* name;
    board::SideType toMove;
    float wtime, btime, winc, binc, movetime;
    float expected;
};

// Sets just the clocks, increments and move time; whatever else engine::Limits holds keeps its
// default, so it cannot differ between rows.
engine::Limits limitsOf(const BudgetCase& c) {
    engine::Limits limits;
    limits.wtime = c.wtime;
    limits.btime = c.btime;
    limits.winc = c.winc;
    limits.binc = c.binc;
    limits.movetime = c.movetime;
    return limits;
}

// With no move time the expected budget is (clock - 5000) / 20 + increment, held between 100 and
// 60000 ms: 300000 with 2000 gives 14750 + 2000 = 16750. A non-zero move time replaces the clocks
// and gives up a margin first, 50 ms of 1000 and 1000 ms of 30000, and then meets the same clamp.
TEST(TimeBudget, FollowsTheClocksAndTheClamp) {
    const float inf = std::numeric_limits<float>::infinity();
    const BudgetCase cases[] = {
        {"go without parameters", WHITE, 60000, 60000, 0, 0, 0, 2750},
        {"movetime 1000", WHITE, 60000, 60000, 0, 0, 1000, 950},
        {"movetime 30000", BLACK, 60000, 60000, 0, 0, 30000, 29000},
        {"movetime 100000 clamped", WHITE, 60000, 60000, 0, 0, 100000, 60000},
        {"White reads White's clock", WHITE, 300000, 1000, 2000, 0, 0, 16750},
        {"Black reads Black's clock", BLACK, 1000, 300000, 0, 2000, 0, 16750},
        {"huge clock clamped to the ceiling", BLACK, 0, 5e6f, 0, 0, 0, 60000},
        {"negative move time is a move time", WHITE, 60000, 60000, 0, 0, -50, 100},
        {"not a number lands on the floor", WHITE, std::nanf(""), 60000, 0, 0, 0, 100},
        {"infinite clock hits the ceiling", WHITE, inf, 60000, 0, 0, 0, 60000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::MaxMoveTime(c.toMove, limitsOf(c)).count(), c.expected);
    }
}

// The rows sit on both sides of each switch. A 1000 ms clock with 300 ms gives -200 + 300 = 100
// and stays; with 299 it gives 99, so the cap answers 1299 / 16 - 30 = 51.1875. 8000 with 4000
// gives 4150, over half the clock, hence 12000 / 16 - 30 = 720.
TEST(TimeBudget, NeverSpendsMoreThanAShortClockAffords) {
    // Where the floor would take over (clock and 20 increments under 7 s), or where the budget
    // would take more than half the clock, a sixteenth of clock plus increment, at most half the
    // clock, less 30 ms for answering, and never under 1 ms.
    const BudgetCase cases[] = {
        {"1 s without increment, below the floor", WHITE, 1000, 1000, 0, 0, 0, 32.5f},
        {"600 ms without increment", WHITE, 600, 60000, 0, 0, 0, 7.5f},
        {"Black's short clock caps Black's budget", BLACK, 60000, 600, 0, 0, 0, 7.5f},
        {"300 ms without increment: the least budget", WHITE, 300, 300, 0, 0, 0, 1},
        {"20 ms and 100 ms increments", WHITE, 20, 20, 100, 100, 0, 1},
        {"50 ms and 10 ms increments", WHITE, 50, 50, 10, 10, 0, 1},
        {"an empty clock", WHITE, 0, 0, 0, 0, 0, 1},
        {"a clock already overdrawn", BLACK, 60000, -40, 0, 0, 0, 1},
        {"800 ms and 10 ms increments", WHITE, 800, 800, 10, 10, 0, 20.625f},
        {"increment far above the clock: half the clock", WHITE, 100, 100, 2000, 2000, 0, 20},
        {"5 s with 10 s increments: not the whole increment", WHITE, 5000, 5000, 10000, 10000, 0,
         907.5f},
        {"a short clock does not cap a fixed move time", WHITE, 300, 300, 0, 0, 1000, 950},
        // Where the clock affords it, the budget is what it always was.
        {"2080 ms: the floor is just affordable", WHITE, 2080, 2080, 0, 0, 0, 100},
        {"5 s and 100 ms increments keep the floor", WHITE, 5000, 5000, 100, 100, 0, 100},
        {"8 s and 100 ms increments", BLACK, 8000, 8000, 100, 100, 0, 250},
        {"3 min and 2 s increments", WHITE, 180000, 180000, 2000, 2000, 0, 10750},
        {"10 s and 1 s increments", WHITE, 10000, 10000, 1000, 1000, 0, 1250},
        {"1 min and 2 s increments", BLACK, 60000, 60000, 2000, 2000, 0, 4750},
        {"5 min and 2 s increments", WHITE, 300000, 300000, 2000, 2000, 0, 16750},
        {"2 min left at 3 min and 2 s increments", WHITE, 120000, 120000, 2000, 2000, 0, 7750},
        {"at the 5 s reserve with 2 s increments", WHITE, 5000, 5000, 2000, 2000, 0, 2000},
        // Under the reserve too, where the increments bring the budget above the floor.
        {"3 s and 1 s increments", WHITE, 3000, 3000, 1000, 1000, 0, 900},
        {"4 s and 1.15 s increments", BLACK, 4000, 4000, 1150, 1150, 0, 1100},
        {"4 s and 300 ms increments", WHITE, 4000, 4000, 300, 300, 0, 250},
        {"1 s and 300 ms increments: just the floor", WHITE, 1000, 1000, 300, 300, 0, 100},
        {"1 s and 299 ms increments: the cap, under the floor", WHITE, 1000, 1000, 299, 299, 0,
         51.1875f},
        // A budget of half the clock would overdraw it before the increment arrives.
        {"8 s and 4 s increments", WHITE, 8000, 8000, 4000, 4000, 0, 720},
        {"2 s and 2 s increments", WHITE, 2000, 2000, 2000, 2000, 0, 220},
        {"15 min and 10 s increments", BLACK, 900000, 900000, 10000, 10000, 0, 54750},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact equality holds up here because the fractional results are whole sixteenths, which
        // a float stores without rounding.
        EXPECT_EQ(engine::MaxMoveTime(c.toMove, limitsOf(c)).count(), c.expected);
    }
}

// Durations are in seconds, oldest iteration first; an expected 0 means that no estimate can be
// made.
struct EstimateCase {
    const char* name;
    std::vector<float> durations;
    float expected;
};

// The next iteration is compared with those two, four and six back. The estimate is half of the
// latest of these times its growth: 0.03 after 0.01 gives 0.03 * 3 / 2 = 0.045. With six durations
// the smaller of two growth rates counts, 5 rather than 6, so 0.06 * 5 / 2 = 0.15.
TEST(IterationEstimate, UsesIterationsOfTheSameParity) {
    const EstimateCase cases[] = {
        {"six iterations: the smaller growth rate of the two",
         {0.002f, 0.004f, 0.01f, 0.03f, 0.06f, 0.2f},
         0.15f},
        {"never below the iteration two back",
         {0.002f, 0.004f, 0.01f, 0.03f, 0.011f, 0.2f},
         0.011f},
        {"four iterations", {0.01f, 0.01f, 0.03f, 0.02f}, 0.045f},
        {"four iterations without growth", {0.004f, 0.01f, 0.004f, 0.02f}, 0.0f},
        {"six iterations not rising fall back to four",
         {0.01f, 0.5f, 0.005f, 0.6f, 0.02f, 0.7f},
         0.04f},
        {"an iteration below 2 ms says nothing", {0.001f, 0.01f, 0.03f, 0.02f}, 0.0f},
        {"too few iterations", {0.1f, 0.2f, 0.4f}, 0.0f},
        {"none at all", {}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The range constructor builds each Seconds explicitly from a float, which a plain copy of
        // the vector could not do.
        const std::vector<engine::Seconds> durations(c.durations.begin(), c.durations.end());
        EXPECT_FLOAT_EQ(engine::NextIterationEstimate(durations).count(), c.expected);
    }
}

TEST(IterationEstimate, EndsTheSearchInTheWorkedExample) {
    // 130 ms of a 250 ms budget used: the next iteration (at least 150 ms) would overrun.
    using engine::Milliseconds;
    using engine::Seconds;
    const Seconds estimate =
        engine::NextIterationEstimate({Seconds{0.002f}, Seconds{0.004f}, Seconds{0.01f},
                                       Seconds{0.03f}, Seconds{0.06f}, Seconds{0.2f}});
    // The estimate is 150 ms, so the last moment to start is 250 - 150 = 100 ms, and 130 is past
    // it.
    EXPECT_GT(Milliseconds{130}, Milliseconds{250} - estimate);
    // The opposite side: at 90 ms the same estimate still fits, so the search would go on.
    EXPECT_LT(Milliseconds{90}, Milliseconds{250} - estimate);
}

}  // namespace
