// Move text both ways, and ApplyMove on any text: StringToMove accepts exactly the
// long-algebraic texts MoveToString writes, and ApplyMove gives a generated
// successor or nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "board/eval.h"
#include "board/fen.h"
#include "board/movegenerator.h"
#include "board/movetext.h"
#include "invariants.h"

namespace {

// Positions where most kinds of move are legal: castling both ways, en passant,
// promotions with and without capture, checks.
constexpr std::array<std::string_view, 4> positions = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
    "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1",
};

std::array<board::Board, positions.size()> boards;

bool wellFormed(std::string_view text) {
    if (text.size() != 4 && text.size() != 5) return false;
    auto within = [](char c, char lo, char hi) { return c >= lo && c <= hi; };
    if (!within(text[0], 'a', 'h') || !within(text[1], '1', '8') || !within(text[2], 'a', 'h') ||
        !within(text[3], '1', '8'))
        return false;
    return text.size() == 4 || std::string_view("qrbn").find(text[4]) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    board::Seed(1);
    for (size_t i = 0; i < positions.size(); ++i) boards[i] = *board::FromFEN(positions[i]).board;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Text to code: NaMInt exactly for what is not a move's text, and the code writes
    // back as the text.
    const uint16_t code = board::StringToMove(text);
    if (wellFormed(text)) {
        fuzzcheck::Expect(code != board::NaMInt && (code & 0x8000) == 0, "a move text refused");
        fuzzcheck::Expect(board::MoveToString(code) == text, "a move text does not round-trip");
    } else {
        fuzzcheck::Expect(code == board::NaMInt, "a malformed move text accepted");
    }

    // Code to text: every code with bit 15 clear and a promotion field of 0 to 4 round-trips.
    if (size >= 2) {
        const uint16_t raw = uint16_t(data[0] | (data[1] << 8)) & 0x7FFF;
        if ((raw >> 12) <= 4) {
            const std::string written = board::MoveToString(raw);
            fuzzcheck::Expect(board::StringToMove(written) == raw,
                              "a move code does not round-trip");
        }
    }

    // Any text against a few positions: a refusal, or the generated successor with that move.
    for (const board::Board& brd : boards) {
        const std::optional<board::Board> next = board::ApplyMove(brd, text);
        if (!next) continue;
        fuzzcheck::Expect(next->lastMove == code, "ApplyMove made another move than the text");
        fuzzcheck::Expect(next->parent == &brd, "ApplyMove's board does not point at its parent");
        board::BoardList successors;
        board::GetValidMoves(brd, successors);
        bool found = false;
        for (const board::Board& s : successors) found = found || s == *next;
        fuzzcheck::Expect(found, "ApplyMove gave a board the generator does not make");
    }
    return 0;
}
