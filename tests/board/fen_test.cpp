// The FEN reader: every rule, and which error wins when several things are wrong.
#include <gtest/gtest.h>

#include <string_view>

#include "board/fen.h"
#include "board/hashing.h"

namespace {

using board::FEN_INVALID_POSITION;
using board::FEN_PARSE_ERROR;

// Feeds texts to FromFEN and checks the error it reports, then the fields of the boards it
// accepts, and last the ready-made starting position. A refused text must yield an error and no
// board, an accepted one a board and no error, so one expectation per row serves both checks. Rows
// with two mistakes pin the order of the tests: a second king is reported before a bad side
// letter, and a wrong check before a bad castling field.
constexpr std::string_view accepted = "";

struct FenCase {
    std::string_view fen;
    std::string_view error;  // empty when the text is accepted
};

// Limits come in pairs, the last accepted value beside the first refused: 16 men and 17, half-move
// clock 255 and 256, move number 65535 and 65536. The king counts among the men, so 8 + 7 knights
// and a king make 16. The en-passant field needs only a file letter and a rank digit, so a1 passes
// although no pawn can be taken there. Castling letters may stand out of their usual order, as in
// qkQK, but a repeated letter is refused, and so is a dash next to a letter.
constexpr FenCase fenCases[] = {
    // Fields and their separators.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", accepted},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0", FEN_PARSE_ERROR},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 1", FEN_PARSE_ERROR},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -  0 1", FEN_PARSE_ERROR},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ", FEN_PARSE_ERROR},
    {" rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", FEN_PARSE_ERROR},
    {"", FEN_PARSE_ERROR},
    {"4k3/8/8/8/8/8/8/4K3 w  - 0 1", accepted},  // empty castling field
    // Placement.
    {"4k3/8/8/8/8/8/8/4K3R w - - 0 1", FEN_PARSE_ERROR},   // nine squares on rank 1
    {"4k3/8/8/8/8/8/8/4K2R1 w - - 0 1", FEN_PARSE_ERROR},  // nine squares, digit last
    {"4k3/8/8/8/8/8/8/4K2/ w - - 0 1", FEN_PARSE_ERROR},   // seven squares then "/"
    {"4k3/8/8/8/8/8/4K3 w - - 0 1", FEN_PARSE_ERROR},      // seven ranks
    {"4k3/8/8/8/8/8/8/4K3/ w - - 0 1", FEN_PARSE_ERROR},   // trailing "/"
    {"4k3/8/8/8/8/8/8/4K3/8 w - - 0 1", FEN_PARSE_ERROR},  // nine ranks
    {"4k3/8/8/8/8/8/8/4K2 w - - 0 1", FEN_PARSE_ERROR},    // short last rank
    {"4k3/9/8/8/8/8/8/4K3 w - - 0 1", FEN_PARSE_ERROR},    // digit 9
    {"4k3/08/8/8/8/8/8/4K3 w - - 0 1", FEN_PARSE_ERROR},   // digit 0
    {"4k3/8/8/8/8/8/8/4K2X w - - 0 1", FEN_PARSE_ERROR},   // unknown letter
    {"4k3/8/8/8/8/8/8/4K2\xc3\xa9 w - - 0 1", FEN_PARSE_ERROR},
    {"4k2P/8/8/8/8/8/8/4K3 w - - 0 1", accepted},  // pawn on the eighth rank
    // Position tests, decided before the later fields are read.
    {"8/8/8/8/8/8/8/4K3 w - - 0 1", FEN_INVALID_POSITION},                  // no black king
    {"4k3/8/8/8/8/8/8/K3K3 w - - 0 1", FEN_INVALID_POSITION},               // two white kings
    {"4k3/8/8/8/8/8/8/K3K3 x - - 0 1", FEN_INVALID_POSITION},               // ... before the side
    {"4k3/8/8/8/8/PPPPPPPP/P7/4K3 w - - 0 1", FEN_INVALID_POSITION},        // nine white pawns
    {"4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1", FEN_INVALID_POSITION},        // nine black pawns
    {"4k3/8/8/8/NNNNNNNN/NNNNNNNN/8/4K3 w - - 0 1", FEN_INVALID_POSITION},  // seventeen men
    {"4k3/8/8/8/NNNNNNNN/NNNNNNN1/8/4K3 w - - 0 1", accepted},              // sixteen men
    {"8/8/8/4k3/4K3/8/8/8 w - - 0 1", FEN_INVALID_POSITION},                // kings touch
    {"8/8/8/4k3/4K3/8/8/8 b - - 0 1", FEN_INVALID_POSITION},
    {"8/8/8/5k2/3K4/8/8/8 w - - 0 1", accepted},
    {"4k3/8/8/8/8/8/8/4K3 - - - 0 1", FEN_PARSE_ERROR},
    {"4k3/8/8/8/8/8/8/4K3 ww - - 0 1", FEN_PARSE_ERROR},
    {"4k3/8/8/8/8/8/8/4K3 W - - 0 1", FEN_PARSE_ERROR},
    {"4k3/8/8/8/8/8/4R3/4K3 w - - 0 1", FEN_INVALID_POSITION},  // Black, not to move, in check
    {"4k3/8/8/8/8/8/4R3/4K3 b - - 0 1", accepted},              // the side to move may be in check
    {"4k3/8/8/8/8/8/4R3/4K3 w X - 0 1", FEN_INVALID_POSITION},  // check test before castling
    // Castling rights.
    {"r3k2r/8/8/8/8/8/8/R3K2R w qkQK - 0 1", accepted},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KK - 0 1", FEN_PARSE_ERROR},
    {"r3k2r/8/8/8/8/8/8/R3K2R w K- - 0 1", FEN_PARSE_ERROR},
    {"r3k2r/8/8/8/8/8/8/R3K2R w -- - 0 1", FEN_PARSE_ERROR},
    {"r3k2r/8/8/8/8/8/8/R3K2R w A - 0 1", FEN_PARSE_ERROR},
    // En-passant target.
    {"4k3/8/8/8/8/8/8/4K3 w - e3 0 1", accepted},
    {"4k3/8/8/8/8/8/8/4K3 w - a1 0 1", accepted},
    {"4k3/8/8/8/8/8/8/4K3 w - e9 0 1", FEN_PARSE_ERROR},
    {"4k3/8/8/8/8/8/8/4K3 w - e 0 1", FEN_PARSE_ERROR},
    {"4k3/8/8/8/8/8/8/4K3 w - i3 0 1", FEN_PARSE_ERROR},
    {"4k3/8/8/8/8/8/8/4K3 w - e3e 0 1", FEN_PARSE_ERROR},
    // Clocks.
    {"4k3/8/8/8/8/8/8/4K3 w - - 255 1", accepted},
    {"4k3/8/8/8/8/8/8/4K3 w - - 256 1", FEN_PARSE_ERROR},
    {"4k3/8/8/8/8/8/8/4K3 w - - +5 1", accepted},
    {"4k3/8/8/8/8/8/8/4K3 w - - -1 1", FEN_PARSE_ERROR},
    {"4k3/8/8/8/8/8/8/4K3 w - - x 1", FEN_PARSE_ERROR},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 65535", accepted},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 65536", FEN_PARSE_ERROR},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 99999999999999999999", FEN_PARSE_ERROR},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1.5", FEN_PARSE_ERROR},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 ", FEN_PARSE_ERROR},
};

