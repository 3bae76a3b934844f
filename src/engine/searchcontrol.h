// "go" and "stop": the command loop's side of a running search.
#pragma once

#include <span>
#include <string>
#include <thread>

#include "engine/compute.h"
#include "engine/position.h"

namespace engine {

// What a "go" line asks for; clock values in milliseconds.
struct GoParameters {
    bool infinite = false;
    float wtime = 60000;
    float btime = 60000;
    float winc = 0;
    float binc = 0;
    float movetime = 0;
};

// Reads a "go" line; `words` starts with the word "go".
GoParameters parseGoParameters(std::span<const std::string> words);

// A finite number in the float range written as an optional sign and a decimal
// (or exponent) number, or nothing. "nan" and "inf" are refused: a budget built
// from them could never run out.
std::optional<float> readClockValue(std::string_view text);

// Owns the one search that may run at a time and the command queue to it.
class SearchControl {
public:
    SearchControl();
    ~SearchControl();  // as Quit()
    SearchControl(const SearchControl&) = delete;
    SearchControl& operator=(const SearchControl&) = delete;

    // Starts a search of the game's current board. A search still running is
    // stopped first and has printed its "bestmove" before the new one starts, so
    // every "go" gets its own answer and two searches never share the caches.
    void Go(const GameHandle& game, const GoParameters& params);

    // Hands "stop" to the running search; dropped when none takes it.
    void Stop();

    // The GUI is gone or said "quit": no more lines reach it, and a running
    // search is stopped and waited for, so nothing runs when the process ends.
    void Quit();

private:
    void finishRunning();

    CommandQueue cc;
    std::thread driver;
};

}  // namespace engine
