// The diagnostic printout of a board, character by character.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "board/eval.h"
#include "board/fen.h"
#include "board/hashing.h"
#include "board/movegenerator.h"
#include "board/printout.h"
#include "fixtures/boards.h"

namespace {

using board::Board;

// The printout is checked in two ways: in full for the starting position, and by single lines or a
// leading part for other boards. Only the full comparison has to reproduce the noisy evaluation,
// so it alone goes through evalLine and the fixed seed. The remaining tests look for lines that do
// not depend on the noise and leave the generator as it is.
constexpr uint64_t fixedSeed = 42;
constexpr const char* startFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

Board startBoard() { return fixtures::ReadFEN(startFEN); }

// The eval line carries noise: the printout is compared with the value drawn from the same seed.
std::string evalLine(const Board& b) {
    // The evaluation draws from the seeded generator, so the seed has to be set before the value
    // is computed.
    board::Seed(fixedSeed);
    char line[64];
    std::snprintf(line, sizeof line, "eval: %.1f\n", double(board::GetEvaluation(b)));
    // Computing the value has used up part of the random sequence. Seeding again rewinds it, so
    // that the next evaluation, the one inside ToString, draws the same noise.
    board::Seed(fixedSeed);
    return line;
}

TEST(Printout, NullBoard) { EXPECT_EQ(board::ToString(nullptr), "nil board\n"); }

TEST(Printout, StartingPositionExactly) {
    Board b = startBoard();
    std::string expected =
        "8  | r  n  b  q  k  b  n  r  \n"
        "7  | p  p  p  p  p  p  p  p  \n"
        "6  | .  .  .  .  .  .  .  .  \n"
        "5  | .  .  .  .  .  .  .  .  \n"
        "4  | .  .  .  .  .  .  .  .  \n"
        "3  | .  .  .  .  .  .  .  .  \n"
        "2  | P  P  P  P  P  P  P  P  \n"
        "1  | R  N  B  Q  K  B  N  R  \n"
        "   +-----------------------\n"
        "     a  b  c  d  e  f  g  h\n"
        "move number 1, white to move\n"
        "castle done: -, castle rights: WQS WKS BQS BKS \n"
        "en passant target square: -\n"
        "half-moves since capture or pawn move: 0\n"
        "last move: none\n";
    // This leaves the generator freshly seeded for ToString below. Anything that draws noise
    // between the two calls would make the eval lines differ.
    expected += evalLine(b);
    // The blank before the line break belongs to the format: a hash that matches the board ends
    // the line there, and one that does not is followed by WRONG.
    expected += "hash 0x5e627737e7465f82 \n";
    EXPECT_EQ(board::ToString(&b), expected);
}

// One edit to the starting board and the line it must produce. The edit is a plain function
// pointer, so the lambdas in the table cannot capture anything.
struct LineCase {
    const char* name;
    void (*change)(Board&);
    const char* line;  // a whole line of the printout, without its line break
};

// The edits set fields directly and need not add up to a legal position: e2e4 is also printed as a
// check with promotion, because the text in brackets comes from lastMoveKind alone. Ranks and
// files are zero-based, so rank 2 with file 4 prints as e3.
const LineCase lineCases[] = {
    {"both castled, no rights",
     [](Board& b) {
         b.castlingDone = board::WHITE_CASTLED | board::BLACK_CASTLED;
         b.castlingRights = 0;
     },
     "castle done: white black, castle rights: -"},
    {"White castled, two rights left",
     [](Board& b) {
         // Each right is printed with a blank after it, which is why these lines end in one while
         // the lone dash for no rights does not. The order is fixed: WQS, WKS, BQS, BKS.
         b.castlingDone = board::WHITE_CASTLED;
         b.castlingRights = board::WKS | board::BQS;
     },
     "castle done: white, castle rights: WKS BQS "},
    {"Black castled, one right left",
     [](Board& b) {
         b.castlingDone = board::BLACK_CASTLED;
         b.castlingRights = board::WQS;
     },
     "castle done: black, castle rights: WQS "},
    {"en-passant target", [](Board& b) { b.enPassantTargetRank = 2, b.enPassantTargetFile = 4; },
     "en passant target square: e3"},
    {"en-passant target in the corner",
     [](Board& b) { b.enPassantTargetRank = 7, b.enPassantTargetFile = 7; },
     "en passant target square: h8"},
    {"move number and Black to move",
     [](Board& b) {
         b.moveNumber = 123;
         b.toMove = board::BLACK;
     },
     "move number 123, black to move"},
    {"half-move clock", [](Board& b) { b.halfMoveClock = 37; },
     "half-moves since capture or pawn move: 37"},
    {"hash with leading zero digits, not matching", [](Board& b) { b.hash = 0xab; },
     "hash 0xab WRONG"},
    {"kind unknown", [](Board& b) { b.lastMove = 0x31C, b.lastMoveKind = 0; }, "last move: e2e4"},
    {"quiet", [](Board& b) { b.lastMove = 0x31C, b.lastMoveKind = 1; }, "last move: e2e4 (quiet)"},
    {"capture", [](Board& b) { b.lastMove = 0x31C, b.lastMoveKind = 2; },
     "last move: e2e4 (capture)"},
    {"promotion", [](Board& b) { b.lastMove = 0x1DBF, b.lastMoveKind = 3; },
     "last move: g7h8q (promotion)"},
    {"promotion with capture", [](Board& b) { b.lastMove = 0x4240, b.lastMoveKind = 4; },
     "last move: b2a1n (promotion with capture)"},
    {"check", [](Board& b) { b.lastMove = 0x31C, b.lastMoveKind = 5; }, "last move: e2e4 (check)"},
    {"check with capture", [](Board& b) { b.lastMove = 0x31C, b.lastMoveKind = 6; },
     "last move: e2e4 (check with capture)"},
    {"check with promotion", [](Board& b) { b.lastMove = 0x31C, b.lastMoveKind = 7; },
     "last move: e2e4 (check with promotion)"},
    {"check with promotion and capture", [](Board& b) { b.lastMove = 0x4240, b.lastMoveKind = 8; },
     "last move: b2a1n (check with promotion and capture)"},
};

TEST(Printout, StateLinesFollowTheBoard) {
    for (const LineCase& c : lineCases) {
        SCOPED_TRACE(c.name);
        // A new board for every case keeps one edit from showing up in the next.
        Board b = startBoard();
        c.change(b);
        const std::string text = board::ToString(&b);
        // The line breaks on both sides force a match of the whole line. Without the closing one,
        // "last move: e2e4" would also be found in "last move: e2e4 (quiet)", and the case of the
        // unknown kind would prove nothing.
        EXPECT_NE(text.find(std::string("\n") + c.line + "\n"), std::string::npos) << text;
    }
}

// Here the move generator fills in the state, not a hand-made edit. The target e3 is set although
// no black pawn stands where it could capture there, and the move number stays 1 until Black has
// moved.
TEST(Printout, BoardAfterADoublePawnStep) {
    Board start = startBoard();
    std::optional<Board> b = board::ApplyMove(start, "e2e4");
    ASSERT_TRUE(b);
    const std::string text = board::ToString(&*b);
    for (const char* line : {"4  | .  .  .  .  P  .  .  .  ", "2  | P  P  P  P  .  P  P  P  ",
                             "move number 1, black to move", "en passant target square: e3",
                             "last move: e2e4 (quiet)"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << text;
    }
}

TEST(Printout, DiagramShowsAnyPosition) {
    // The clock of 3, move number 17 and single castling right all differ from the starting
    // position, so values left at their defaults would show.
    board::FenResult r = board::FromFEN("4k3/8/8/8/8/8/8/4K2R w K - 3 17");
    ASSERT_TRUE(r.board) << r.error;
    const std::string text = board::ToString(&*r.board);
    const std::string expected =
        "8  | .  .  .  .  k  .  .  .  \n"
        "7  | .  .  .  .  .  .  .  .  \n"
        "6  | .  .  .  .  .  .  .  .  \n"
        "5  | .  .  .  .  .  .  .  .  \n"
        "4  | .  .  .  .  .  .  .  .  \n"
        "3  | .  .  .  .  .  .  .  .  \n"
        "2  | .  .  .  .  .  .  .  .  \n"
        "1  | .  .  .  .  K  .  .  R  \n"
        "   +-----------------------\n"
        "     a  b  c  d  e  f  g  h\n"
        "move number 17, white to move\n"
        "castle done: -, castle rights: WKS \n"
        "en passant target square: -\n"
        "half-moves since capture or pawn move: 3\n"
        "last move: none\n";
    // Only the part before the eval line is compared, since that line carries noise and no seed is
    // set here.
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // The stored hash of an unchanged board matches: the last line ends in a space.
    EXPECT_EQ(text.substr(text.size() - 2), " \n");
}

}  // namespace
