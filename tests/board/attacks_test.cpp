// Attack and defence queries, against hand-picked cases and an independent reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "testboards.h"
#include "fixtures/boards.h"
#include "fixtures/epd.h"

namespace {

using board::BLACK;
using board::WHITE;
using testboards::fileOf;
using testboards::fromPlacement;
using testboards::rankOf;

// The asked square belongs to `side`, so the attackers looked for are the other side's pieces. The
// square may be empty: one row asks about e5 next to a lone Black king on e6.
struct AttackCase {
    std::string_view placement;
    board::SideType side;  // whose square is asked about
    std::string_view square;
    bool attacked;
    std::string_view why;
};

// Rows come largely in near pairs that differ in one piece or square, so a failing row points at
// one rule. Placements list rank 8 first, as in FEN. Many boards lack one king or both, so the
// query has to answer without them.
constexpr AttackCase attackCases[] = {
    {"8/8/8/4p3/4K3/8/8/8", WHITE, "e4", false, "pawn straight ahead"},
    {"8/8/8/3p4/4K3/8/8/8", WHITE, "e4", true, "pawn on the left front"},
    {"8/8/8/5p2/4K3/8/8/8", WHITE, "e4", true, "pawn on the right front"},
    {"8/8/8/8/4K3/3p4/8/8", WHITE, "e4", false, "pawn diagonally behind"},
    {"8/8/8/4k3/3P4/8/8/8", BLACK, "e5", true, "white pawn from below"},
    {"8/8/3P4/4k3/8/8/8/8", BLACK, "e5", false, "white pawn behind the black square"},
    {"8/8/8/8/K6p/8/8/8", WHITE, "a4", false, "no pawn attack across the board edge"},
    {"8/8/p7/8/7K/8/8/8", WHITE, "h4", false, "no pawn attack across the board edge"},
    {"8/8/8/1p6/K7/8/8/8", WHITE, "a4", true, "a-file square, pawn on the b-file"},
    {"8/8/8/8/8/8/8/p3K3", WHITE, "e1", false, "pawns never attack backwards"},
    {"4b3/8/8/8/4K3/8/8/8", WHITE, "e4", false, "bishop on a straight line"},
    {"4r3/8/8/8/4K3/8/8/8", WHITE, "e4", true, "rook on a straight line"},
    {"7r/8/8/8/3K4/8/8/8", WHITE, "d4", false, "rook on a diagonal"},
    {"7b/8/8/8/3K4/8/8/8", WHITE, "d4", true, "bishop on a diagonal"},
    {"4q3/8/8/8/4K3/8/8/8", WHITE, "e4", true, "queen on a straight line"},
    {"7q/8/8/8/3K4/8/8/8", WHITE, "d4", true, "queen on a diagonal"},
    {"4r3/8/4N3/8/4K3/8/8/8", WHITE, "e4", false, "own piece blocks"},
    {"4r3/8/4n3/8/4K3/8/8/8", WHITE, "e4", false, "foe piece blocks"},
    {"7b/8/5P2/8/3K4/8/8/8", WHITE, "d4", false, "own pawn blocks the diagonal"},
    {"8/8/8/r7/7K/8/8/8", WHITE, "h4", false, "no ray across the board edge"},
    {"8/8/8/8/r6K/8/8/8", WHITE, "h4", true, "rook along the whole rank"},
    {"8/8/5n2/8/4K3/8/8/8", WHITE, "e4", true, "knight jump"},
    {"8/8/8/6n1/4K3/8/8/8", WHITE, "e4", true, "knight jump"},
    {"8/8/4n3/8/4K3/8/8/8", WHITE, "e4", false, "knight two ahead"},
    {"8/8/1n6/8/7K/8/8/8", WHITE, "h4", false, "no knight jump across the board edge"},
    {"8/8/4k3/8/8/8/8/8", WHITE, "e5", true, "square next to the foe king"},
    {"8/8/4k3/8/8/8/8/8", WHITE, "e4", false, "two squares from the foe king"},
    {"8/8/8/8/3pP3/8/8/4K3", WHITE, "e4", false, "double-pushed pawn beside a foe pawn"},
    {"8/8/8/8/4k3/8/8/4Q3", BLACK, "e4", true, "white queen on the file"},
    {"8/8/8/8/4k3/8/8/4q3", BLACK, "e4", false, "own queen does not attack"},
    {"4K3/8/8/8/8/8/8/8", WHITE, "e7", false, "own king does not attack"},
    {"8/8/8/8/8/8/8/8", WHITE, "a1", false, "empty board"},
};

// The trace spells out placement, square and reason, because the failed comparison alone would
// show just two booleans.
TEST(AttackQueries, HandPickedSquares) {
    for (const auto& c : attackCases) {
        SCOPED_TRACE(std::string(c.placement) + " " + std::string(c.square) + ": " +
                     std::string(c.why));
        const board::Board b = fromPlacement(c.placement);
        // The query takes rank before file while the square's text has the file first: e4 becomes
        // rank 3, file 4, both counted from 0. Swapped arguments would ask about d5.
        EXPECT_EQ(board::IsAttacked(b, c.side, rankOf(c.square), fileOf(c.square)), c.attacked);
    }
}

// The squares the piece on (rank, file) attacks, worked out from the attacker's side.
void markAttacks(const board::Board& b, int rank, int file, bool attacked[8][8]) {
    // An empty square holds 0, which matches no case of the switch below, so calling this for one
    // marks nothing.
    const uint8_t piece = b.grid[rank][file];
    const bool white = piece >= 'A' && piece <= 'Z';
    // Steps off the board are dropped here, so the callers need no edge tests: a pawn on file 0
    // asks for file -1 and only its other diagonal is marked. Marks are never cleared, so several
    // pieces can share one map.
    auto mark = [&](int r, int f) {
        if (r >= 0 && r < 8 && f >= 0 && f < 8) attacked[r][f] = true;
    };
    // The walk starts one step away, so a slider does not mark its own square.
    auto slide = [&](int dr, int df) {
        for (int r = rank + dr, f = file + df; r >= 0 && r < 8 && f >= 0 && f < 8;
             r += dr, f += df) {
            // Marking comes before the occupancy test, so the first piece on the line is marked
            // too, whatever its colour. With a rook on a1 and a pawn on a3, a2 and a3 are marked
            // and a4 is not. Testing first would lose captures and defended pieces.
            attacked[r][f] = true;
            if (b.grid[r][f]) break;
        }
    };
    // Lower-case letters lie 32 above their capitals in ASCII, so 'p' (112) becomes 'P' (80) and
    // one set of cases serves both colours.
    switch (white ? piece : piece - 32) {
        case 'P':
            // Just the two forward diagonals count; a push straight ahead attacks nothing. Forward
            // is a rising rank index for White and a falling one for Black.
            mark(rank + (white ? 1 : -1), file - 1);
            mark(rank + (white ? 1 : -1), file + 1);
            break;
        case 'N':
            // Sixteen combinations are tried; the filter drops the eight whose steps are equally
            // long, such as (1, -1) or (2, 2), leaving the eight knight jumps.
            for (int dr : {-2, -1, 1, 2})
                for (int df : {-2, -1, 1, 2})
                    if (dr * dr != df * df) mark(rank + dr, file + df);
            break;
        case 'K':
            // The (0, 0) step is left out, or a king would count as defending its own square.
            for (int dr : {-1, 0, 1})
                for (int df : {-1, 0, 1})
                    if (dr || df) mark(rank + dr, file + df);
            break;
        case 'B':
            slide(1, 1);
            slide(1, -1);
            slide(-1, 1);
            slide(-1, -1);
            break;
        case 'R':
            slide(1, 0);
            slide(-1, 0);
            slide(0, 1);
            slide(0, -1);
            break;
        // A queen takes the bishop's four directions and the rook's four.
        case 'Q':
            slide(1, 1);
            slide(1, -1);
            slide(-1, 1);
            slide(-1, -1);
            slide(1, 0);
            slide(-1, 0);
            slide(0, 1);
            slide(0, -1);
            break;
    }
}

// Each position gets two maps, one per attacking colour, which then answer four queries on each of
// 64 squares: 256 comparisons a board.
TEST(AttackQueries, AgreeWithTheAttackersViewOnEverySquare) {
    const auto fens = fixtures::ReadEpdFens(KOVRA_TEST_DATA_DIR "/perft-quick.epd");
    // The exact count stops a shortened or unread file from passing with few or no boards checked.
    ASSERT_EQ(fens.size(), 53u);
    for (const auto& fen : fens) {
        SCOPED_TRACE(fen);
        const board::Board b = fixtures::ReadFEN(fen);
        // Both maps are declared inside the loop and zeroed, so no marks carry over from the
        // previous position.
        bool byWhite[8][8] = {}, byBlack[8][8] = {};
        for (int rank = 0; rank < 8; ++rank)
            for (int file = 0; file < 8; ++file) {
                const uint8_t p = b.grid[rank][file];
                // Capitals sort before 'a', which sends White's pieces to one map and Black's to
                // the other.
                if (p) markAttacks(b, rank, file, p < 'a' ? byWhite : byBlack);
            }
        // The comparison needs complete maps, so it cannot be folded into the marking loop: a
        // later piece may still mark an earlier square.
        for (int rank = 0; rank < 8; ++rank)
            for (int file = 0; file < 8; ++file) {
                SCOPED_TRACE(testing::Message() << "rank " << rank << " file " << file);
                // The maps are crossed here and straight for the two defence queries: a square of
                // White's is attacked by Black's pieces but defended by White's. Who stands on the
                // square plays no part in the expected value.
                EXPECT_EQ(board::IsAttacked(b, WHITE, rank, file), byBlack[rank][file]);
                EXPECT_EQ(board::IsAttacked(b, BLACK, rank, file), byWhite[rank][file]);
                EXPECT_EQ(board::IsWhiteDefended(b, rank, file), byWhite[rank][file]);
                EXPECT_EQ(board::IsBlackDefended(b, rank, file), byBlack[rank][file]);
            }
    }
}

// Each row states both answers, so a piece credited to the wrong colour fails even where the right
// colour's answer holds.
struct DefenceCase {
    std::string_view placement;
    std::string_view square;
    bool white, black;  // IsWhiteDefended, IsBlackDefended
    std::string_view why;
};

constexpr DefenceCase defenceCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "g1", true, false, "knight g1 covered by Rh1"},
    {"8/8/8/8/3p4/8/1B6/Q7", "b2", true, false, "queen a1 covers b2 directly"},
    {"8/8/8/8/3B4/8/1p6/Q7", "d4", false, false, "queen behind an enemy piece"},
    {"8/8/8/8/8/8/8/3NK3", "d1", true, false, "next to its own king only"},
    {"8/8/8/8/8/7N/6P1/8", "h3", true, false, "h-file: pawn on g2"},
    {"8/8/8/8/8/N7/1P6/8", "a3", true, false, "a-file: pawn on b2"},
    {"8/8/8/8/8/8/P6N/8", "h2", false, false, "no wrap from the h-file to the a-file"},
    {"8/8/8/8/8/8/8/P2N4", "d1", false, false, "rank 1: no pawn below"},
    {"8/8/8/8/8/8/2P1P3/3N4", "d1", false, false, "pawns in front do not cover"},
    {"8/8/3n4/2p1p3/8/8/8/8", "d6", false, false, "black pawns below do not cover"},
    {"8/2p1p3/3n4/8/8/8/8/8", "d6", false, true, "black pawns above cover"},
    {"8/8/2p5/3n4/8/8/8/8", "d5", false, true, "black pawn c6 covers d5"},
    {"8/8/8/3n4/4P3/8/8/8", "d5", true, false, "white pawn e4 covers d5"},
    {"8/8/8/8/8/8/1n6/3r4", "d1", false, true, "black knight b2 covers d1"},
};

