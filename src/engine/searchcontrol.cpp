// Starting, stopping and ending the search task that serves a "go".
#include "engine/searchcontrol.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/output.h"
#include "engine/platform.h"

namespace engine {

namespace {

constexpr std::string_view STOP = "stop";

}  // namespace

std::optional<float> readClockValue(std::string_view text) {
    // from_chars takes no leading '+', so skip one by hand (but not "+-1").
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-') || text.starts_with('+')) return std::nullopt;
    }
    float value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = FloatFromChars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

GoParameters parseGoParameters(std::span<const std::string> words) {
    GoParameters params;
    if (words.size() > 1 && words[1] == "infinite") {
        params.infinite = true;
        return params;
    }
    // Key and value come in pairs; an unknown key takes its value with it, and a
    // key without a value is ignored.
    for (size_t i = 1; i + 1 < words.size(); i += 2) {
        const std::string& key = words[i];
        float* target = key == "wtime"      ? &params.wtime
                        : key == "btime"    ? &params.btime
                        : key == "winc"     ? &params.winc
                        : key == "binc"     ? &params.binc
                        : key == "movetime" ? &params.movetime
                                            : nullptr;
        if (!target) continue;
        if (auto value = readClockValue(words[i + 1])) *target = *value;
    }
    return params;
}

SearchControl::SearchControl() {
    // No search yet: a "stop" must not wait for a receiver.
    cc.Close();
}

SearchControl::~SearchControl() { Quit(); }

void SearchControl::finishRunning() {
    if (!driver.joinable()) return;
    // A search that has already left its poll has closed the queue, so this
    // returns at once; one still polling takes "stop" within one poll period.
    cc.Send(std::string(STOP));
    driver.join();
}

void SearchControl::Go(const GameHandle& game, const GoParameters& params) {
    finishRunning();
    cc.Open();
    // The task holds the game, so the boards it searches (and their parents) live
    // until it ends, whatever "position" commands arrive meanwhile.
    driver = std::thread([this, game, params] {
        const board::Board& brd = game->Current();
        if (params.infinite) {
            InfiniteSearch(cc, brd, false);
        } else {
            Search(cc, brd, params.wtime, params.btime, params.winc, params.binc, params.movetime);
        }
        // The search no longer listens: a late "stop" must not wait for it.
        cc.Close();
    });
}

void SearchControl::Stop() {
    if (driver.joinable()) cc.Send(std::string(STOP));
}

void SearchControl::Quit() {
    // Stopping the search makes it answer; nobody is listening any more.
    SilenceOutput(true);
    finishRunning();
    SilenceOutput(false);
}

}  // namespace engine
