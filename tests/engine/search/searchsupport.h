// Helpers for the search tests: boards from text, a root walk, a collector.
#pragma once

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "board/eval.h"
#include "board/fen.h"
#include "board/movegenerator.h"
#include "engine/search/abwalk.h"
#include "engine/uci/infoline.h"
#include "engine/search/search.h"
#include "fixtures/boards.h"

namespace searchtest {

using namespace std::chrono_literals;

// The noise, seeded once before any test runs, with a fixed seed where the entry takes the clock.
inline const bool noiseSeeded = (board::Seed(1), true);

using fixtures::ReadFEN;

// A game: the FEN's board and one board per move played, linked through `parent`.
// A deque never moves what it holds, so the links stay valid as it grows.
struct Game {
    std::deque<board::Board> boards;
    Game(std::string_view fen, const std::vector<std::string>& moves) {
        boards.push_back(ReadFEN(fen));
        for (const auto& m : moves) {
            std::optional<board::Board> next = board::ApplyMove(boards.back(), m);
            if (!next) {
                ADD_FAILURE() << "illegal move " << m;
                break;
            }
            boards.push_back(*next);
        }
    }
    const board::Board& Current() const { return boards.back(); }
};

// A walk from the root at `baseDepth`, as each iteration of the driver runs it.
inline engine::WalkResult WalkRoot(engine::WalkState& search, const board::Board& brd,
                                   int64_t baseDepth) {
    return engine::abwalk(search, brd, 0, baseDepth, baseDepth + engine::extensionPlies, -FLT_MAX,
                          FLT_MAX);
}

// Hears a search as its caller does: the reports, and the lines the UCI printer
// makes of them, collected in memory. Safe to read while the search runs.
class Collector {
public:
    // The listener to hand to a search of a position with `toMove` to move.
    engine::Listener Listen(board::SideType toMove) {
        engine::Listener printer = engine::UciPrinter(toMove, [this](std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
        engine::Listener listener;
        listener.onIteration = [this, printer](const engine::Iteration& it) {
            {
                std::lock_guard lock(mutex_);
                iterations_.push_back(it);
            }
            printer.onIteration(it);
        };
        listener.onBestMove = [this, printer](uint16_t move) {
            {
                std::lock_guard lock(mutex_);
                bestMoves_.push_back(move);
            }
            printer.onBestMove(move);
        };
        return listener;
    }
    std::vector<engine::Iteration> Iterations() {
        std::lock_guard lock(mutex_);
        return iterations_;
    }
    std::vector<uint16_t> BestMoves() {
        std::lock_guard lock(mutex_);
        return bestMoves_;
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Waits until `count` lines starting with `prefix` have been heard.
    bool WaitForLines(std::string_view prefix, size_t count, std::chrono::milliseconds patience) {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < until) {
            size_t seen = 0;
            for (const auto& l : Lines()) seen += l.starts_with(prefix) ? 1 : 0;
            if (seen >= count) return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

private:
    std::mutex mutex_;
    std::vector<engine::Iteration> iterations_;
    std::vector<uint16_t> bestMoves_;
    std::vector<std::string> lines_;
};

}  // namespace searchtest
