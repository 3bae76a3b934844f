// The UCI command loop seen from the GUI's side: exact replies, robust reading.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/eval.h"
#include "board/fen.h"
#include "board/movegenerator.h"
#include "board/printout.h"
#include "fixtures/identity.h"
#include "support/logfile.h"
#include "support/process.h"

namespace {

// The noise, seeded once before any test runs, with a fixed seed where the entry takes the clock.
const bool noiseSeeded = (board::Seed(1), true);

// The board printout shows the evaluation, which carries random noise: blank it out.
std::string withoutNoise(std::string log) {
    // The leading line feed ties the match to the start of a line, so "eval: " further along a
    // line is left alone.
    const std::string key = "\neval: ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        // The line feed itself stays: "\neval: 0.31\n" becomes "\neval: <noisy>\n". If no line
        // feed follows, end is npos and replace stops at the end of the string.
        size_t end = log.find('\n', at + key.size());
        log.replace(at + key.size(), end - at - key.size(), "<noisy>");
    }
    return log;
}

const std::string banner = fixtures::Banner + "\n";
const std::string uciReply = "id name " + fixtures::NameText + "\n" + "id author " +
                             fixtures::AuthorText +
                             "\n"
                             "\n"
                             "option name Dummy type spin default 4 min 1 max 64\n"
                             "uciok\n";

// The whole conversation for `input`, which the engine reads to its end.
testsupport::RunResult converse(const std::string& input) {
    return testsupport::Run(KOVRA_BINARY, {}, input, std::chrono::seconds(30));
}

struct ReplyCase {
    std::string name;
    std::string input;
    std::string replies;  // between the banner and "bye"
};

