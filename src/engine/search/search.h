// One search: the state its iterations share and the driver that deepens under a clock.
#pragma once

#include "board/board.h"
#include "engine/search/searchtypes.h"
#include "engine/search/stopsignal.h"
#include "engine/search/walkstate.h"
#include "engine/search/workerthread.h"

namespace engine {

// The walk's state together with the driver that runs the iterations over it.
class Search : public WalkState {
public:
    // Answers one "go" on the caller's thread, each iteration's walk on `worker`: the book or a
    // single legal move when the clock applies, otherwise iterative deepening until the limits,
    // `stop`, a mate or a missing move end it. Reports through `listener` and closes `stop` before
    // its move. `brd` and its parent chain must stay alive and unchanged until it returns. One Run
    // per object.
    void Run(const board::Board& brd, const Limits& limits, const Listener& listener,
             StopSignal* stop = nullptr);

    // Runs each iteration's walk; idle whenever the driver is not waiting for a walk.
    WorkerThread worker;
};

}  // namespace engine
