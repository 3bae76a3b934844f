// The "position" command's game history: linked boards that outlive a new command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/eval.h"
#include "board/fen.h"
#include "board/movegenerator.h"
#include "engine/uci/position.h"

namespace {

// The noise, seeded once before any test runs, with a fixed seed where the entry takes the clock.
const bool noiseSeeded = (board::Seed(1), true);

using engine::GameHandle;
using engine::setUpPosition;

const std::string kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= line.size()) {
        size_t blank = line.find(' ', start);
        if (blank == std::string::npos) blank = line.size();
        out.push_back(line.substr(start, blank - start));
        start = blank + 1;
    }
    return out;
}

// The hashes from the first board of the game to the current one, walking `parent`.
std::vector<uint64_t> chainHashes(const board::Board& current) {
    std::vector<uint64_t> hashes;
    for (const board::Board* b = &current; b; b = b->parent) hashes.insert(hashes.begin(), b->hash);
    return hashes;
}

// The hashes of the boards that `moves` make from `first`, one by one.
std::vector<uint64_t> expectedHashes(const board::Board& first,
                                     const std::vector<std::string>& moves) {
    std::vector<board::Board> boards{first};
    boards.reserve(moves.size() + 1);
    for (const auto& m : moves) {
        auto next = board::ApplyMove(boards.back(), m);
        if (!next) ADD_FAILURE() << "test move " << m << " rejected";
        if (!next) break;
        boards.push_back(*next);
    }
    std::vector<uint64_t> hashes;
    for (const auto& b : boards) hashes.push_back(b.hash);
    return hashes;
}

struct PositionCase {
    std::string line;
    std::string startFen;  // empty: the starting position
    std::vector<std::string> applied;
};

TEST(Position, KeepsTheWholeGameLinkedThroughParent) {
    const PositionCase cases[] = {
        {"position startpos", "", {}},
        {"position startpos moves e2e4 e7e5", "", {"e2e4", "e7e5"}},
        {"position startpos e2e4", "", {}},
        // An illegal move keeps the position before it and drops the rest.
        {"position startpos moves e2e4 e2e4 e7e5", "", {"e2e4"}},
        {"position startpos moves e2e5", "", {}},
        {"position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3",
         "",
         {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3"}},
        {"position fen " + kiwipete, kiwipete, {}},
        {"position fen " + kiwipete + " moves e1g1 e8c8 a2a3", kiwipete, {"e1g1", "e8c8", "a2a3"}},
        // An unreadable FEN gives the starting position, and its moves still apply.
        {"position fen nonsense moves e2e4", "", {"e2e4"}},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1 moves d2d4", "", {"d2d4"}},
        // The moves start after the first "moves" followed by a word, unless the FEN would be
        // empty; a word that only ends in "moves" starts them too, less the character before
        // "moves" (the FEN and the moves are read as one text): here the FEN's last field, or
        // a blank after it that the reader refuses.
        {"position fen " + kiwipete + " moves e1g1 moves a2a3", kiwipete, {"e1g1"}},
        {"position fen " + kiwipete + "xmoves e1g1", kiwipete, {"e1g1"}},
        {"position fen " + kiwipete + " xmoves e1g1", "", {}},
        {"position fen " + kiwipete + " moves", "", {}},
        {"position fen moves " + kiwipete + " moves e2e4", "", {}},
        {"position fen moves e2e4", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const board::Board first =
            c.startFen.empty() ? board::FromStartingPosition() : *board::FromFEN(c.startFen).board;
        GameHandle before = engine::startingGame();
        GameHandle game = setUpPosition(words(c.line), before);
        ASSERT_NE(game, nullptr);
        EXPECT_NE(game, before);
        EXPECT_EQ(game->Size(), c.applied.size() + 1);
        EXPECT_EQ(chainHashes(game->Current()), expectedHashes(first, c.applied));
    }
}

TEST(Position, OtherFormsLeaveTheGameAsItWas) {
    GameHandle current =
        setUpPosition(words("position startpos moves d2d4"), engine::startingGame());
    for (const char* line : {"position", "position fen", "position xyz startpos",
                             "position Startpos", "position moves e2e4"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(setUpPosition(words(line), current), current);
    }
}

TEST(Position, AnOldGameStaysIntactAfterANewPosition) {
    // A search holds the old handle; the boards it walks must not change or move.
    GameHandle old =
        setUpPosition(words("position startpos moves e2e4 c7c5 g1f3"), engine::startingGame());
    const board::Board* current = &old->Current();
    const std::vector<uint64_t> hashes = chainHashes(*current);
    GameHandle newer = setUpPosition(words("position startpos moves d2d4 d7d5"), old);
    GameHandle newest = setUpPosition(words("position fen " + kiwipete), newer);
    EXPECT_EQ(&old->Current(), current);
    EXPECT_EQ(chainHashes(*current), hashes);
    EXPECT_EQ(hashes.size(), 4u);
}

}  // namespace
