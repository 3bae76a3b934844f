// The time budget of a timed search and the estimate of the next iteration's duration.
#include "engine/search/timecontrol.h"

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
// The budget above leaves at least the reserve on the clock once the increment is credited. But
// the increment arrives only after the move, so the budget is kept as it is only while it is at
// least the floor and takes at most half of the clock: then a late answer still finds time on
// the clock. Elsewhere (where the floor would take over, because clock and increments hold less
// than the reserve and 20 floors, or an increment larger than the clock can lend) a move may
// cost at most what the clock affords: a
// sixteenth of the clock plus the increment, and never more than half of the clock. From that
// the engine's own overhead is taken off (the poll that notices the budget is spent, thread
// start-up, writing "bestmove", the GUI's pipe: 5 to 15 ms a move on a loaded machine, at worst
// 50), so a whole move stays within the share and each leaves at least 15/16 of clock plus
// increment. Without an increment the clock shrinks by a sixteenth a move down to 16 times the
// margin, then by the overhead alone; with a small one it settles near 15 increments.
constexpr float affordableShare = 1.0f / 16.0f;
constexpr float clockShareMax = 0.5f;
constexpr float answerOverheadMS = 30.0f;
// The driver looks at the clock as it starts the walk and then only after its 2 ms poll, so a
// budget under that costs no more than none, and gives a quick first iteration the chance to
// answer instead of the first legal move.
constexpr float minAffordableMS = 1.0f;
// Iterations shorter than this (in seconds) say more about the clock than about the tree.
constexpr float minTimedDuration = 0.002f;
// Iteration n+2 takes at least half of what the recent growth rate predicts.
constexpr float growthDamping = 0.5f;

// Written as two tests rather than std::clamp so that a NaN budget lands on the floor.
float clampBudget(float budget) {
    if (!(budget >= minBudgetMS)) budget = minBudgetMS;
    if (budget > maxBudgetMS) budget = maxBudgetMS;
    return budget;
}

// The budget's arithmetic, in milliseconds as the "go" line gives the clock.
float maxMoveTimeMS(board::SideType toMove, const Limits& limits) {
    const float movetime = limits.movetime;
    if (movetime != 0.0f) {
        // The GUI's explicit request: the clock does not cap it.
        return clampBudget(movetime -
                           std::min(moveTimeMarginShare * movetime, moveTimeMarginMaxMS));
    }
    const float clock = toMove == board::WHITE ? limits.wtime : limits.btime;
    const float increment = toMove == board::WHITE ? limits.winc : limits.binc;
    const float share = (clock + movesToGo * increment - clockReserveMS) / movesToGo;
    const float budget = clampBudget(share);
    if (share >= minBudgetMS && budget + answerOverheadMS <= clockShareMax * clock) return budget;
    // A NaN share leaves the budget alone: an unusable clock is the floor's to absorb.
    float affordable = affordableShare * (clock + increment);
    if (!(affordable <= clockShareMax * clock)) affordable = clockShareMax * clock;
    affordable -= answerOverheadMS;
    if (affordable < budget) return std::max(affordable, minAffordableMS);
    return budget;
}

}  // namespace

Milliseconds MaxMoveTime(board::SideType toMove, const Limits& limits) {
    return Milliseconds{maxMoveTimeMS(toMove, limits)};
}

Seconds NextIterationEstimate(const std::vector<Seconds>& durations) {
    // The next iteration has the parity of entry n-2, so compare with entries n-2,
    // n-4 and n-6: odd and even depths grow at different rates.
    const size_t n = durations.size();
    auto d = [&](size_t back) { return durations[n - back].count(); };
    if (n >= 6 && d(6) >= minTimedDuration && d(4) >= minTimedDuration &&
        d(2) >= minTimedDuration && d(2) >= d(4) && d(4) >= d(6)) {
        const float ratio1 = d(2) / d(4);
        const float ratio2 = d(4) / d(6);
        return Seconds{std::max(d(2), growthDamping * d(2) * std::min(ratio1, ratio2))};
    }
    if (n >= 4 && d(4) >= minTimedDuration && d(2) >= minTimedDuration && d(2) > d(4)) {
        const float ratio = d(2) / d(4);
        return Seconds{std::max(d(2), growthDamping * d(2) * ratio)};
    }
    return Seconds{0};
}

}  // namespace engine
