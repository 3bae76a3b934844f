// "go" and "stop": the command loop's side of a running search.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "engine/uci/position.h"
#include "engine/search/search.h"
#include "engine/search/stopsignal.h"

namespace engine {

// Reads what a "go" line asks for; `words` starts with the word "go". A bare "go"
// gets the defaults of Limits.
Limits parseGoParameters(std::span<const std::string> words);

// A finite number in the float range written as an optional sign and a decimal
// (or exponent) number, or nothing. "nan" and "inf" are refused: a budget built
// from them could never run out.
std::optional<float> readClockValue(std::string_view text);

// Owns the one search that may run at a time and the stop signal to it.
class SearchControl {
public:
    SearchControl() = default;
    ~SearchControl();  // as Quit()
    SearchControl(const SearchControl&) = delete;
    SearchControl& operator=(const SearchControl&) = delete;

    // Starts a search of the game's current board. A search still running is
    // stopped first and has printed its "bestmove" before the new one starts, so
    // every "go" gets its own answer and two searches never share the caches.
    void Go(const GameHandle& game, const Limits& limits);

    // Asks the running search to stop; dropped when none listens.
    void Stop();

    // The GUI is gone or said "quit": no more lines reach it, and a running
    // search is stopped and waited for, so nothing runs when the process ends.
    void Quit();

private:
    void finishRunning();

    StopSignal stop;
    std::thread driver;
};

}  // namespace engine
