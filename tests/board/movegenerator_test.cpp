// The move generator: list order, successor fields, the special moves and ApplyMove.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/hashing.h"
#include "board/movegenerator.h"
#include "board/movetext.h"
#include "board/piecesets.h"
#include "testboards.h"
#include "fixtures/boards.h"
#include "fixtures/epd.h"

namespace {

using board::Board;

// Successor lists are 66 KB: keep them off the test's stack.
std::unique_ptr<board::BoardList> successorsOf(const Board& b) {
    // The boards in the list point back to `b` as their parent. Where a caller passes a temporary,
    // that pointer dangles once the statement ends, and just the other fields may be read.
    auto list = std::make_unique<board::BoardList>();
    board::GetValidMoves(b, *list);
    return list;
}

// Keeps the list's order, which several tests compare as strictly as the moves themselves.
std::vector<std::string> texts(const board::BoardList& list) {
    std::vector<std::string> out;
    for (const Board& b : list) out.push_back(board::MoveToString(b.lastMove));
    return out;
}

// The result points into `list`, so the list must outlive it; nullptr means the move was not
// generated. The whole text has to match, so "b7b8" does not find "b7b8q".
const Board* find(const board::BoardList& list, std::string_view move) {
    for (const Board& b : list)
        if (board::MoveToString(b.lastMove) == move) return &b;
    return nullptr;
}

// The expected order shows the scan: squares from a1 along each rank and then upwards, so the
// knights precede the pawns, and a double push comes before the single one.
TEST(MoveGenerator, StartPositionListInItsFixedOrder) {
    const Board start = board::FromStartingPosition();
    const auto list = successorsOf(start);
    const std::vector<std::string> expected = {
        "b1a3", "b1c3", "g1f3", "g1h3", "a2a4", "a2a3", "b2b4", "b2b3", "c2c4", "c2c3",
        "d2d4", "d2d3", "e2e4", "e2e3", "f2f4", "f2f3", "g2g4", "g2g3", "h2h4", "h2h3"};
    EXPECT_EQ(texts(*list), expected);
    for (const Board& b : *list) {
        const std::string move = board::MoveToString(b.lastMove);
        SCOPED_TRACE(move);
        // Just the b1 and g1 knights can move from the first rank here. The rank is tested as well
        // as the file, because the b and g pawns move from the second rank.
        const bool knight = move[0] == 'b' ? move[1] == '1' : move[0] == 'g' && move[1] == '1';
        const bool doublePush = move[1] == '2' && move[3] == '4';
        // Compares addresses: a successor refers to the caller's own board, not to a copy of it.
        EXPECT_EQ(b.parent, &start);
        EXPECT_EQ(b.toMove, board::BLACK);
        // The number goes up after Black's move, so it is still 1 here and becomes 2 in the next
        // test.
        EXPECT_EQ(b.moveNumber, 1);
        EXPECT_EQ(b.lastMoveKind, board::MOVETYPE_QUIET);
        // The start position's clock is 0: a knight move counts it up to 1, a pawn move resets it.
        EXPECT_EQ(b.halfMoveClock, knight ? 1 : 0);
        // The target is the square jumped over, so e2e4 gives rank index 2, file 4. It is set
        // after each double push, though no Black pawn stands near enough to capture.
        EXPECT_EQ(b.enPassantTargetRank, doublePush ? 2 : -1);
        EXPECT_EQ(b.enPassantTargetFile, doublePush ? move[0] - 'a' : -1);
        // 15 has all four castling bits set.
        EXPECT_EQ(b.castlingRights, 15);
        // The hash stored in the successor must equal one computed from the whole board.
        EXPECT_EQ(b.hash, board::ComputeHash(b));
    }
}

// The scan is not turned round for Black: the seventh-rank pawns still come before the eighth-rank
// knights.
TEST(MoveGenerator, BlackListAfterE4) {
    const Board start = board::FromStartingPosition();
    // The result is kept in a named variable because the boards listed from it point back to it.
    const auto afterE4 = board::ApplyMove(start, "e2e4");
    ASSERT_TRUE(afterE4);
    EXPECT_EQ(afterE4->enPassantTargetRank, 2);
    EXPECT_EQ(afterE4->enPassantTargetFile, 4);
    const auto list = successorsOf(*afterE4);
    const auto moves = texts(*list);
    // The size is settled first, since the slices below step 4 in from the front and 6 back from
    // the end.
    ASSERT_EQ(moves.size(), 20u);
    const std::vector<std::string> head(moves.begin(), moves.begin() + 4);
    const std::vector<std::string> tail(moves.end() - 6, moves.end());
    EXPECT_EQ(head, (std::vector<std::string>{"a7a5", "a7a6", "b7b5", "b7b6"}));
    EXPECT_EQ(tail, (std::vector<std::string>{"h7h5", "h7h6", "b8a6", "b8c6", "g8f6", "g8h6"}));
    for (const Board& b : *list) {
        EXPECT_EQ(b.moveNumber, 2);
        EXPECT_EQ(b.toMove, board::WHITE);
        EXPECT_EQ(b.hash, board::ComputeHash(b));
    }
}

// An empty `moves` list is a claim too: the piece must have no move at all.
struct PieceMovesCase {
    std::string_view fen;
    std::string_view from;                // the moves of the piece on this square...
    std::vector<std::string_view> moves;  // ...in list order
    std::string_view why;
};

TEST(MoveGenerator, MovesOfOnePieceInOrder) {
    // For a pawn the order is double push, single push, left capture, right capture. On the last
    // step each target is repeated for rook, knight, bishop and queen, so three targets give
    // twelve entries. The last four rows place pawns where no game could: on their promotion rank
    // they have no move, and behind their start rank they push one step, not two.
    const PieceMovesCase cases[] = {
        {"r1n1k3/1P6/8/8/8/8/8/4K3 w q - 0 1",
         "b7",
         {"b7b8r", "b7b8n", "b7b8b", "b7b8q", "b7a8r", "b7a8n", "b7a8b", "b7a8q", "b7c8r", "b7c8n",
          "b7c8b", "b7c8q"},
         "promotion fan: rook first, queen last; ahead, then left, then right"},
        {"4k3/8/8/8/4p3/8/4P3/4K3 w - - 0 1", "e2", {"e2e3"}, "two ahead occupied: single push"},
        {"4k3/8/8/8/8/3nn3/4P3/4K3 w - - 0 1", "e2", {"e2d3"}, "ahead occupied: capture only"},
        {"4k3/8/8/8/8/3r1r2/4P3/4K3 w - - 0 1",
         "e2",
         {"e2e4", "e2e3", "e2d3", "e2f3"},
         "double, single, left capture, right capture"},
        {"4k3/8/8/8/8/3N1q2/4P3/4K3 w - - 0 1",
         "e2",
         {"e2e4", "e2e3", "e2f3"},
         "own piece is not captured"},
        {"4k3/4p3/3P1P2/8/8/8/8/4K3 b - - 0 1",
         "e7",
         {"e7e5", "e7e6", "e7d6", "e7f6"},
         "black pawn, same order"},
        {"4k3/8/8/8/8/8/1p6/R1N1K3 b - - 0 1",
         "b2",
         {"b2b1r", "b2b1n", "b2b1b", "b2b1q", "b2a1r", "b2a1n", "b2a1b", "b2a1q", "b2c1r", "b2c1n",
          "b2c1b", "b2c1q"},
         "black promotion fan"},
        {"k7/8/2q5/8/4B3/8/8/7K w - - 0 1",
         "e4",
         {"e4f3", "e4g2", "e4d5", "e4c6"},
         "pinned bishop stays on its diagonal"},
        {"k7/8/8/8/8/8/8/1n1QK3 w - - 0 1",
         "d1",
         {"d1d2", "d1d3", "d1d4", "d1d5", "d1d6", "d1d7", "d1d8", "d1c1", "d1b1", "d1c2", "d1b3",
          "d1a4", "d1e2", "d1f3", "d1g4", "d1h5"},
         "queen: straight lines first, captures end a line"},
        {"2k5/8/8/8/8/8/8/R3K2R w KQ - 0 1",
         "e1",
         {"e1e2", "e1d1", "e1f1", "e1d2", "e1f2", "e1g1", "e1c1"},
         "king steps, then castling kingside first"},
        {"2k5/8/8/8/8/2n5/8/R3K3 w Q - 0 1",
         "a1",
         {"a1a2", "a1a3", "a1a4", "a1a5", "a1a6", "a1a7", "a1a8", "a1b1", "a1c1", "a1d1"},
         "rook: down, up, left, right"},
        {"k7/8/8/8/8/8/8/N3K3 w - - 0 1", "a1", {"a1b3", "a1c2"}, "knight jumps in table order"},
        {"4k3/8/8/8/8/8/1R6/p3K2R b K - 0 1", "a1", {}, "black pawn on its promotion rank"},
        {"P1n1k3/8/8/8/8/8/8/4K3 w - - 0 1", "a8", {}, "white pawn on its promotion rank"},
        {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", "a1", {"a1a2"}, "white pawn behind its start: one step"},
        {"p3k3/1R6/8/8/8/8/8/4K3 b - - 0 1", "a8", {"a8a7", "a8b7"}, "black pawn behind its start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + ": " + std::string(c.why));
        const auto list = successorsOf(fixtures::ReadFEN(c.fen));
        std::vector<std::string> got;
        for (const auto& m : texts(*list))
            if (m.substr(0, 2) == c.from) got.push_back(m);
        EXPECT_EQ(got, std::vector<std::string>(c.moves.begin(), c.moves.end()));
    }
}

// `halfMoveClock` is the value expected after the move, not the one in the FEN.
struct KindCase {
    std::string_view fen;
    std::string_view move;
    board::LastMoveType kind;
    int halfMoveClock;
};

TEST(MoveGenerator, KindsAndClocksOfSuccessors) {
    // Each FEN starts with its clock at 7, so a successor shows either 0, after a pawn move or
    // capture, or 8; a clock that was left alone would show 7. Kinds combine: b7xc8 with a queen
    // is check, promotion and capture at once, while a bishop on c8 gives no check and drops to
    // promotion with capture.
    const KindCase cases[] = {
        {"r1n1k3/1P6/8/8/8/8/8/4K3 w q - 7 1", "b7b8q", board::MOVETYPE_PROMOTION, 0},
        {"r1n1k3/1P6/8/8/8/8/8/4K3 w q - 7 1", "b7a8n", board::MOVETYPE_PROMOTION_WITH_CAPTURE, 0},
        {"r1n1k3/1P6/8/8/8/8/8/4K3 w q - 7 1", "b7c8q",
         board::MOVETYPE_CHECK_WITH_PROMOTION_AND_CAPTURE, 0},
        {"r1n1k3/1P6/8/8/8/8/8/4K3 w q - 7 1", "b7c8b", board::MOVETYPE_PROMOTION_WITH_CAPTURE, 0},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 7 1", "b7b8q", board::MOVETYPE_CHECK_WITH_PROMOTION, 0},
        {"4k3/8/8/8/8/8/8/4K2R w K - 7 1", "h1h8", board::MOVETYPE_CHECK, 8},
        {"4k3/8/8/8/8/8/8/4K2R w K - 7 1", "h1h2", board::MOVETYPE_QUIET, 8},
        {"4k3/8/8/8/8/8/8/4K2R w K - 7 1", "e1d1", board::MOVETYPE_QUIET, 8},
        {"4k3/8/8/8/8/8/7r/4K2R w K - 7 1", "h1h2", board::MOVETYPE_CAPTURE, 0},
        {"4k3/8/8/8/8/8/7r/4K2R w K - 7 1", "e1f1", board::MOVETYPE_QUIET, 8},
        {"5k2/8/8/8/8/8/8/4K2R w K - 7 1", "e1g1", board::MOVETYPE_CHECK, 8},
        {"3k4/8/8/8/8/8/8/R3K3 w Q - 7 1", "e1c1", board::MOVETYPE_CHECK, 8},
        {"4k3/8/8/8/8/8/4B3/4RK2 w - - 7 1", "e2b5", board::MOVETYPE_CHECK, 8},  // discovered
        {"4k3/8/8/8/8/8/4N3/4R1K1 w - - 7 1", "e2d4", board::MOVETYPE_CHECK, 8},
        {"4k3/8/8/8/4N3/8/8/6K1 w - - 7 1", "e4d6", board::MOVETYPE_CHECK, 8},  // knight
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 7 1", "e1g1", board::MOVETYPE_QUIET, 8},
        {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 7 1", "c4d3", board::MOVETYPE_CHECK_WITH_CAPTURE, 0},
        {"4k3/8/8/R2Pp3/8/8/8/4K3 w - e6 7 1", "d5e6", board::MOVETYPE_CAPTURE, 0},
        {"8/8/8/R2Pp2k/8/8/8/4K3 w - e6 7 1", "d5e6", board::MOVETYPE_CHECK_WITH_CAPTURE, 0},
        // A promoted piece sees through the square its pawn left.
        {"7K/4P3/8/8/8/8/8/4k3 w - - 7 1", "e7e8q", board::MOVETYPE_CHECK_WITH_PROMOTION, 0},
        {"7K/4P3/8/8/8/8/8/4k3 w - - 7 1", "e7e8r", board::MOVETYPE_CHECK_WITH_PROMOTION, 0},
        {"7K/4P3/8/8/8/8/8/4k3 w - - 7 1", "e7e8b", board::MOVETYPE_PROMOTION, 0},
        {"7K/4P3/4n3/8/8/8/8/4k3 w - - 7 1", "e7e8q", board::MOVETYPE_PROMOTION, 0},
        {"2r4K/3P4/8/8/8/7k/8/8 w - - 7 1", "d7c8b",
         board::MOVETYPE_CHECK_WITH_PROMOTION_AND_CAPTURE, 0},
        {"2r4K/3P4/8/8/8/7k/8/8 w - - 7 1", "d7c8r", board::MOVETYPE_PROMOTION_WITH_CAPTURE, 0},
        {"2r4K/3P4/8/8/8/7k/8/8 w - - 7 1", "d7d8q", board::MOVETYPE_PROMOTION, 0},
        // Pawns check forwards only, either side's.
        {"8/8/8/3k4/8/8/4P3/4K3 w - - 7 1", "e2e4", board::MOVETYPE_CHECK, 0},
        {"8/8/8/8/3k4/8/4P3/4K3 w - - 7 1", "e2e3", board::MOVETYPE_CHECK, 0},
        {"8/8/8/3p4/8/4K3/8/7k b - - 7 1", "d5d4", board::MOVETYPE_CHECK, 0},
        {"8/8/8/3pK3/8/8/8/7k b - - 7 1", "d5d4", board::MOVETYPE_QUIET, 0},
        // Sliders: along the line towards the king, away from it, blocked, capturing the blocker.
        {"4k3/8/8/8/8/8/8/R5K1 w - - 7 1", "a1a8", board::MOVETYPE_CHECK, 8},
        {"4k3/8/4p3/8/4R3/8/8/6K1 w - - 7 1", "e4e2", board::MOVETYPE_QUIET, 8},
        {"4k3/8/4p3/8/4R3/8/8/6K1 w - - 7 1", "e4e6", board::MOVETYPE_CHECK_WITH_CAPTURE, 0},
        {"4k3/4p3/8/8/8/8/8/R5K1 w - - 7 1", "a1e1", board::MOVETYPE_QUIET, 8},
        {"7k/8/8/1Q6/8/8/8/6K1 w - - 7 1", "b5e5", board::MOVETYPE_CHECK, 8},
        // Stepping off a line: only off it, only as its single blocker, the king too.
        {"4k3/8/8/8/8/3p4/4P3/4R1K1 w - - 7 1", "e2e4", board::MOVETYPE_QUIET, 0},
        {"4k3/8/8/8/8/3p4/4P3/4R1K1 w - - 7 1", "e2d3", board::MOVETYPE_CHECK_WITH_CAPTURE, 0},
        {"4k3/8/8/8/4N3/8/4N3/4R1K1 w - - 7 1", "e2c3", board::MOVETYPE_QUIET, 8},
        {"4k3/8/8/8/8/8/4K3/4R3 w - - 7 1", "e2d2", board::MOVETYPE_CHECK, 8},
        {"4k3/8/8/8/8/8/4K3/4R3 w - - 7 1", "e2e3", board::MOVETYPE_QUIET, 8},
        {"7k/8/8/8/8/8/1N6/B5K1 w - - 7 1", "b2d3", board::MOVETYPE_CHECK, 8},
        // A rook that leaves the bishop's diagonal: checking itself too, or only uncovering.
        {"4k3/8/2R5/1B6/8/8/8/6K1 w - - 7 1", "c6c8", board::MOVETYPE_CHECK, 8},
        {"4k3/8/2R5/1B6/8/8/8/6K1 w - - 7 1", "c6c7", board::MOVETYPE_CHECK, 8},
        {"4k3/8/2R5/1B6/8/8/8/6K1 w - - 7 1", "c6b6", board::MOVETYPE_CHECK, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + std::string(c.move));
        // The parent has a name so that it outlives the list, whose boards point to it.
        const Board parent = fixtures::ReadFEN(c.fen);
        const auto list = successorsOf(parent);
        const Board* b = find(*list, c.move);
        // Stops here when the move is absent, because the lines below dereference the pointer.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->lastMoveKind, c.kind);
        EXPECT_EQ(b->halfMoveClock, c.halfMoveClock);
        EXPECT_EQ(b->hash, board::ComputeHash(*b));
    }
}

// The pawn pair is reached by playing d7d5, so the target square comes from the generator itself
// and not from a FEN.
TEST(MoveGenerator, EnPassantAfterTheDoublePushOnly) {
    const Board before = fixtures::ReadFEN("4k3/3p4/8/4P3/8/8/8/4K3 b - - 3 9");
    const auto pushed = board::ApplyMove(before, "d7d5");
    ASSERT_TRUE(pushed);
    const auto list = successorsOf(*pushed);
    const Board* ep = find(*list, "e5d6");
    ASSERT_NE(ep, nullptr);
    // The captured pawn stands beside the capturer, not on the square moved to, so three squares
    // change: d5 and e5 are emptied and d6 receives the White pawn.
    EXPECT_EQ(ep->grid[4][3], 0);  // the pawn on d5 is gone
    EXPECT_EQ(ep->grid[4][4], 0);
    EXPECT_EQ(ep->grid[5][3], 'P');
    EXPECT_EQ(ep->lastMoveKind, board::MOVETYPE_CAPTURE);
    EXPECT_EQ(ep->halfMoveClock, 0);
    // The old target must not be handed on to the next board, or it could be used again.
    EXPECT_EQ(ep->enPassantTargetRank, -1);
    EXPECT_EQ(ep->hash, board::ComputeHash(*ep));
    // Black's d7d5 took the number from 9 to 10; White's capture leaves it there.
    EXPECT_EQ(ep->moveNumber, 10);

    // One move later the chance is gone.
    const auto waited = board::ApplyMove(*pushed, "e1e2");
    // Two king moves bring White to move again with the e5 and d5 pawns still side by side, so the
    // lapsed target is what rules the capture out.
    ASSERT_TRUE(waited);
    const auto reply = board::ApplyMove(*waited, "e8e7");
    ASSERT_TRUE(reply);
    EXPECT_EQ(find(*successorsOf(*reply), "e5d6"), nullptr);
}

// Each row asks about one move, and the rest of the list is ignored. Rows expecting absence stand
// beside rows expecting presence, so refusing a special move outright fails as well.
struct PresenceCase {
    std::string_view fen;
    std::string_view move;
    bool generated;
    std::string_view why;
};

TEST(MoveGenerator, SpecialMovesOnlyWhenAllowed) {
    // In the first row the king on a5 is shielded from the h5 rook by both the b5 and c5 pawns. En
    // passant takes both off the rank at once, so looking for a pin on the capturing pawn alone
    // would miss it. For castling, the king's start, passing and landing squares must not be
    // attacked. On the queenside b1 has to be empty but may be attacked, since the king does not
    // cross it.
    const PresenceCase cases[] = {
        {"8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1", "b5c6", false, "en passant exposing the king"},
        {"8/8/8/KPp5/8/8/8/4k3 w - c6 0 1", "b5c6", true, "same without the rook"},
        {"7k/8/8/8/3pP3/8/1B6/4K3 b - e3 0 1", "d4e3", false, "capturing pawn pinned"},
        {"8/8/1k6/8/3pP3/8/8/4K1B1 b - e3 0 1", "d4e3", true, "captures along its pin"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", true, "free to castle"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", true, "free to castle"},
        {"r3k2r/8/8/8/4r3/8/8/R3K2R w KQkq - 0 1", "e1g1", false, "king in check"},
        {"r3k2r/8/8/8/4r3/8/8/R3K2R w KQkq - 0 1", "e1c1", false, "king in check"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "e1g1", false, "no right"},
        {"r3k2r/8/8/8/5r2/8/8/R3K2R w KQkq - 0 1", "e1g1", false, "passes an attacked square"},
        {"r3k2r/8/8/8/6r1/8/8/R3K2R w KQkq - 0 1", "e1g1", false, "lands on an attacked square"},
        {"r3k2r/8/8/8/7r/8/8/R3K2R w KQkq - 0 1", "e1g1", true, "rook attacked: allowed"},
        {"r3k2r/8/8/8/3r4/8/8/R3K2R w KQkq - 0 1", "e1c1", false, "d1 attacked"},
        {"r3k2r/8/8/8/2r5/8/8/R3K2R w KQkq - 0 1", "e1c1", false, "c1 attacked"},
        {"1r2k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", "e1c1", true, "only b1 attacked"},
        {"r3k2r/8/8/8/8/8/8/1R2K2R b Kkq - 0 1", "e8c8", true, "only b8 attacked"},
        {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", "e1c1", false, "b1 occupied"},
        {"r3k2r/8/8/8/8/8/8/R3K1NR w KQkq - 0 1", "e1g1", false, "g1 occupied"},
        {"r3k2r/8/8/8/8/8/8/R3KB1R w KQkq - 0 1", "e1g1", false, "f1 occupied"},
        {"r3k2r/8/8/8/8/8/4p3/R3K2R w KQkq - 0 1", "e1g1", false, "pawn attacks f1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", true, "black castles too"},
        {"r3k2r/8/8/8/8/8/5N2/R3K2R b KQkq - 0 1", "e8g8", true, "knight f2 does not matter"},
        {"r3k2r/8/8/8/8/5Q2/8/R3K2R b KQkq - 0 1", "e8c8", true, "queen f3 misses c8-e8"},
        {"r3k2r/8/8/8/8/5Q2/8/R3K2R b KQkq - 0 1", "e8g8", false, "queen f3 covers f8"},
        // Rights that the pieces do not fit: no king or rook is conjured.
        {"4k3/8/8/8/8/8/8/R2K3R w KQ - 0 1", "d1e1", true, "king off e1: plain step"},
        {"4k3/8/8/8/8/8/8/R2K3R w KQ - 0 1", "e1g1", false, "king off e1: no castling"},
        {"4k3/8/8/8/8/8/8/R2K3R w KQ - 0 1", "e1c1", false, "king off e1: no castling"},
        {"4k3/8/8/8/8/8/8/R3K3 w KQ - 0 1", "e1g1", false, "no rook on h1"},
        {"4k3/8/8/8/8/8/8/4K2R w KQ - 0 1", "e1c1", false, "no rook on a1"},
        {"4k3/8/8/8/8/8/8/n3K2R w KQ - 0 1", "e1c1", false, "foe piece in the a1 corner"},
        // En-passant targets that fit no double push take nothing.
        {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", "e5d6", false, "no pawn passed d6"},
        {"8/8/8/3kP3/8/8/8/4K3 w - d6 0 1", "e5d6", false, "a king beside, not a pawn"},
        {"4k3/8/8/3nP3/8/8/8/4K3 w - d6 0 1", "e5d6", false, "a knight beside, not a pawn"},
        {"4k3/8/3B4/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", false, "target square occupied"},
        {"4k3/8/8/3PP3/8/8/8/4K3 w - d6 0 1", "e5d6", false, "own pawn beside"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", true, "pawn beside, target empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + std::string(c.move) + ": " + std::string(c.why));
        const auto list = successorsOf(fixtures::ReadFEN(c.fen));
        EXPECT_EQ(find(*list, c.move) != nullptr, c.generated);
    }
}

// Castling that trusted the rights alone could set down a king or rook that was not there before.
// Counting pieces catches this for each successor, whichever move produced it.
TEST(MoveGenerator, NoCastlingFromMisplacedKingOrRookKeepsThePiecesCount) {
    // Wherever rights and pieces disagree, every successor keeps one king a side
    // and no more rooks than the parent.
    for (std::string_view fen :
         {"4k3/8/8/8/8/8/8/R2K3R w KQ - 0 1", "4k3/8/8/8/8/8/8/R3K3 w KQ - 0 1",
          "r6r/3k4/8/8/8/8/8/4K3 b kq - 0 1"}) {
        SCOPED_TRACE(fen);
        const Board parent = fixtures::ReadFEN(fen);
        const auto list = successorsOf(parent);
        for (const Board& b : *list) {
            int kings = 0, rooks = 0, parentRooks = 0;
            // One index covers the board: sq / 8 is the rank and sq % 8 the file, so 12 is rank
            // index 1, file 4.
            for (int sq = 0; sq < 64; ++sq) {
                const uint8_t p = b.grid[sq / 8][sq % 8], q = parent.grid[sq / 8][sq % 8];
                // A comparison adds 1 when true and 0 when false, so both colours are counted
                // together.
                kings += p == 'K' || p == 'k';
                rooks += p == 'R' || p == 'r';
                parentRooks += q == 'R' || q == 'r';
            }
            EXPECT_EQ(kings, 2) << board::MoveToString(b.lastMove);
            // At most, not exactly: capturing a rook may lower the count, but no move may raise
            // it.
            EXPECT_LE(rooks, parentRooks) << board::MoveToString(b.lastMove);
            EXPECT_EQ(b.hash, board::ComputeHash(b));
        }
    }
}

// `done` records who has castled, separately from the rights: losing a right by moving the king or
// rook leaves it 0.
struct RightsCase {
    std::string_view fen;
    std::string_view move;
    board::CastlingRightType rights;
    board::CastlingDoneType done;
};

TEST(MoveGenerator, CastlingRightsAndDoneAfterMoves) {
    using board::BKS;
    using board::BQS;
    using board::WKS;
    using board::WQS;
    // A right goes when its corner is either left or landed on. The rook going from h1 to h8 does
    // both, so each side loses its kingside right, and g7h8q costs Black the same one. A king move
    // drops both rights of its side, even where the corners were empty or the king was not on e1.
    const RightsCase cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", WQS | BQS, 0},  // both h-corners lose
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a2", WKS | BQS | BKS, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1e2", BQS | BKS, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", BQS | BKS, board::WHITE_CASTLED},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", WQS | WKS, board::BLACK_CASTLED},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "a8a1", WKS | BKS, 0},
        {"r3k2r/6P1/8/8/8/8/8/4K3 w kq - 0 1", "g7h8q", BQS, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1g1", WQS | BQS | BKS, 0},
        {"r3k2r/8/8/8/8/8/8/4K3 w KQkq - 0 1", "e1d1", BQS | BKS,
         0},  // corners empty from the start
        {"r3k2r/8/8/8/8/8/8/6K1 w KQkq - 0 1", "g1g2", BQS | BKS, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + std::string(c.move));
        const Board parent = fixtures::ReadFEN(c.fen);
        const auto b = board::ApplyMove(parent, c.move);
        ASSERT_TRUE(b);
        // Rights are compared as a whole, so a right dropped by mistake fails just like one kept
        // by mistake.
        EXPECT_EQ(b->castlingRights, c.rights);
        EXPECT_EQ(b->castlingDone, c.done);
        EXPECT_EQ(b->hash, board::ComputeHash(*b));
    }
}

// Plays castling on both wings, White short and Black long, the second from the first's result, so
// state carried from one to the other is checked too.
TEST(MoveGenerator, CastlingMovesKingAndRook) {
    const Board parent = fixtures::ReadFEN("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 1");
    const auto shortCastle = board::ApplyMove(parent, "e1g1");
    ASSERT_TRUE(shortCastle);
    // All four squares are checked: king and rook must arrive, and both old squares must be empty.
    EXPECT_EQ(shortCastle->grid[0][6], 'K');
    EXPECT_EQ(shortCastle->grid[0][5], 'R');
    EXPECT_EQ(shortCastle->grid[0][4], 0);
    EXPECT_EQ(shortCastle->grid[0][7], 0);
    // Compares the stored number and not its text, so a change of move encoding shows up here even
    // if the text conversion changes along with it.
    EXPECT_EQ(shortCastle->lastMove, 262);
    // Castling is neither a capture nor a pawn move, so the clock goes from 5 to 6.
    EXPECT_EQ(shortCastle->halfMoveClock, 6);
    const auto longCastle = board::ApplyMove(*shortCastle, "e8c8");
    ASSERT_TRUE(longCastle);
    EXPECT_EQ(longCastle->grid[7][2], 'k');
    EXPECT_EQ(longCastle->grid[7][3], 'r');
    EXPECT_EQ(longCastle->grid[7][0], 0);
    EXPECT_EQ(longCastle->lastMove, 3898);
    // The flags add up: Black's castling must not wipe out the record of White's.
    EXPECT_EQ(longCastle->castlingDone, board::WHITE_CASTLED | board::BLACK_CASTLED);
    EXPECT_EQ(longCastle->castlingRights, 0);
    EXPECT_EQ(longCastle->moveNumber, 2);
    EXPECT_EQ(longCastle->hash, board::ComputeHash(*longCastle));
}

// The first row is mate, the other two stalemate. The list is empty in both, so a caller has to
// look for check to tell them apart.
TEST(MoveGenerator, MateAndStalemateGiveEmptyLists) {
    for (std::string_view fen :
         {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
          "8/8/8/8/8/p7/P1k5/K7 w - - 0 1"}) {
        SCOPED_TRACE(fen);
        EXPECT_TRUE(successorsOf(fixtures::ReadFEN(fen))->empty());
    }
}

// Calls `check(parent, list)` for every board two plies around the perft positions, where every
// special move and every kind of check comes up; returns how many successors it saw.
template <class Check>
int aroundPerftPositions(Check check) {
    const auto fens = fixtures::ReadEpdFens(KOVRA_TEST_DATA_DIR "/perft-quick.epd");
    // GoogleTest's ASSERT macros return without a value and cannot be used in a function that
    // returns an int, so this one records the failure and goes on; with no positions the walk
    // simply returns 0.
    EXPECT_FALSE(fens.empty());
    auto children = std::make_unique<board::BoardList>();
    // This list is filled again for each child, so `check` must not keep references into it after
    // it returns. The children need a list of their own because the loop is still walking them.
    auto grandchildren = std::make_unique<board::BoardList>();
    int seen = 0;
    for (const std::string& fen : fens) {
        SCOPED_TRACE(fen);
        const Board root = fixtures::ReadFEN(fen);
        board::GetValidMoves(root, *children);
        check(root, *children);
        // Counts successors only: the root positions themselves are not included.
        seen += children->size();
        for (const Board& child : *children) {
            board::GetValidMoves(child, *grandchildren);
            check(child, *grandchildren);
            seen += grandchildren->size();
        }
    }
    return seen;
}

// The walk makes most boards one at a time from the moves found: each must be the board the list
// holds at its place, field by field.
TEST(MoveGenerator, SuccessorsMadeOneAtATimeAreTheListsBoards) {
    // One move list serves all parents and is refilled for each.
    auto moves = std::make_unique<board::MoveList>();
    const int seen = aroundPerftPositions([&](const Board& parent, const board::BoardList& list) {
        board::FindValidMoves(parent, *moves);
        // The loop indexes both lists, so their sizes must agree first. A failure here leaves this
        // one call of the lambda; the walk continues with the next parent.
        ASSERT_EQ(moves->size(), list.size());
        for (int i = 0; i < list.size(); ++i) {
            // A fresh, zeroed board each time, so a field that MakeSuccessor forgot to write
            // cannot pass by holding the previous successor's value.
            Board made{};
            board::MakeSuccessor(*moves, i, made);
            EXPECT_TRUE(made == list[i]) << board::MoveToString(list[i].lastMove);
        }
    });
    // Guards against a walk that found little or nothing, in which case the comparisons above
    // would prove nothing.
    EXPECT_GT(seen, 10000);
}

// Each successor's piece sets are worked out from its parent's and the move: they must be the
// sets of its grid, whatever the move (captures, castlings, en passant, promotions).
TEST(MoveGenerator, SuccessorsCarryTheSetsOfTheirGrids) {
    // The return value is not used; an empty position file is already reported by the walk itself.
    aroundPerftPositions([](const Board&, const board::BoardList& list) {
        for (const Board& b : list) {
            // Works the sets out again from the grid alone, without the parent or the move.
            // Castling changes four squares and en passant three, so an update written for plain
            // moves would differ here.
            const board::PieceSets fromGrid = board::pieceSets(board::flatGrid(b));
            EXPECT_EQ(b.pieces.side, fromGrid.side) << board::MoveToString(b.lastMove);
            EXPECT_EQ(b.pieces.kind, fromGrid.kind) << board::MoveToString(b.lastMove);
        }
    });
}

// The exact count shows that no move was dropped, and the second check that the list did not run
// past its capacity.
TEST(MoveGenerator, FifteenQueensFitTheList) {
    // 235 legal moves, checked with stockfish's perft 1: beyond the 218 of any
    // reachable position, well within the list's capacity.
    const auto list =
        successorsOf(fixtures::ReadFEN("kpQQ2Q1/pp3Q2/Q6Q/4Q3/1Q2Q3/7Q/Q4Q2/2QQ2QK w - - 0 1"));
    EXPECT_EQ(list->size(), 235);
    EXPECT_LE(list->size(), board::MAX_VALID_MOVES);
}

// `accepted` says whether a board comes back at all; a refused move gives an empty result.
struct ApplyCase {
    std::string_view fen;
    std::string_view move;
    bool accepted;
};

TEST(ApplyMove, PicksTheSuccessorWithThatCode) {
    // The text must be exactly that of a legal move for the side to move. A missing promotion
    // letter is not filled in and a capital Q is not taken for q. An empty string, "(none)" or the
    // other side's move is refused in the same way as an illegal one.
    const ApplyCase cases[] = {
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8", false},  // promotion needs its letter
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8q", true},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8n", true},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8Q", false},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e1e3", false},  // illegal
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "(none)", false},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e2e4", false},  // no piece there
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "", false},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", true},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e7e5", false},  // not to move
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " '" + std::string(c.move) + "'");
        const Board parent = fixtures::ReadFEN(c.fen);
        const auto b = board::ApplyMove(parent, c.move);
        // Ends the test on a mismatch, so an unexpectedly empty result is not dereferenced below.
        ASSERT_EQ(b.has_value(), c.accepted);
        if (!b) continue;
        // The accepted move must read back as the text that was given.
        EXPECT_EQ(board::MoveToString(b->lastMove), c.move);
        // The result points to the caller's board, so that board must live as long as the result's
        // parent is used.
        EXPECT_EQ(b->parent, &parent);
    }
    const Board promoting = fixtures::ReadFEN("8/4P3/8/8/8/8/k7/4K3 w - - 0 1");
    // Both moves go from e7 to e8 and differ in their last letter alone, so the piece found on e8
    // shows that the letter chose the successor.
    EXPECT_EQ(board::ApplyMove(promoting, "e7e8q")->grid[7][4], 'Q');
    EXPECT_EQ(board::ApplyMove(promoting, "e7e8n")->grid[7][4], 'N');
}

}  // namespace
