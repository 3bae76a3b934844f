// A UCI conversation with the engine binary, the way a GUI holds it, for the
// black-box tests of this folder. Every wait has a deadline.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "board/eval.h"
#include "board/movegenerator.h"
#include "fixtures/identity.h"
#include "support/process.h"

namespace ucitest {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The noise, seeded once before any test runs, with a fixed seed where the entry takes the clock.
inline const bool noiseSeeded = (board::Seed(1), true);

inline const std::string BANNER = fixtures::Banner;

inline const std::string START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A middle-game position that no book knows and that has many moves.
inline const std::string KIWIPETE =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

class Session {
public:
    explicit Session(const std::string& binary = KOVRA_BINARY) : process_(binary, {}) {
        auto first = process_.ReadLine(10s);
        EXPECT_EQ(first.value_or("<nothing>"), BANNER);
    }

    // Every conversation ends with "quit" and a clean exit: a sanitizer build
    // reports a race or a memory fault through the exit status.
    ~Session() {
        process_.SendLine("quit");
        EXPECT_EQ(process_.Wait(10s), std::optional<int>(0)) << "the engine did not end cleanly";
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void Send(const std::string& line) { EXPECT_TRUE(process_.SendLine(line)) << line; }

    // The lines up to and including the next "bestmove"; nothing on timeout.
    std::optional<std::vector<std::string>> AwaitBestMove(std::chrono::milliseconds timeout) {
        std::vector<std::string> seen;
        if (!process_.ReadUntil("bestmove", timeout, &seen)) return std::nullopt;
        return seen;
    }

    // The move of the next "bestmove" line, or "<timeout>".
    std::string BestMove(std::chrono::milliseconds timeout = 30s) {
        auto lines = AwaitBestMove(timeout);
        if (!lines) return "<timeout>";
        return lines->back().substr(std::string("bestmove ").size());
    }

    // Sends "isready" and returns the lines before "readyok", or nothing on timeout.
    std::optional<std::vector<std::string>> Sync(std::chrono::milliseconds timeout = 10s) {
        Send("isready");
        std::vector<std::string> seen;
        if (!process_.ReadUntil("readyok", timeout, &seen)) return std::nullopt;
        seen.pop_back();
        return seen;
    }

    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout) {
        return process_.ReadLine(timeout);
    }

    testsupport::Process& Process() { return process_; }

private:
    testsupport::Process process_;
};

// An emulated build (Wine, qemu-user) runs the engine several times slower than the native
// one: the bounds on how soon it answers are multiplied by this.
#ifdef KOVRA_CROSS_BUILD
inline constexpr double EMULATION_SLACK = 4;
#else
inline constexpr double EMULATION_SLACK = 1;
#endif

inline double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace ucitest
