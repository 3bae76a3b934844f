// The command line: arbitrary argument lists (one argument per line of the input)
// through the entry's mode selection. Modes that would run long are skipped: the
// checkmate puzzle on a readable FEN searches without end, and perft deeper than
// two plies takes too long per input. What runs must print the banner and then
// exactly the answer its arguments call for; perft's counts must match the move
// generator's successor lists.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/eval.h"
#include "board/fen.h"
#include "board/movegenerator.h"
#include "capture.h"
#include "entry/modes.h"
#include "fixtures/identity.h"
#include "invariants.h"

namespace {

using fuzzcheck::Expect;

constexpr int MAX_FUZZED_PERFT_DEPTH = 2;
const std::string BANNER = fixtures::Banner + "\n";

// A depth as the perft mode reads it: optional sign, then digits only. Values far
// out of range saturate, which keeps them out of range.
std::optional<long> depthOf(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value > 1000 ? value : value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// Positions per ply below `brd`, from the successor lists.
void countPlies(const board::Board& brd, int ply, int maxDepth, std::vector<uint64_t>& counts) {
    if (ply == maxDepth) return;
    board::BoardList next;
    board::GetValidMoves(brd, next);
    counts[size_t(ply) + 1] += uint64_t(next.size());
    for (const board::Board& b : next) countPlies(b, ply + 1, maxDepth, counts);
}

// What perft must print for a readable FEN and a valid depth, up to the timing line.
std::string perftLines(const board::Board& brd, int depth, bool vh) {
    std::vector<uint64_t> counts(size_t(depth) + 1, 0);
    counts[0] = 1;
    countPlies(brd, 0, depth, counts);
    std::string text = std::string("testing PERFT") +
                       (vh ? " and verifying incrementally computed hashes" : "") + "\n";
    uint64_t total = 0;
    for (int i = 0; i <= depth; ++i) {
        text += "test perft: PERFT(" + std::to_string(i) +
                ") = " + std::to_string(counts[size_t(i)]) + "\n";
        total += counts[size_t(i)];
    }
    return text + "test perft: traversed " + std::to_string(total) + " nodes in ";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    board::Seed(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // 1. One argument per line; an argument ends at a NUL byte, as a C string does.
    std::vector<std::string> words;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (true) {
        const size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        words.emplace_back(line.substr(0, line.find('\0')));
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    const std::vector<std::string_view> args(words.begin(), words.end());

    // 2. The answer the arguments call for, and the runs too long to make.
    std::string expected;
    bool prefixOnly = false;  // perft's timing line ends with a clock reading
    const bool version = args.size() == 1 && (args[0] == "-v" || args[0] == "--version");
    const bool perft =
        (args.size() == 4 || args.size() == 5) && args[0] == "perft" && args[1] == "fen";
    const bool checkmate = args.size() == 3 && args[0] == "checkmate" && args[1] == "fen";
    if (version) {
        expected = fixtures::NameText + " built with ";
        prefixOnly = true;
    } else if (perft) {
        const auto depth = depthOf(args[3]);
        const board::FenResult read = board::FromFEN(args[2]);
        if (!depth || *depth < 0 || *depth > 20) {
            expected = BANNER + "invalid depth (expected int between 0 and 20)\n";
        } else if (args.size() == 5 && args[4] != "-vh") {
            expected = BANNER + "invalid flag (expected is none or '-vh')\n";
        } else if (!read.board) {
            expected = BANNER + "testing PERFT" +
                       (args.size() == 5 ? " and verifying incrementally computed hashes" : "") +
                       "\n" + std::string(read.error);
        } else if (*depth > MAX_FUZZED_PERFT_DEPTH) {
            return -1;  // a real walk, too long for one input; keep it out of the corpus
        } else {
            expected = BANNER + perftLines(*read.board, int(*depth), args.size() == 5);
            prefixOnly = true;
        }
    } else if (checkmate) {
        const board::FenResult read = board::FromFEN(args[2]);
        if (read.board) return -1;  // a search that ends only at a mate
        expected = BANNER + "invalid fen (" + std::string(read.error) + ")\n";
    } else if (args.empty()) {
        return -1;  // the UCI mode reads standard input; uci_fuzz covers it
    } else {
        expected = BANNER + "cannot understand args\n";
    }

    // 3. Run the selected mode and compare what it printed.
    std::string out;
    {
        fuzzcheck::StdoutCapture capture;
        entry::RunSelectedMode(args);
        out = capture.Text();
    }
    if (prefixOnly)
        Expect(out.compare(0, expected.size(), expected) == 0, "the mode printed another answer");
    else
        Expect(out == expected, "the mode printed another answer");
    return 0;
}
