// kovra-bench: fixed-depth searches of the bench positions with fixed noise; the
// node total is the search's signature, the time its speed.
//
//   kovra-bench [DEPTH [EPD-FILE]]
//
// For each position: iterations of base depth 2 up to DEPTH over one set of
// caches, as the search driver runs them. A change that is not meant to change
// the search's behaviour leaves the signature as it was.
#include <cfloat>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "board/eval.h"
#include "board/fen.h"
#include "board/movegenerator.h"
#include "board/movetext.h"
#include "engine/abwalk.h"
#include "engine/searchstate.h"
#include "fixtures/epd.h"
#include "fixtures/startup.h"

namespace {

constexpr int64_t defaultDepth = 5;
constexpr int64_t firstBaseDepth = 2;
constexpr int64_t maxDepth = 30;
constexpr uint64_t benchSeed = 20250709;
constexpr std::string_view defaultEpd = KOVRA_BENCH_DATA_DIR "/bench.epd";

using Clock = std::chrono::steady_clock;

}  // namespace

int main(int argc, char** argv) {
    int64_t depth = defaultDepth;
    if (argc > 1) {
        const std::string_view arg = argv[1];
        auto [ptr, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), depth);
        if (ec != std::errc() || ptr != arg.data() + arg.size() || depth < firstBaseDepth ||
            depth > maxDepth) {
            std::fprintf(stderr, "usage: kovra-bench [DEPTH (%lld-%lld) [EPD-FILE]]\n",
                         static_cast<long long>(firstBaseDepth), static_cast<long long>(maxDepth));
            return 2;
        }
    }
    const std::string epd = argc > 2 ? argv[2] : std::string(defaultEpd);
    const std::vector<std::string> fens = fixtures::ReadEpdFens(epd);
    if (fens.empty()) {
        std::fprintf(stderr, "kovra-bench: no positions in %s\n", epd.c_str());
        return 2;
    }

    fixtures::FillStartUpTables(benchSeed);

    uint64_t totalNodes = 0;
    double totalSeconds = 0.0;
    for (size_t i = 0; i < fens.size(); ++i) {
        const board::FenResult read = board::FromFEN(fens[i]);
        if (!read.board) {
            std::fprintf(stderr, "kovra-bench: position %zu: %.*s\n", i + 1,
                         static_cast<int>(read.error.size()), read.error.data());
            return 2;
        }
        // Each position starts like a new search: fresh caches, the same noise.
        board::Seed(benchSeed);
        engine::ResetSearchState();
        engine::signalStop.store(false);
        uint64_t nodes = 0;
        uint16_t move = board::NaMInt;
        float value = 0.0f;
        const Clock::time_point start = Clock::now();
        for (int64_t base = firstBaseDepth; base <= depth; ++base) {
            // The root without a result queue: the walk returns the same count and value.
            const engine::WalkCount r = engine::abwalk(
                *read.board, 0, base, base + engine::extensionPlies, -FLT_MAX, FLT_MAX, nullptr);
            nodes += r.cnt;
            value = r.value;
            const uint16_t* best = engine::bestMoveCache.Find(read.board->hash);
            move = best != nullptr ? *best : board::NaMInt;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("position %2zu  depth %lld  nodes %12llu  time %8.3f s  best %-6s value %.0f\n",
                    i + 1, static_cast<long long>(depth), static_cast<unsigned long long>(nodes),
                    seconds, board::MoveToString(move).c_str(), double(value));
        std::fflush(stdout);
        totalNodes += nodes;
        totalSeconds += seconds;
    }
    std::printf("total  positions %zu  depth %lld  nodes %llu  time %.3f s  nodes/s %.0f\n",
                fens.size(), static_cast<long long>(depth),
                static_cast<unsigned long long>(totalNodes), totalSeconds,
                totalSeconds > 0.0 ? double(totalNodes) / totalSeconds : 0.0);
    std::printf("signature %llu\n", static_cast<unsigned long long>(totalNodes));
    return 0;
}
