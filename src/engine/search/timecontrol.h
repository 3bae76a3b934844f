// The time budget of a timed search and the estimate of the next iteration's duration.
#pragma once

#include <vector>

#include "board/board.h"
#include "engine/search/searchtypes.h"

namespace engine {

// The budget for the side to move: a share of its clock plus its
// increments, or the fixed move time less a safety margin; always within the clamp. Where
// that budget would overdraw the clock (where the floor would take over, or where it takes more
// than half the clock: an increment larger than the clock can lend before it arrives) it is
// capped, below the clamp's floor if need be and down to 1 ms, by what the clock affords; a
// fixed move time is not.
Milliseconds MaxMoveTime(board::SideType toMove, const Limits& limits);

// A lower bound for the duration of the iteration after the last one in `durations`
// (oldest first), from the growth of earlier iterations of the same parity; 0 when
// there is too little to go on.
Seconds NextIterationEstimate(const std::vector<Seconds>& durations);

}  // namespace engine
