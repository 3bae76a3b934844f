// kovra-bench: fixed-depth searches of the bench positions with fixed noise; the
// node total is the search's signature, the time its speed.
//
//   kovra-bench [DEPTH [EPD-FILE]]
//
// For each position: the search driver itself, untimed and limited to DEPTH, so
// iterations of base depth 2 up to DEPTH over one search's caches. A change that
// is not meant to change the search's behaviour leaves the signature as it was.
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
#include "engine/search/search.h"
#include "fixtures/epd.h"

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

    board::Seed(benchSeed);

    uint64_t totalNodes = 0;
    double totalSeconds = 0.0;
    for (size_t i = 0; i < fens.size(); ++i) {
        const board::FenResult read = board::FromFEN(fens[i]);
        if (!read.board) {
            std::fprintf(stderr, "kovra-bench: position %zu: %.*s\n", i + 1,
                         static_cast<int>(read.error.size()), read.error.data());
            return 2;
        }
        // Each position is a new search with the same noise. An untimed search has no
        // book and no shortcut: every position is searched, whatever its moves.
        board::Seed(benchSeed);
        uint64_t nodes = 0;
        uint16_t move = board::NaMInt;
        float value = 0.0f;
        engine::Listener collector;
        collector.onIteration = [&](const engine::Iteration& it) {
            nodes += it.nodes;
            value = it.eval;
        };
        collector.onBestMove = [&](uint16_t best) { move = best; };
        const Clock::time_point start = Clock::now();
        engine::Search search;
        search.Run(*read.board, engine::Limits{.infinite = true, .maxDepth = depth}, collector);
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
