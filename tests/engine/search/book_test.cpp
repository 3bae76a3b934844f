// The opening book: which positions it knows, when it draws a number, and how often it plays what.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board/fen.h"
#include "board/movegenerator.h"
#include "engine/search/book.h"
#include "fixtures/boards.h"

namespace {

using board::Board;

struct BookMove {
    const char* move;
    double percent;  // rounded to two decimals
};

struct BookCase {
    const char* name;
    const char* fen;
    std::vector<BookMove> moves;
};

// The order matters: tests pick entries by index, 0 for the starting position and 1 to 4 for the
// positions after e4, d4, Nf3 and c4. The rounded percentages need not add up to exactly 100; the
// first table gives 100.01.
const std::vector<BookCase> bookCases = {
    {"starting position",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     {{"e2e4", 45.36},
      {"d2d4", 35.99},
      {"g1f3", 10.13},
      {"c2c4", 6.92},
      {"g2g3", 0.73},
      {"b2b3", 0.39},
      {"f2f4", 0.24},
      {"b1c3", 0.14},
      {"b2b4", 0.08},
      {"e2e3", 0.03}}},
    {"after 1.e4",
     "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
     {{"c7c5", 49.62}, {"e7e5", 25.19}, {"e7e6", 12.77}, {"c7c6", 8.64}, {"d7d6", 3.79}}},
    {"after 1.d4",
     "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1",
     {{"g8f6", 63.20}, {"d7d5", 26.64}, {"e7e6", 4.29}, {"f7f5", 2.94}, {"d7d6", 2.93}}},
    {"after 1.Nf3",
     "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1",
     {{"g8f6", 49.18}, {"d7d5", 30.91}, {"c7c5", 12.29}, {"g7g6", 5.04}, {"f7f5", 2.57}}},
    {"after 1.c4",
     "rnbqkbnr/pppppppp/8/8/2P5/8/PP1PPPPP/RNBQKBNR b KQkq c3 0 1",
     {{"g8f6", 32.16}, {"e7e5", 28.25}, {"e7e6", 17.23}, {"c7c5", 12.97}, {"c7c6", 9.39}}},
};

// An empty answer matches no entry, so a missing book move fails here just as a foreign one does.
bool inTable(const BookCase& c, const std::string& move) {
    for (const BookMove& m : c.moves)
        if (move == m.move) return true;
    return false;
}

// FEN fields: placement, side, castling, en passant, half-move clock, move number.
std::vector<std::string> fields(const std::string& fen) {
    // Starting with one empty field keeps back() valid from the first character, and n spaces give
    // n + 1 fields.
    std::vector<std::string> out(1);
    for (char ch : fen) {
        if (ch == ' ')
            out.emplace_back();
        else
            out.back() += ch;
    }
    return out;
}

// Undoes fields(): single spaces go between the parts, none at the end. The list must hold at
// least one element, as f[0] is read unchecked.
std::string joined(const std::vector<std::string>& f) {
    std::string fen = f[0];
    for (size_t i = 1; i < f.size(); ++i) fen.append(" ").append(f[i]);
    return fen;
}

TEST(Book, KnownPositionsAnswerFromTheirTableAndDrawOnce) {
    for (const BookCase& c : bookCases) {
        SCOPED_TRACE(c.name);
        Board b = fixtures::ReadFEN(c.fen);
        // The draw counter runs on across calls, so the tests compare its difference around a call
        // and not its absolute value.
        const uint64_t before = engine::bookDrawCount();
        const std::string move = engine::getBookMove(b);
        EXPECT_TRUE(inTable(c, move)) << move;
        EXPECT_EQ(engine::bookDrawCount(), before + 1);
    }
}

TEST(Book, ClocksDoNotMatter) {
    for (const BookCase& c : bookCases) {
        for (const char* clocks : {"0 1", "37 80", "99 2"}) {
            std::vector<std::string> f = fields(c.fen);
            // Keeps placement, side, castling and en passant; the loop's pair then replaces both
            // clock fields.
            f.resize(4);
            const std::string fen = joined(f).append(" ").append(clocks);
            SCOPED_TRACE(fen);
            Board b = fixtures::ReadFEN(fen);
            EXPECT_TRUE(inTable(c, engine::getBookMove(b)));
        }
    }
}

TEST(Book, OtherPositionsGetNoMoveAndDrawNothing) {
    std::vector<std::string> others = {
        // The double steps without their en-passant target.
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/2P5/8/PP1PPPPP/RNBQKBNR b KQkq - 0 1",
        // The starting position with the other side to move, and a middlegame.
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1",
        "r3r3/2pqb1pk/2n1p1np/1p2p3/p2pP1Q1/2PP3P/PP3PPN/RNB1R1K1 b - - 7 23",
    };
    // Every book position with one castling right taken away, and with none.
    for (const BookCase& c : bookCases) {
        std::vector<std::string> f = fields(c.fen);
        const std::string rights = f[2];
        for (size_t i = 0; i < rights.size(); ++i) {
            // Each pass starts from the full rights again, so exactly one is missing: KQkq gives
            // Qkq, Kkq, KQq and KQk. With the "-" variant below, that makes five FENs per book
            // position.
            f[2] = rights;
            f[2].erase(i, 1);
            others.push_back(joined(f));
        }
        f[2].assign(1, '-');  // assigning a literal trips a false -Wrestrict in g++ 12
        others.push_back(joined(f));
    }
    for (const std::string& fen : others) {
        SCOPED_TRACE(fen);
        Board b = fixtures::ReadFEN(fen);
        const uint64_t before = engine::bookDrawCount();
        EXPECT_EQ(engine::getBookMove(b), "");
        EXPECT_EQ(engine::bookDrawCount(), before);
    }
}

// The keys must be those of the boards the move generator makes, en-passant target included.
TEST(Book, AnswersAfterMovesPlayedFromTheStart) {
    struct Line {
        std::vector<const char*> moves;
        // Index into bookCases of the position the moves lead to.
        size_t table;
    };
    const Line lines[] = {
        {{"e2e4"}, 1},
        {{"d2d4"}, 2},
        {{"g1f3"}, 3},
        {{"c2c4"}, 4},
        {{"g1f3", "g8f6", "f3g1", "f6g8"}, 0},  // back to the start, all rights kept
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.moves.back());
        std::vector<Board> game = {board::FromStartingPosition()};
        // Room for the start and every move is set aside first, so push_back never reallocates and
        // references or pointers to earlier boards stay valid.
        game.reserve(line.moves.size() + 1);
        for (const char* move : line.moves) {
            std::optional<Board> next = board::ApplyMove(game.back(), move);
            ASSERT_TRUE(next) << move;
            game.push_back(*next);
        }
        EXPECT_TRUE(inTable(bookCases[line.table], engine::getBookMove(game.back())));
    }
}