// Words are dropped from the front of a line until one is a known command, and that command
// decides the reply: "foo isready" answers "readyok", and "isready uci" answers only that. "bye"
// closes the output after "quit" as well as at the end of the input, so the expected text adds it
// for every case. Lines after "quit" get no reply.
TEST(UciLoop, RepliesBetweenBannerAndBye) {
    const ReplyCase cases[] = {
        {"empty input", "", ""},
        {"uci", "uci\n", uciReply},
        {"uci without line feed", "uci", uciReply},
        {"isready", "isready\n", "readyok\n"},
        {"blanks and tabs around", "  \t isready \t\n", "readyok\n"},
        {"carriage return", "isready\r\n", "readyok\n"},
        {"vertical tab and no-break space at the ends", "\v\xC2\xA0isready\xE3\x80\x80\n",
         "readyok\n"},
        {"blank lines skipped", "\n \t \n\r\nisready\n", "readyok\n"},
        {"unknown first word dropped", "foo isready\n", "readyok\n"},
        {"several unknown words dropped", "debug on isready\n", "readyok\n"},
        {"rest of the line ignored", "isready uci\n", "readyok\n"},
        {"uci then more", "uci isready\n", uciReply},
        {"only unknown words", "foo bar baz\nisready\n", "readyok\n"},
        {"commands are case-sensitive", "ISREADY\nUci\nisready\n", "readyok\n"},
        {"no reply to these", "ucinewgame\nregister later\nsetoption name Dummy value 9\n", ""},
        {"position is silent", "position startpos moves e2e4\nposition fen\nposition\n", ""},
        {"stop without a search", "stop\nisready\nstop stop\n", "readyok\n"},
        {"quit ends the loop", "quit\nisready\nuci\n", ""},
        {"quit after an unknown word", "isready\nfoo quit isready\nisready\n", "readyok\n"},
        {"words glued by a vertical tab are one word", "is\vready\nisready\n", "readyok\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = converse(c.input);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0);
        // Comparing the whole output catches a surplus reply as well as a missing one.
        EXPECT_EQ(r.out, banner + c.replies + "bye\n");
        EXPECT_EQ(r.err, "");
    }
}

TEST(UciLoop, ALineTooLongForTheBufferEndsTheLoop) {
    // 65535 bytes, not counting the line feed, is the longest line still read. The second case
    // fills it exactly: 65527 letters plus the 8 bytes of " isready". With one byte more, even a
    // carriage return, the loop ends and the "isready" on the next line stays unanswered.
    const std::string longest(65535, 'x');
    struct Case {
        std::string name;
        std::string input;
        std::string replies;
    } cases[] = {
        {"longest line is read", "isready\n" + longest + "\nisready\n", "readyok\nreadyok\n"},
        {"longest line holding a command", longest.substr(8) + " isready\n", "readyok\n"},
        {"one byte more ends it", "isready\n" + longest + "x\nisready\n", "readyok\n"},
        {"its carriage return counts", "isready\n" + longest + "\r\nisready\n", "readyok\n"},
        {"huge line", "isready\n" + std::string(1 << 20, 'y') + "\nisready\n", "readyok\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = converse(c.input);
        // A line that is too long ends the engine in the ordinary way, with "bye" and exit code 0.
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, banner + c.replies + "bye\n");
    }
}

TEST(UciLoop, BinaryGarbageAndBadPositionsNeverEndTheEngine) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 gen(20250709);
    std::string garbage;
    for (int i = 0; i < 200000; ++i) {
        // All 256 byte values can occur, zero bytes and carriage returns among them. The second
        // draw puts in a line feed about once in 64 bytes, far below the 65535 a line may have; a
        // longer line would end the loop before the position commands are reached.
        int b = int(gen() % 256);
        // A line feed now and then keeps the lines within the buffer.
        garbage.push_back(gen() % 64 == 0 ? '\n' : char(b));
    }
    // The line feed after the garbage closes its last line, so that the first "position" starts a
    // line of its own.
    const std::string input =
        garbage +
        "\n"
        "position startpos moves e2e5 e2e4 zz\n"
        "position startpos moves\n"
        "position fen not a fen at all moves e2e4\n"
        "position fen 8/8/8/8/8/8/8/8 w - - 0 1\n"
        "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves e7e5 a1a8\n"
        "position fen moves\n"
        "position fen moves moves moves\n"
        "position startpos moves e2e4 e7e5 e1e2 e8e7 e2e1 e7e8 e1e2 e8e7 e2e1 e7e8 e1e2\n"
        "setoption\nsetoption name\nsetoption name Dummy value 99999999999999999999999\n"
        "isready\n";
    auto r = converse(input);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    // The size checks stop the test before substr is given a length or an unsigned difference that
    // does not fit.
    ASSERT_GE(r.out.size(), banner.size());
    EXPECT_EQ(r.out.substr(0, banner.size()), banner);
    // The garbage may draw replies of its own, so only the two ends of the output are compared.
    // "readyok" directly before "bye" shows that the loop got as far as the last line.
    const std::string tail = "readyok\nbye\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

// The loop's debug-log lines, observed through the build that writes the log.
class UciLog : public testing::Test {
protected:
    // Runs `script` after a marker line and returns the log without the banner
    // and the marker's two lines.
    std::string logOf(const std::string& script) {
        // The marker serves twice: it picks this run's log out of the directory, and as an unknown
        // word it is dropped by the loop without a reply. It leaves its "UCI IN" line and the
        // "popping" line, followed by an empty line.
        const std::string marker = testsupport::UniqueMarker("uciloop");
        auto r = testsupport::Run(KOVRA_LOGON_BINARY, {}, marker + "\n" + script,
                                  std::chrono::seconds(30));
        EXPECT_EQ(r.exitCode, 0);
        auto log = testsupport::TakeLogWith(KOVRA_LOGTEST_DIR, marker);
        if (!log) {
            // The function returns a value, so the ASSERT macros cannot be used in it; the failure
            // is recorded and an empty log handed back.
            ADD_FAILURE() << "no log found for " << marker;
            return "";
        }
        const std::string head =
            banner + "UCI IN:  " + marker + "\npopping unknown token '" + marker + "'\n\n";
        EXPECT_EQ(log->substr(0, head.size()), head);
        // The check above does not stop the function, and substr throws when it starts beyond the
        // end. With min, a log that is too short gives an empty string.
        return log->substr(std::min(head.size(), log->size()));
    }
};

// Cleaning trims the ends and turns each run of blanks and tabs into one blank; lines with nothing
// left are not logged. "extra" gets no "popping" line because it stands after the command, not
// before it. A reply of several lines has the prefix on each, even on the empty one.
TEST_F(UciLog, LogsEachCleanedLineAndEachDroppedWord) {
    EXPECT_EQ(logOf("\n  \t\n  foo \t  isready  extra\r\nuci\nquit\n"),
              "UCI IN:  foo isready extra\n"
              "popping unknown token 'foo'\n\n"
              "UCI OUT: readyok\n"
              "UCI IN:  uci\n"
              "UCI OUT: id name " +
                  fixtures::NameText + "\n" + "UCI OUT: id author " + fixtures::AuthorText +
                  "\n"
                  "UCI OUT: \n"
                  "UCI OUT: option name Dummy type spin default 4 min 1 max 64\n"
                  "UCI OUT: uciok\n"
                  "UCI IN:  quit\n");
}

// The option's name matches in any case, but the words "name" and "value" only in lower case. The
// value is read as a decimal number from 1 to 64 and may have a plus sign: "065" is refused as 65,
// although it would be 53 if read as octal. Words after the value are ignored.
TEST_F(UciLog, SetOptionAcceptsOnlyDummyWithinItsRange) {
    struct Case {
        std::string line;
        bool accepted;
    } cases[] = {
        {"setoption name Dummy value 4", true},
        {"setoption name dummy value 64", true},
        {"setoption name DUMMY value 1 and more words", true},
        {"setoption name Dummy value +7", true},
        {"setoption name Dummy value 065", false},
        {"setoption name Dummy value 65", false},
        {"setoption name Dummy value 0", false},
        {"setoption name Dummy value -1", false},
        {"setoption name Dummy value 4.0", false},
        {"setoption name Dummy value four", false},
        {"setoption name Other value 5", false},
        {"setoption name Dummy", false},
        {"setoption name Dummy value", false},
        {"setoption Name Dummy value 5", false},
        {"setoption name Dummy Value 5", false},
        {"setoption", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string expected = "UCI IN:  " + c.line + "\n";
        // Acceptance is silent, so the missing line is the only sign of it.
        if (!c.accepted) expected += "could not parse setoption line\n";
        EXPECT_EQ(logOf(c.line + "\n"), expected);
    }
}

// The expected log of a "position" command: the lines before the printout, then
// the printout of `moves` applied one by one to `start` until one is rejected.
std::string positionLog(const std::string& head, const board::Board& start,
                        const std::vector<std::string>& moves) {
    std::string log = head;
    std::vector<board::Board> chain{start};
    // Boards are linked to their parents, so they must not move once a move has been applied to
    // them. Room for the start and every move, 4 boards for 3 moves, means push_back never
    // reallocates.
    chain.reserve(moves.size() + 1);
    for (size_t i = 0; i < moves.size(); ++i) {
        log += "  move " + moves[i] + "\n";
        auto next = board::ApplyMove(chain.back(), moves[i]);
        if (!next) {
            log += "PANIC: invalid move\n";
            // For e2e4 e2e4 e7e5 the second move fails at i = 1, and 3 - 1 - 1 leaves 1 move after
            // it.
            log += "move " + moves[i] + " rejected, ignoring it and the " +
                   std::to_string(moves.size() - i - 1) + " moves after it\n";
            // The moves accepted so far are kept: the printout below shows the board before the
            // rejected move.
            break;
        }
        chain.push_back(*next);
    }
    return log + board::ToString(&chain.back()) + "\n";
}

// The same for a FEN text as the reader gets it: its board, or the starting position.
std::string fenLog(const std::string& fenText, const std::vector<std::string>& moves) {
    std::string head = "setting up position fen\n";
    // The board and the error text come from the board library, so its wording is not repeated in
    // the cases.
    board::FenResult read = board::FromFEN(fenText);
    if (read.board) return positionLog(head, *read.board, moves);
    head += "fen invalid (" + std::string(read.error) + "), using startpos instead\n";
    // The moves are still applied after a bad FEN, now from the starting position: "nonsense" with
    // e2e4 ends with e2e4 played.
    return positionLog(head, board::FromStartingPosition(), moves);
}

TEST_F(UciLog, PositionSetsUpStartposOrFenAndAppliesTheMoves) {
    const std::string startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const std::string kiwipete =
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    const board::Board start = board::FromStartingPosition();
    const std::string startpos = "setting up position startpos\n";
    // The FEN cases pin down where the text is split. The character in front of "moves " is taken
    // as the separator and dropped, whatever it is: in "0 1moves e2e4" the 1 is lost and the FEN
    // text ends in "0 ", which is why that case passes startFen without its last character. After
    // "startpos", moves count only behind the word "moves". An empty expectation means that the
    // command logs nothing beyond its input line.
    struct Case {
        std::string line;
        std::string expected;  // after the "UCI IN:  " line
    } cases[] = {
        {"position startpos", positionLog(startpos, start, {})},
        {"position startpos moves", positionLog(startpos, start, {})},
        {"position startpos moves e2e4 e7e5", positionLog(startpos, start, {"e2e4", "e7e5"})},
        {"position startpos e2e4 e7e5", positionLog(startpos, start, {})},
        {"position startpos moves e2e4 e2e4 e7e5",
         positionLog(startpos, start, {"e2e4", "e2e4", "e7e5"})},
        {"position fen " + kiwipete, fenLog(kiwipete, {})},
        {"position fen " + kiwipete + " moves e1g1 a8d8", fenLog(kiwipete, {"e1g1", "a8d8"})},
        {"position fen nonsense moves e2e4", fenLog("nonsense", {"e2e4"})},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1 moves a1a2",
         fenLog("8/8/8/8/8/8/8/8 w - - 0 1", {"a1a2"})},
        // Without a blank after it, "moves" is part of the FEN text.
        {"position fen " + startFen + " moves", fenLog(startFen + " moves", {})},
        // "moves " at the very start does not count; inside a word it does.
        {"position fen moves e2e4", fenLog("moves e2e4", {})},
        {"position fen " + startFen + "moves e2e4",
         fenLog(startFen.substr(0, startFen.size() - 1), {"e2e4"})},
        {"position", ""},
        {"position fen", ""},
        {"position xyz startpos", ""},
        {"position Startpos", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Both sides are blanked, since the expected printout is made in this process and carries
        // noise of its own.
        EXPECT_EQ(withoutNoise(logOf(c.line + "\n")),
                  withoutNoise("UCI IN:  " + c.line + "\n" + c.expected));
    }
}

}  // namespace
