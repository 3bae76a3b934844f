// Starting, stopping and ending the search task that serves a "go".
#include "engine/uci/searchcontrol.h"

#include <charconv>
#include <cmath>

#include "board/movetext.h"
#include "engine/uci/infoline.h"
#include "engine/uci/output.h"
#include "engine/uci/platform.h"

namespace engine {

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

Limits parseGoParameters(std::span<const std::string> words) {
    Limits params;
    if (words.size() > 1 && words[1] == "infinite") {
        params.infinite = true;
        return params;
    }
    // Key and value come in pairs; an unknown key takes its value with it, and a
    // key without a value is ignored. "searchmoves" is followed by a list of moves, not one
    // value: the moves are passed over (the search does not restrict itself to them), so that
    // the clock after them is read.
    size_t i = 1;
    while (i + 1 < words.size()) {
        const std::string& key = words[i];
        if (key == "searchmoves") {
            ++i;
            while (i < words.size() && board::IsMoveText(words[i])) ++i;
            continue;
        }
        float* target = key == "wtime"      ? &params.wtime
                        : key == "btime"    ? &params.btime
                        : key == "winc"     ? &params.winc
                        : key == "binc"     ? &params.binc
                        : key == "movetime" ? &params.movetime
                                            : nullptr;
        if (target) {
            if (auto value = readClockValue(words[i + 1])) *target = *value;
        }
        i += 2;
    }
    return params;
}

SearchControl::~SearchControl() { Quit(); }

void SearchControl::finishRunning() {
    if (!driver.joinable()) return;
    // A search still polling sees the request within one poll period; one that has
    // decided drops it and is about to end.
    stop.Request();
    driver.join();
}

void SearchControl::Go(const GameHandle& game, const Limits& limits) {
    finishRunning();
    stop.Listen();
    // The task holds the game, so the boards it searches (and their parents) live
    // until it ends, whatever "position" commands arrive meanwhile. Each search has
    // its own state, made here and gone when it has answered.
    driver = std::thread([this, game, limits] {
        const board::Board& brd = game->Current();
        Search search;
        search.Run(brd, limits, UciPrinter(brd.toMove, PrintAndLog), &stop);
    });
}

void SearchControl::Stop() { stop.Request(); }

void SearchControl::Quit() {
    // Stopping the search makes it answer; nobody is listening any more.
    SilenceOutput(true);
    finishRunning();
    SilenceOutput(false);
}

}  // namespace engine
