// What a search's caller says and hears: the limits it asks for, the iterations reported back
// and the listener that hears them. The search, the UCI printer and the quick answers share them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ratio>

namespace engine {

// Durations as the search works them out and reports them.
using Seconds = std::chrono::duration<float>;
using Milliseconds = std::chrono::duration<float, std::milli>;

// What a search is asked for. Clock values in milliseconds, as a "go" line gives them.
struct Limits {
    float wtime = 60000;
    float btime = 60000;
    float winc = 0;
    float binc = 0;
    float movetime = 0;  // a fixed time for this move; 0 for none
    // No clock, no book and no single-move shortcut: deepen until "stop" (or one of the two
    // rules below).
    bool infinite = false;
    bool stopAtAnyMate = false;  // the checkmate puzzle: any mate score ends the search
    int64_t maxDepth = 0;        // for tools: the last base depth to search; 0 for none
};

// What the search reports after an iteration. A move played without a search (book,
// single legal move, no iteration completed) is reported as depth 1 with one node,
// valued by the static evaluation of the board it makes, and not `searched`.
struct Iteration {
    int64_t baseDepth;
    int64_t extendedDepth;
    float eval;  // White's point of view
    uint64_t nodes;
    Seconds duration;
    uint16_t bestMove;
    bool searched;
};

// How a search talks back. Called on the search's own thread, never per node.
struct Listener {
    // After every iteration: the one just completed, or the last completed one again
    // when an iteration was abandoned.
    std::function<void(const Iteration&)> onIteration;
    // Exactly once per search, last: the move to play (NaMInt when there is none).
    std::function<void(uint16_t move)> onBestMove;

    // The search calls these: a listener may leave either one unset.
    void Report(const Iteration& iteration) const {
        if (onIteration) onIteration(iteration);
    }
    void Answer(uint16_t move) const {
        if (onBestMove) onBestMove(move);
    }
};

}  // namespace engine
