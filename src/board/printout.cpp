// The diagnostic printout of a board: diagram, state fields, evaluation and a hash check.
#include <array>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>

#include "board/eval.h"
#include "board/hashing.h"
#include "board/movetext.h"
#include "board/printout.h"

namespace board {

namespace {

// Indexed by the move kind.
constexpr std::array<std::string_view, 9> moveKindLabels = {
    "",
    " (quiet)",
    " (capture)",
    " (promotion)",
    " (promotion with capture)",
    " (check)",
    " (check with capture)",
    " (check with promotion)",
    " (check with promotion and capture)",
};

template <typename... Args>
void appendf(std::string& out, const char* format, Args... args) {
    char buf[96];
    int n = std::snprintf(buf, sizeof buf, format, args...);
    if (n > 0) out.append(buf, size_t(n) < sizeof buf ? size_t(n) : sizeof buf - 1);
}

}  // namespace

std::string ToString(const Board* brd) {
    if (brd == nullptr) return "nil board\n";
    const Board& b = *brd;
    std::string s;
    s.reserve(640);

    // 1. The diagram, rank 8 on top; every square is its letter and two spaces.
    for (int rank = 7; rank >= 0; --rank) {
        appendf(s, "%d  | ", rank + 1);
        for (int file = 0; file < 8; ++file) {
            uint8_t piece = b.grid[rank][file];
            s += piece == 0 ? '.' : char(piece);
            s += "  ";
        }
        s += '\n';
    }
    s += "   +-----------------------\n";
    s += "     a  b  c  d  e  f  g  h\n";

    // 2. The state fields.
    appendf(s, "move number %d, ", int(b.moveNumber));
    s += b.toMove == WHITE ? "white to move\n" : "black to move\n";
    s += "castle done:";
    if (b.castlingDone == 0) s += " -";
    if (b.castlingDone & WHITE_CASTLED) s += " white";
    if (b.castlingDone & BLACK_CASTLED) s += " black";
    s += ", castle rights: ";
    if (b.castlingRights == 0) s += "-";
    if (b.castlingRights & WQS) s += "WQS ";
    if (b.castlingRights & WKS) s += "WKS ";
    if (b.castlingRights & BQS) s += "BQS ";
    if (b.castlingRights & BKS) s += "BKS ";
    s += '\n';
    s += "en passant target square: ";
    if (b.enPassantTargetRank == -1 && b.enPassantTargetFile == -1)
        s += "-\n";
    else
        appendf(s, "%c%c\n", 'a' + b.enPassantTargetFile, '1' + b.enPassantTargetRank);
    appendf(s, "half-moves since capture or pawn move: %d\n", int(b.halfMoveClock));

    // 3. The last move and its kind.
    s += "last move: ";
    s += b.lastMove == NaMInt ? std::string("none") : MoveToString(b.lastMove);
    if (b.lastMoveKind < moveKindLabels.size()) s += moveKindLabels[b.lastMoveKind];
    s += '\n';

    // 4. The evaluation and whether the stored hash still matches the position.
    appendf(s, "eval: %.1f\n", double(GetEvaluation(b)));
    appendf(s, "hash 0x%" PRIx64 " %s\n", b.hash, ComputeHash(b) == b.hash ? "" : "WRONG");
    return s;
}

}  // namespace board
