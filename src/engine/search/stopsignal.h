// "stop" from the command loop to the search that serves the last "go".
#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

// The search listens from its "go" until it has decided on its move; a request
// outside that time is dropped, so it can never stop a later search. The driver
// only polls it, and the command loop never waits on it.
class StopSignal {
public:
    // A new search listens; requests made before are forgotten. Called by whoever
    // starts the search, before it starts, so a "stop" right after "go" is heard.
    void Listen() { state.store(State::listening); }

    // The search has decided: later requests are dropped.
    void Close() { state.store(State::closed); }

    // Asks the listening search to stop; false when none listens (dropped).
    bool Request() {
        State expected = State::listening;
        return state.compare_exchange_strong(expected, State::requested) ||
               expected == State::requested;
    }

    // Whether a stop has been asked for since the search began to listen.
    bool Requested() const { return state.load() == State::requested; }

private:
    enum class State : uint8_t { closed, listening, requested };
    std::atomic<State> state{State::closed};
};

}  // namespace engine
