// The time budget of a timed search and the estimate of the next iteration's duration.
#include "engine/timecontrol.h"

#include <algorithm>

namespace engine {

namespace {

// The clock is spread over this many moves, keeping a reserve back for the GUI's overhead.
constexpr float movesToGo = 20.0f;
constexpr float clockReserveMS = 5000.0f;
// A fixed move time keeps 5 % back, but never more than a second.
constexpr float moveTimeMarginShare = 0.05f;
constexpr float moveTimeMarginMaxMS = 1000.0f;
constexpr float minBudgetMS = 100.0f;
constexpr float maxBudgetMS = 60000.0f;
// Iterations shorter than this say more about the clock than about the tree.
constexpr float minTimedDuration = 0.002f;
// Iteration n+2 takes at least half of what the recent growth rate predicts.
constexpr float growthDamping = 0.5f;

}  // namespace

float MaxMoveTimeMS(board::SideType toMove, float wtime, float btime, float winc, float binc,
                    float movetime) {
    float budget;
    if (movetime != 0.0f) {
        budget = movetime - std::min(moveTimeMarginShare * movetime, moveTimeMarginMaxMS);
    } else if (toMove == board::WHITE) {
        budget = (wtime + movesToGo * winc - clockReserveMS) / movesToGo;
    } else {
        budget = (btime + movesToGo * binc - clockReserveMS) / movesToGo;
    }
    // Written as two tests rather than std::clamp so that a NaN budget lands on the floor.
    if (!(budget >= minBudgetMS)) budget = minBudgetMS;
    if (budget > maxBudgetMS) budget = maxBudgetMS;
    return budget;
}

float NextIterationEstimate(const std::vector<float>& durations) {
    // The next iteration has the parity of entry n-2, so compare with entries n-2,
    // n-4 and n-6: odd and even depths grow at different rates.
    const size_t n = durations.size();
    auto d = [&](size_t back) { return durations[n - back]; };
    if (n >= 6 && d(6) >= minTimedDuration && d(4) >= minTimedDuration &&
        d(2) >= minTimedDuration && d(2) >= d(4) && d(4) >= d(6)) {
        const float ratio1 = d(2) / d(4);
        const float ratio2 = d(4) / d(6);
        return std::max(d(2), growthDamping * d(2) * std::min(ratio1, ratio2));
    }
    if (n >= 4 && d(4) >= minTimedDuration && d(2) >= minTimedDuration && d(2) > d(4)) {
        const float ratio = d(2) / d(4);
        return std::max(d(2), growthDamping * d(2) * ratio);
    }
    return 0.0f;
}

}  // namespace engine
