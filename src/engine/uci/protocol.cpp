// The UCI command loop: one line at a time, dispatched word by word.
#include "engine/uci/protocol.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/decimal.h"
#include "engine/uci/id.h"
#include "engine/uci/output.h"
#include "engine/uci/platform.h"
#include "engine/uci/position.h"
#include "engine/uci/searchcontrol.h"
#include "engine/uci/ucilines.h"
#include "kovralog/log.h"

namespace engine {

namespace {

constexpr std::string_view OPTION_LINE = "option name Dummy type spin default 4 min 1 max 64";
constexpr int64_t DUMMY_MIN = 1;
constexpr int64_t DUMMY_MAX = 64;

using Words = std::span<const std::string>;

void answerUci() {
    PrintAndLog("id name " + GetKOVRAName());
    PrintAndLog("id author " + GetKOVRAAuthor());
    PrintAndLog("");
    PrintAndLog(OPTION_LINE);
    PrintAndLog("uciok");
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The one option, "Dummy", is accepted within its range and changes nothing.
void checkSetOption(Words words) {
    const std::optional<int64_t> value =
        words.size() >= 5 ? board::readDecimal(words[4]) : std::nullopt;
    const bool accepted = value && words[1] == "name" && equalsIgnoringCase(words[2], "Dummy") &&
                          words[3] == "value" && *value >= DUMMY_MIN && *value <= DUMMY_MAX;
    if (!accepted && kovralog::enableDebugLog) kovralog::DebugLog("could not parse setoption line");
}

enum class Outcome { CONTINUE, QUIT };

struct Loop {
    GameHandle game = startingGame();
    SearchControl search;

    // Handles the line from its first command on; words before it are dropped.
    Outcome dispatch(Words words) {
        for (size_t i = 0; i < words.size(); ++i) {
            Words command = words.subspan(i);
            const std::string& word = command[0];
            if (word == "uci") {
                answerUci();
            } else if (word == "isready") {
                PrintAndLog("readyok");
            } else if (word == "ucinewgame" || word == "register") {
                // Nothing to reset: each search makes its own value and best-move caches, and
                // the evaluations it takes over from the last depend on the board alone.
            } else if (word == "setoption") {
                checkSetOption(command);
            } else if (word == "position") {
                game = setUpPosition(command, game);
            } else if (word == "go") {
                search.Go(game, parseGoParameters(command));
            } else if (word == "stop") {
                search.Stop();
            } else if (word == "quit") {
                return Outcome::QUIT;
            } else {
                if (kovralog::enableDebugLog)
                    kovralog::DebugLog("popping unknown token '" + word + "'\n");
                continue;
            }
            return Outcome::CONTINUE;  // the rest of the line belongs to the command
        }
        return Outcome::CONTINUE;
    }
};

}  // namespace

void Parse() { Parse(CommandInput()); }

void Parse(std::FILE* in) {
    Loop loop;
    while (std::optional<std::string> raw = readCommandLine(in)) {
        std::string line = cleanCommandLine(*raw);
        if (line.empty()) continue;
        if (kovralog::enableDebugLog) kovralog::DebugLog("UCI IN:  " + line);
        if (loop.dispatch(splitWords(line)) == Outcome::QUIT) break;
    }
    loop.search.Quit();
}

}  // namespace engine