TEST(FenReader, AcceptsOrRejectsEveryRuleWithItsError) {
    for (const auto& c : fenCases) {
        SCOPED_TRACE(c.fen);
        board::FenResult r = board::FromFEN(c.fen);
        // The kind of error matters as much as the refusal: text that cannot be read gives the
        // parse error, a readable but impossible position the other one.
        EXPECT_EQ(r.error, c.error);
        // This also rules out a board handed over together with an error.
        EXPECT_EQ(r.board.has_value(), c.error.empty());
    }
}

// Ranks and files count from 0, so e3 is (2, 4) and h6 is (5, 7). No target is (-1, -1), because
// (0, 0) is a1, which the reader takes as a target.
struct FieldCase {
    std::string_view fen;
    board::SideType toMove;
    board::CastlingRightType rights;
    int epRank, epFile;
    int halfMoveClock, moveNumber;
};

// The placement is the same in every row, which lets the test below pin four squares without a
// column for them. In the third row the empty castling field gives no rights, +5 is read as 5, and
// the a1 target gives (0, 0). The last row holds both counters at the largest values the reader
// takes.
constexpr FieldCase fieldCases[] = {
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", board::WHITE, 15, -1, -1, 0, 1},
    {"r3k2r/8/8/8/8/8/8/R3K2R b Kq e3 7 42", board::BLACK, board::WKS | board::BQS, 2, 4, 7, 42},
    {"r3k2r/8/8/8/8/8/8/R3K2R w  a1 +5 0", board::WHITE, 0, 0, 0, 5, 1},  // move number 0 is 1
    {"r3k2r/8/8/8/8/8/8/R3K2R w Qk h6 255 65535", board::WHITE, board::WQS | board::BKS, 5, 7, 255,
     65535},
};

