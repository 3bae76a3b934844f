// Perft counts of the quick suite, every line and every depth, with every node checked on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/hashing.h"
#include "board/legalmovewalk.h"
#include "board/movegenerator.h"
#include "board/perft.h"
#include "testboards.h"
#include "fixtures/boards.h"
#include "fixtures/epd.h"

namespace {

// Walks the tree with full boards at every ply, checking what the fast paths rely on:
// the leaf count equals the list length, the two-ply count equals the list length and the sum
// of the successors' leaf counts, and every hash equals the one from scratch.
struct TreeCheck {
    std::vector<board::BoardList> lists;
    std::vector<uint64_t> perDepth;
    uint64_t badHashes = 0, badCounts = 0, badParents = 0, badCheckKinds = 0;

    void walk(const board::Board& b, int depth, int maxDepth) {
        board::BoardList& list = lists[size_t(depth)];
        board::GetValidMoves(b, list);
        if (board::countValidMoves(b) != list.size()) ++badCounts;
        uint64_t grandchildren = 0;
        for (const board::Board& next : list)
            grandchildren += uint64_t(board::countValidMoves(next));
        const board::TwoPlies twoPlies = board::countTwoPlies(b);
        if (twoPlies.children != uint64_t(list.size()) || twoPlies.grandchildren != grandchildren)
            ++badCounts;
        perDepth[size_t(depth)] += uint64_t(list.size());
        for (const board::Board& next : list) {
            if (next.hash != board::ComputeHash(next)) ++badHashes;
            if (next.parent != &b) ++badParents;
            const auto [kingRank, kingFile] = board::FindKing(next, next.toMove);
            const bool check = board::IsAttacked(next, next.toMove, kingRank, kingFile);
            if (check != (next.lastMoveKind >= board::MOVETYPE_CHECK)) ++badCheckKinds;
            if (depth + 1 < maxDepth) walk(next, depth + 1, maxDepth);
        }
    }
};

TEST(Perft, QuickSuiteMatchesAtEveryDepth) {
    const auto lines = fixtures::ReadEpd(KOVRA_TEST_DATA_DIR "/perft-quick.epd");
    ASSERT_EQ(lines.size(), 53u);
    for (const auto& line : lines) {
        SCOPED_TRACE(line.fen);
        const board::Board root = fixtures::ReadFEN(line.fen);
        const std::vector<uint64_t> counts = fixtures::PerftCounts(line);
        const int maxDepth = int(counts.size());
        ASSERT_GE(maxDepth, 1);
        TreeCheck check;
        check.lists.resize(size_t(maxDepth));
        check.perDepth.assign(size_t(maxDepth), 0);
        check.walk(root, 0, maxDepth);
        for (int d = 1; d <= maxDepth; ++d)
            EXPECT_EQ(check.perDepth[size_t(d - 1)], counts[size_t(d - 1)]) << "depth " << d;
        EXPECT_EQ(check.badHashes, 0u);
        EXPECT_EQ(check.badCounts, 0u);
        EXPECT_EQ(check.badParents, 0u);
        EXPECT_EQ(check.badCheckKinds, 0u);
    }
}

struct PerftCase {
    const char* fen;
    std::vector<uint64_t> perPly;  // root first
};

// The counts come back ply by ply, root included; with hash verification they are the same.
// A FEN may leave a pawn on the rank it would promote on (found by fuzzing: the walk looked
// off the board for the square ahead). It has no move, and the leaf count agrees.
TEST(Perft, PawnsStrandedOnTheirPromotionRankAreCountedAlike) {
    for (const char* fen :
         {"4k3/8/8/8/8/8/1R6/p3K2R b K - 0 1", "8/8/3k4/3p4/6q1/4K3/8/p7 b - - 3 71",
          "P1n1k3/8/8/8/8/8/8/4K2p w - - 0 1"}) {
        SCOPED_TRACE(fen);
        TreeCheck check;
        check.lists.resize(3);
        check.perDepth.assign(3, 0);
        check.walk(fixtures::ReadFEN(fen), 0, 3);
        EXPECT_GT(check.perDepth[0], 0u);
        EXPECT_EQ(check.badHashes, 0u);
        EXPECT_EQ(check.badCounts, 0u);
        EXPECT_EQ(check.badCheckKinds, 0u);
    }
}

// The counts without boards keep the parent's castling rights and take the en-passant target
// from the move: rights the FEN granted without a rook, rooks taken on their corners, a rook off
// its corner, a target that fits no double push. The boards' walk is the reference.
TEST(Perft, CountsWithoutBoardsFollowRightsAndTargetsAsTheBoards) {
    for (const char* fen :
         {"4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
          "r3k2r/8/8/8/8/8/6b1/R3K2R b KQkq - 0 1", "r3k2r/8/8/8/8/8/8/1R2K1R1 w KQkq - 0 1",
          "4k3/8/8/8/3pP3/8/8/4K3 w - d6 0 1", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"}) {
        SCOPED_TRACE(fen);
        const board::Board root = fixtures::ReadFEN(fen);
        TreeCheck check;
        check.lists.resize(3);
        check.perDepth.assign(3, 0);
        check.walk(root, 0, 3);
        EXPECT_EQ(check.badCounts, 0u);
        std::vector<uint64_t> expected = {1};
        for (uint64_t n : check.perDepth) expected.push_back(n);
        EXPECT_EQ(board::perft(root, 3, false), expected);
        EXPECT_EQ(board::perft(root, 3, true), expected);
    }
}

TEST(Perft, ReturnsTheCountOfEveryPly) {
    const PerftCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {1, 20, 400, 8902}},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {1}},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {1, 48, 2039}},
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", {1, 0}},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const board::Board root = fixtures::ReadFEN(c.fen);
        const int depth = int(c.perPly.size()) - 1;
        EXPECT_EQ(board::perft(root, depth, false), c.perPly);
        EXPECT_EQ(board::perft(root, depth, true), c.perPly);
    }
}

}  // namespace
