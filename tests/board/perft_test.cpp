// Perft counts of the quick suite, every line and every depth, with every node checked on the way.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/attackqueries.h"
#include "board/fen.h"
#include "board/hashing.h"
#include "board/legalmovewalk.h"
#include "board/movegenerator.h"
#include "board/perft.h"
#include "boards.h"

namespace {

struct EpdLine {
    std::string fen;
    std::vector<uint64_t> counts;  // counts[d - 1] is the count at depth d
};

std::vector<EpdLine> readEpd(const std::string& path) {
    std::ifstream in(path);
    std::vector<EpdLine> lines;
    for (std::string text; std::getline(in, text);) {
        if (text.empty()) continue;
        EpdLine line;
        line.fen = text.substr(0, text.find(" ;"));
        std::istringstream fields(text.substr(text.find(" ;")));
        std::string semicolonDepth;
        uint64_t count;
        while (fields >> semicolonDepth >> count) line.counts.push_back(count);
        lines.push_back(line);
    }
    return lines;
}

// Walks the tree with full boards at every ply, checking what the fast paths rely on:
// the leaf count equals the list length, and every hash equals the one from scratch.
struct TreeCheck {
    std::vector<board::BoardList> lists;
    std::vector<uint64_t> perDepth;
    uint64_t badHashes = 0, badCounts = 0, badParents = 0, badCheckKinds = 0;

    void walk(const board::Board& b, int depth, int maxDepth) {
        board::BoardList& list = lists[size_t(depth)];
        board::GetValidMoves(b, list);
        if (board::countValidMoves(b) != list.size()) ++badCounts;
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
    const auto lines = readEpd(KOVRA_TEST_DATA_DIR "/perft-quick.epd");
    ASSERT_EQ(lines.size(), 53u);
    for (const auto& line : lines) {
        SCOPED_TRACE(line.fen);
        const board::FenResult r = board::FromFEN(line.fen);
        ASSERT_TRUE(r.board) << r.error;
        const int maxDepth = int(line.counts.size());
        ASSERT_GE(maxDepth, 1);
        TreeCheck check;
        check.lists.resize(size_t(maxDepth));
        check.perDepth.assign(size_t(maxDepth), 0);
        check.walk(*r.board, 0, maxDepth);
        for (int d = 1; d <= maxDepth; ++d)
            EXPECT_EQ(check.perDepth[size_t(d - 1)], line.counts[size_t(d - 1)]) << "depth " << d;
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
        const board::FenResult r = board::FromFEN(c.fen);
        ASSERT_TRUE(r.board) << r.error;
        const int depth = int(c.perPly.size()) - 1;
        EXPECT_EQ(board::perft(*r.board, depth, false), c.perPly);
        EXPECT_EQ(board::perft(*r.board, depth, true), c.perPly);
    }
}

}  // namespace