TEST(Book, EveryMoveIsLegalInItsPosition) {
    for (const BookCase& c : bookCases) {
        Board b = fixtures::ReadFEN(c.fen);
        for (const BookMove& m : c.moves) {
            SCOPED_TRACE(std::string(c.name) + " " + m.move);
            // Checks this file's table and not the book's answers; other tests require the answers
            // to be in the table, so its legality carries over to them.
            EXPECT_TRUE(board::ApplyMove(b, m.move).has_value());
        }
    }
}

TEST(Book, TheStoredHashIsNotTrusted) {
    Board b = fixtures::ReadFEN(bookCases[0].fen);
    Board stale = b;
    // Flipping one bit makes the stored hash differ while the position stays the same, so the
    // lookup has to work from the board's other fields to find the move.
    stale.hash ^= 1;
    EXPECT_TRUE(inTable(bookCases[0], engine::getBookMove(stale)));
}

TEST(Book, FrequenciesFollowTheTable) {
    constexpr int draws = 40000;
    for (const BookCase& c : bookCases) {
        SCOPED_TRACE(c.name);
        Board b = fixtures::ReadFEN(c.fen);
        std::map<std::string, int> seen;
        for (int i = 0; i < draws; ++i) ++seen[engine::getBookMove(b)];
        for (const BookMove& m : c.moves) {
            SCOPED_TRACE(m.move);
            const double p = m.percent / 100;
            // For e2e4, p is 0.4536 and 18144 hits are expected; the deviation is about 99.6, so
            // the bound is about 597 + 2 + 1 = 600. The 2 is 40000 draws times the largest
            // rounding error, 0.005 percent.
            const double expected = draws * p;
            // Six standard deviations, plus what the rounding of the percentage can hide.
            const double bound = 6 * std::sqrt(draws * p * (1 - p)) + draws * 0.00005 + 1;
            EXPECT_NEAR(seen[m.move], expected, bound);
            // Checked moves are taken out, so whatever is left, an empty answer included, is not
            // in the table.
            seen.erase(m.move);
        }
        for (const auto& [move, count] : seen)
            ADD_FAILURE() << "not in the table: '" << move << "'";
    }
}

// The search thread asks the book while the command loop may be asking too.
TEST(Book, ConcurrentCallsEachDrawOnce) {
    Board b = fixtures::ReadFEN(bookCases[0].fen);
    constexpr int perThread = 2000;
    const uint64_t before = engine::bookDrawCount();
    // One counter per thread, so neither writes the other's; they are read only after both joins.
    std::vector<int> misses(2, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                if (!inTable(bookCases[0], engine::getBookMove(b))) ++misses[size_t(t)];
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(misses[0] + misses[1], 0);
    // 4000 more draws in all: an increment lost between the threads would leave the count short.
    EXPECT_EQ(engine::bookDrawCount(), before + 2 * perThread);
}

}  // namespace