// Rows with both answers false matter as much as the others: behind the b2 pawn, the a1 queen must
// not reach d4, nor may the pawn itself cover that square.
TEST(DefenceQueries, HandPickedSquares) {
    for (const auto& c : defenceCases) {
        SCOPED_TRACE(std::string(c.placement) + " " + std::string(c.square) + ": " +
                     std::string(c.why));
        const board::Board b = fromPlacement(c.placement);
        EXPECT_EQ(board::IsWhiteDefended(b, rankOf(c.square), fileOf(c.square)), c.white);
        EXPECT_EQ(board::IsBlackDefended(b, rankOf(c.square), fileOf(c.square)), c.black);
    }
}

// `square` is the answer expected from the search, not an input to it.
struct KingCase {
    std::string_view placement;
    board::SideType side;
    std::string_view square;
};

// Boards with several kings of one colour show the scan order. With White kings on d5, h5 and h2
// the answer is h2: rank decides before file. Black's scan turns the ranks round but not the
// files, so c4 comes before e4.
constexpr KingCase kingCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", WHITE, "e1"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", BLACK, "e8"},
    {"8/8/8/8/8/8/8/k6K", BLACK, "a1"},
    {"K6k/8/8/8/8/8/8/8", WHITE, "a8"},
    {"8/8/8/3K3K/8/8/7K/8", WHITE, "h2"},  // the lowest rank wins
    {"8/8/8/8/8/K2K4/8/8", WHITE, "a3"},   // then the lowest file
    {"8/7k/8/8/8/8/k7/8", BLACK, "h7"},    // Black: the highest rank wins
    {"8/8/8/8/2k1k3/8/8/8", BLACK, "c4"},  // then the lowest file
};

TEST(AttackQueries, FindKingScansFromTheSidesHomeRank) {
    for (const auto& c : kingCases) {
        SCOPED_TRACE(std::string(c.placement) + (c.side == WHITE ? " white" : " black"));
        const auto [rank, file] = board::FindKing(fromPlacement(c.placement), c.side);
        EXPECT_EQ(rank, rankOf(c.square));
        EXPECT_EQ(file, fileOf(c.square));
    }
}

// The call runs in a child process, which must die with "no king" in its error output. The
// DeathTest suffix makes GoogleTest run this suite ahead of the ordinary ones.
TEST(AttackQueriesDeathTest, FindKingWithoutAKingEndsTheProcess) {
    // A Black king is on the board, so a search that ignored the side would return it and fail the
    // test.
    const board::Board onlyBlack = fromPlacement("4k3/8/8/8/8/8/8/8");
    EXPECT_DEATH(board::FindKing(onlyBlack, WHITE), "no king");
}

}  // namespace
