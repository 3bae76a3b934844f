// The time budget of a timed search and the estimate of the next iteration.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/timecontrol.h"

namespace {

using board::BLACK;
using board::WHITE;

// Checks the move budget and the next-iteration estimate through functions that take and return
// plain floats. Budgets are in milliseconds and estimates in seconds, so the last test has to
// convert by hand. Table rows are filled by position and depend on the field order of the case
// structs.
struct BudgetCase {
    const char* name;
    board::SideType toMove;
    float wtime, btime, winc, binc, movetime;
    float expected;
};

// The clock of the side to move gives (clock - 5000) / 20 + increment, so 60000 yields 2750. A
// clock of 1000 yields -200, which the 100 ms floor replaces.
TEST(TimeBudget, FollowsTheClocksAndTheClamp) {
    const float inf = std::numeric_limits<float>::infinity();
    const BudgetCase cases[] = {
        {"go without parameters", WHITE, 60000, 60000, 0, 0, 0, 2750},
        {"movetime 1000", WHITE, 60000, 60000, 0, 0, 1000, 950},
        {"movetime 30000", BLACK, 60000, 60000, 0, 0, 30000, 29000},
        {"movetime 100000 clamped", WHITE, 60000, 60000, 0, 0, 100000, 60000},
        {"clocks nearly out clamped to the floor", WHITE, 1000, 1000, 0, 0, 0, 100},
        {"White reads White's clock", WHITE, 300000, 1000, 2000, 0, 0, 16750},
        {"Black reads Black's clock", BLACK, 1000, 300000, 0, 2000, 0, 16750},
        {"huge clock clamped to the ceiling", BLACK, 0, 5e6f, 0, 0, 0, 60000},
        {"negative move time is a move time", WHITE, 60000, 60000, 0, 0, -50, 100},
        {"not a number lands on the floor", WHITE, std::nanf(""), 60000, 0, 0, 0, 100},
        {"infinite clock hits the ceiling", WHITE, inf, 60000, 0, 0, 0, 60000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Five neighbouring float arguments: swapping two of them would still compile, and the
        // rows with unequal clocks are there to show it.
        EXPECT_EQ(engine::MaxMoveTimeMS(c.toMove, c.wtime, c.btime, c.winc, c.binc, c.movetime),
                  c.expected);
    }
}

struct EstimateCase {
    const char* name;
    std::vector<float> durations;
    float expected;
};

// A history that does not rise over six iterations is judged on the last four: 0.005 to 0.02 grows
// by 4, giving 0.02 * 4 / 2 = 0.04. Where the halved product falls under the iteration two back,
// that duration is the answer, as with 0.011.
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
        // Ratios of decimal fractions round in float, so the comparison allows a few units in the
        // last place.
        EXPECT_FLOAT_EQ(engine::NextIterationEstimate(c.durations), c.expected);
    }
}

TEST(IterationEstimate, EndsTheSearchInTheWorkedExample) {
    // 130 ms of a 250 ms budget used: the next iteration (at least 150 ms) would overrun.
    const float estimate =
        engine::NextIterationEstimate({0.002f, 0.004f, 0.01f, 0.03f, 0.06f, 0.2f});
    // Scaling by 1000 turns the 0.15 s estimate into 150 ms, leaving 100 ms as the limit between
    // stopping and going on.
    EXPECT_GT(130.0f, 250.0f - 1000.0f * estimate);
    EXPECT_LT(90.0f, 250.0f - 1000.0f * estimate);
}

}  // namespace
