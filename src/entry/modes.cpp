// The command-line modes: the argument checks, the reading of their FEN and every
// line they print. Kept apart from the entry so that the argument handling can be
// driven with any argument list, not only a process's.
#include "entry/modes.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "board/decimal.h"
#include "board/fen.h"
#include "board/perft.h"
#include "engine/uci/id.h"
#include "engine/uci/protocol.h"
#include "engine/uci/puzzle.h"

namespace entry {

namespace {

constexpr int64_t MAX_PERFT_DEPTH = 20;

// Counts the tree of `fen` and prints a line per ply and the total with its speed.
// The time includes reading the FEN and printing the per-ply lines.
void TestPosition(std::string_view fen, int maxDepth, bool vh) {
    const auto start = std::chrono::steady_clock::now();
    const board::FenResult read = board::FromFEN(fen);
    if (!read.board) {
        std::printf("%.*s", static_cast<int>(read.error.size()), read.error.data());
        return;
    }
    const std::vector<uint64_t> perPly = board::perft(*read.board, maxDepth, vh);
    uint64_t total = 0;
    for (size_t i = 0; i < perPly.size(); ++i) {
        std::printf("test perft: PERFT(%zu) = %llu\n", i,
                    static_cast<unsigned long long>(perPly[i]));
        total += perPly[i];
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("test perft: traversed %llu nodes in %.3f s (%.0f nodes/s)\n",
                static_cast<unsigned long long>(total), seconds, double(total) / seconds);
}

// The words after "perft" "fen": the FEN, the depth and an optional "-vh".
void perftMode(std::span<const std::string_view> args) {
    // 1. The depth is checked before the flag, so a line with both wrong names the depth.
    const auto depth = args.size() >= 2 ? board::readDecimal(args[1]) : std::nullopt;
    if (!depth || *depth < 0 || *depth > MAX_PERFT_DEPTH) {
        std::printf("invalid depth (expected int between 0 and 20)\n");
        return;
    }
    // 2. A fifth word must be the flag itself, nothing longer or shorter.
    const bool vh = args.size() == 3;
    if (vh && args[2] != "-vh") {
        std::printf("invalid flag (expected is none or '-vh')\n");
        return;
    }
    std::printf("testing PERFT%s\n", vh ? " and verifying incrementally computed hashes" : "");
    TestPosition(args[0], int(*depth), vh);
}

// Deepens on the position until a mate score turns up; an unreadable FEN gets a message.
void checkmateMode(std::string_view fen) {
    const board::FenResult read = board::FromFEN(fen);
    if (!read.board) {
        std::printf("invalid fen (%.*s)\n", static_cast<int>(read.error.size()), read.error.data());
        return;
    }
    engine::CheckmatePuzzle(*read.board);
}

}  // namespace

std::string GetKOVRABanner() { return engine::GetKOVRAName() + " by " + engine::GetKOVRAAuthor(); }

void RunSelectedMode(std::span<const std::string_view> args) {
    // 1. The version query prints the detailed name alone.
    if (args.size() == 1 && (args[0] == "-v" || args[0] == "--version")) {
        std::printf("%s\n", engine::GetKOVRADetailedName().c_str());
        return;
    }

    std::printf("%s\n", GetKOVRABanner().c_str());
    std::fflush(stdout);

    // 2. Dispatch: words are matched exactly and the counts are exact.
    if (args.empty()) {
        engine::Parse();
        std::printf("bye\n");
    } else if ((args.size() == 4 || args.size() == 5) && args[0] == "perft" && args[1] == "fen") {
        perftMode(args.subspan(2));
    } else if (args.size() == 3 && args[0] == "checkmate" && args[1] == "fen") {
        checkmateMode(args[2]);
    } else {
        std::printf("cannot understand args\n");
    }
    std::fflush(stdout);
}

}  // namespace entry