TEST(FenReader, FillsTheFieldsOfTheBoard) {
    for (const auto& c : fieldCases) {
        SCOPED_TRACE(c.fen);
        board::FenResult r = board::FromFEN(c.fen);
        // This has to be an assert: the next line dereferences the optional, which needs a board
        // in it. On failure the reader's error is printed.
        ASSERT_TRUE(r.board) << r.error;
        const board::Board& b = *r.board;
        EXPECT_EQ(b.toMove, c.toMove);
        EXPECT_EQ(b.castlingRights, c.rights);
        EXPECT_EQ(b.enPassantTargetRank, c.epRank);
        EXPECT_EQ(b.enPassantTargetFile, c.epFile);
        EXPECT_EQ(b.halfMoveClock, c.halfMoveClock);
        EXPECT_EQ(b.moveNumber, c.moveNumber);
        // The parent, the last move and its kind, the castling-done flags and the ordering score
        // have no place in a FEN, so the reader must give them neutral values. The evaluation
        // tests build on the unknown kind and the cleared flags.
        EXPECT_EQ(b.parent, nullptr);
        EXPECT_EQ(b.lastMove, board::NaMInt);
        EXPECT_EQ(b.lastMoveKind, board::MOVETYPE_UNKNOWN);
        EXPECT_EQ(b.castlingDone, 0);
        EXPECT_EQ(b.moveOrderScore, 0.0f);
        // The stored hash must equal one computed from the finished board, so a reader that filled
        // a hashed field after hashing would fail here.
        EXPECT_EQ(b.hash, board::ComputeHash(b));
        // Row 0 of the grid is rank 1, although the text starts with rank 8. A grid filled upside
        // down would have 'r' here and 'R' at [7][7].
        EXPECT_EQ(b.grid[0][0], 'R');
        EXPECT_EQ(b.grid[0][4], 'K');
        EXPECT_EQ(b.grid[7][7], 'r');
        EXPECT_EQ(b.grid[3][3], 0);
    }
}

TEST(FenReader, StartingPositionIsTheStandardOne) {
    const board::Board b = board::FromStartingPosition();
    // Indexed like the grid, White's back rank first, so the strings run in the opposite order to
    // a FEN. Ranks without pieces are empty strings.
    const char* const rows[8] = {"RNBQKBNR", "PPPPPPPP", "", "", "", "", "pppppppp", "rnbqkbnr"};
    for (int rank = 0; rank < 8; ++rank)
        for (int file = 0; file < 8; ++file) {
            SCOPED_TRACE(testing::Message() << "rank " << rank << " file " << file);
            // For an empty string the first character is the terminating 0. Testing it first keeps
            // the file index from reading past the end; the other strings have all eight letters.
            const uint8_t expected = rows[rank][0] ? uint8_t(rows[rank][file]) : 0;
            EXPECT_EQ(b.grid[rank][file], expected);
        }
    EXPECT_EQ(b.toMove, board::WHITE);
    // All four right bits are set, the same value that KQkq gives in the field table.
    EXPECT_EQ(b.castlingRights, 15);
    EXPECT_EQ(b.enPassantTargetRank, -1);
    EXPECT_EQ(b.enPassantTargetFile, -1);
    EXPECT_EQ(b.halfMoveClock, 0);
    EXPECT_EQ(b.moveNumber, 1);
    EXPECT_EQ(b.lastMove, board::NaMInt);
    EXPECT_EQ(b.hash, board::ComputeHash(b));
    // The ready-made position and the one read from text must hash alike, or code that compares
    // hashes would take them for two different positions.
    EXPECT_EQ(
        b.hash,
        board::FromFEN("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1").board->hash);
}

}  // namespace
