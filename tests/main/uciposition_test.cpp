// Position set-ups observed through the engine's answers to "go".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/fen.h"
#include "board/movegenerator.h"
#include "ucisession.h"

namespace {

using namespace ucitest;

// The board that `moves` reach from `fen`; the chain lives in `boards`.
const board::Board& reach(std::vector<board::Board>& boards, const std::string& fen,
                          const std::vector<std::string>& moves) {
    // Clearing first lets a caller reuse the vector. The FEN must be a valid one, since the parsed
    // board is dereferenced unchecked.
    boards.clear();
    // Room for the start and one board per move, so no push_back reallocates: anything that refers
    // to an earlier board stays valid, and so does the reference returned.
    boards.reserve(moves.size() + 1);
    boards.push_back(*board::FromFEN(fen).board);
    for (const auto& m : moves) {
        auto next = board::ApplyMove(boards.back(), m);
        EXPECT_TRUE(next.has_value()) << m;
        // An illegal move has already failed the test above; stopping here returns the last board
        // that was reached.
        if (!next) break;
        boards.push_back(*next);
    }
    return boards.back();
}

// The commands go to the engine in order. The expected position is given separately because the
// two can differ: a bad FEN in the commands is expected to act as START_FEN.
struct AnswerCase {
    std::string name;
    std::vector<std::string> commands;
    std::string fen;                 // where the answer must be legal ...
    std::vector<std::string> moves;  // ... after these moves
    std::string exact;               // the one right answer, if there is one
    bool quick;                      // answered by the book or a forced move, without a search
};

TEST(UciPosition, TheAnswerToGoFitsThePositionSetUp) {
    const std::string onlyMove = "7k/8/8/8/8/8/6q1/7K w - - 0 1";   // Kxg2 is forced
    // After g2b2 it is White's turn, so a further b2b1 is illegal there and the expected answer
    // stays a1b2.
    const std::string queenSide = "7k/8/8/8/8/8/6q1/K7 b - - 0 1";  // after Qb2, Kxb2 is forced
    const std::string mateInOne = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
    const AnswerCase cases[] = {
        {"book at the start", {"position startpos", "go"}, START_FEN, {}, "", true},
        {"book reply to e4", {"position startpos moves e2e4", "go"}, START_FEN, {"e2e4"}, "", true},
        {"single legal move, clock nearly out",
         {"position fen " + onlyMove, "go wtime 10 btime 10"},
         onlyMove,
         {},
         "h1g2",
         true},
        {"fen with moves",
         {"position fen " + queenSide + " moves g2b2", "go"},
         queenSide,
         {"g2b2"},
         "a1b2",
         true},
        {"an illegal move keeps the position before it",
         {"position fen " + queenSide + " moves g2b2 b2b1 h8h7", "go"},
         queenSide,
         {"g2b2"},
         "a1b2",
         true},
        {"a bad FEN falls back to the start and applies the moves",
         {"position fen 8/8/8/8 w - - 0 1 moves e2e4 e7e5 g1f3", "go movetime 300"},
         START_FEN,
         {"e2e4", "e7e5", "g1f3"},
         "",
         false},
        {"a later position replaces an earlier one",
         {"position fen " + mateInOne, "position startpos moves d2d4", "go movetime 300"},
         START_FEN,
         {"d2d4"},
         "",
         true},
        {"a position line that sets up nothing keeps the last one",
         {"position fen " + onlyMove, "position xyz", "position fen", "go"},
         onlyMove,
         {},
         "h1g2",
         true},
    };
    // A new Session per case, so no position carries over from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        for (const auto& command : c.commands) s.Send(command);
        // This collects everything printed since the banner, so output caused by a "position"
        // command would count among the lines as well.
        auto lines = s.AwaitBestMove(30s);
        ASSERT_TRUE(lines.has_value());
        // "bestmove " is 9 characters long: "bestmove h1g2" gives "h1g2".
        const std::string move = lines->back().substr(9);
        std::vector<board::Board> boards;
        const board::Board& position = reach(boards, c.fen, c.moves);
        // Where several answers are possible, being legal in the expected position is all that is
        // asked of the move.
        EXPECT_TRUE(board::ApplyMove(position, move).has_value()) << move;
        if (!c.exact.empty()) {
            EXPECT_EQ(move, c.exact);
        }
        if (c.quick) {
            // One depth-1 line for the move, then the answer.
            ASSERT_EQ(lines->size(), 2u);
            const std::string& info = lines->front();
            // rfind from position 0 can match only at the start of the line. The score itself is
            // left open between this check and the next.
            EXPECT_EQ(info.rfind("info depth 1 seldepth 1 multipv 1 score cp ", 0), 0u) << info;
            EXPECT_TRUE(info.ends_with(" nodes 1 nps 0 pv " + move)) << info;
        }
    }
}

// Ra8 mates along the back rank because Black's own pawns on f7, g7 and h7 shut the king in.
TEST(UciPosition, AMateInOneIsPlayedAndReported) {
    Session s;
    s.Send("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    s.Send("go movetime 5000");
    auto lines = s.AwaitBestMove(30s);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->back(), "bestmove a1a8");
    // With a single line, size() - 2 would wrap around to a huge index.
    ASSERT_GE(lines->size(), 2u);
    // The last line before "bestmove" carries the search's final score.
    const std::string& info = (*lines)[lines->size() - 2];
    // The space after the 1 keeps a "mate 10" from matching.
    EXPECT_NE(info.find(" score mate 1 "), std::string::npos) << info;
}

}  // namespace
