// Whole UCI sessions from arbitrary bytes, fed to the command loop from memory.
// Besides the sanitizers' checks, the replies must match the commands: one
// "readyok" per "isready", one "uciok" per "uci", only lines the protocol knows,
// and one "bestmove" per "go", in order, each a legal move of the position that
// "go" searched (or "(none)" where there is no move to make or the game is drawn).
// Only the last search may go unanswered: the end of the input or "quit" ends it
// silently. Every game a "position" line sets up must be a chain of legal moves
// whose boards keep their hashes and parent links.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "board/eval.h"
#include "board/hashing.h"
#include "board/movegenerator.h"
#include "board/movetext.h"
#include "capture.h"
#include "engine/uci/position.h"
#include "engine/uci/protocol.h"
#include "engine/uci/ucilines.h"
#include "fixtures/identity.h"
#include "invariants.h"

namespace {

using fuzzcheck::Expect;

constexpr std::string_view COMMANDS[] = {
    "uci", "isready", "ucinewgame", "register", "setoption", "position", "go", "stop", "quit"};

bool isCommand(std::string_view word) {
    for (std::string_view c : COMMANDS)
        if (word == c) return true;
    return false;
}

// What the session asks for, worked out beside the loop with the same reader.
struct Expected {
    int uci = 0;
    int isready = 0;
    std::vector<engine::GameHandle> searched;  // the game of each "go", in order
};

// The position stands on the board for the third time, counting back through the
// game while no capture or pawn move lies between.
bool thirdRepetition(const board::Board& brd) {
    int seen = 0;
    int clock = brd.halfMoveClock;
    for (const board::Board* at = &brd;;) {
        if (!at->parent || !at->parent->parent) return false;
        at = at->parent->parent;
        if (at->halfMoveClock > clock) return false;
        if (at->hash == brd.hash && ++seen == 2) return true;
        clock = at->halfMoveClock;
    }
}

// A "bestmove" answer fits the board: a legal move, or "(none)" when there is none
// to make or the game is drawn by the fifty-move rule or by repetition.
bool fits(std::string_view answer, const board::Board& brd) {
    if (answer != "(none)") return board::ApplyMove(brd, answer).has_value();
    board::BoardList moves;
    board::GetValidMoves(brd, moves);
    return moves.empty() || brd.halfMoveClock >= 100 || thirdRepetition(brd);
}

// Each board of the game follows from the one before by a legal move.
void checkGame(const engine::GameHistory& game) {
    const board::Board* brd = &game.Current();
    for (size_t back = game.Size(); back > 1; --back) {
        const board::Board* parent = brd->parent;
        Expect(parent != nullptr, "a game board lost its parent");
        Expect(brd->hash == board::ComputeHash(*brd),
               "a game board's hash differs from ComputeHash");
        const auto again = board::ApplyMove(*parent, board::MoveToString(brd->lastMove));
        Expect(again && *again == *brd, "a game board is no successor of its parent");
        brd = parent;
    }
    Expect(brd->parent == nullptr, "the first board of a game has a parent");
    fuzzcheck::CheckSuccessors(game.Current());
}

Expected expect(const uint8_t* data, size_t size) {
    Expected e;
    std::FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "r");
    Expect(in != nullptr, "fmemopen failed");
    engine::GameHandle game = engine::startingGame();
    while (auto raw = engine::readCommandLine(in)) {
        const std::vector<std::string> words = engine::splitWords(engine::cleanCommandLine(*raw));
        size_t first = 0;
        while (first < words.size() && !isCommand(words[first])) ++first;
        if (first == words.size()) continue;
        const std::string& command = words[first];
        if (command == "quit") break;
        if (command == "uci") ++e.uci;
        if (command == "isready") ++e.isready;
        if (command == "go") e.searched.push_back(game);
        if (command == "position") {
            game = engine::setUpPosition(std::span(words).subspan(first), game);
            checkGame(*game);
        }
    }
    std::fclose(in);
    return e;
}

bool knownLine(std::string_view line) {
    return line == "id name " + fixtures::NameText || line == "id author " + fixtures::AuthorText ||
           line.empty() || line == "option name Dummy type spin default 4 min 1 max 64" ||
           line == "uciok" || line == "readyok" || line.starts_with("info depth ") ||
           line.starts_with("bestmove ");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    board::Seed(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // fmemopen refuses an empty buffer; an empty session is the same as one blank line.
    static const uint8_t blank = '\n';
    if (size == 0) data = &blank, size = 1;
    const Expected e = expect(data, size);

    std::string out;
    {
        fuzzcheck::StdoutCapture capture;
        std::FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "r");
        Expect(in != nullptr, "fmemopen failed");
        engine::Parse(in);
        std::fclose(in);
        out = capture.Text();
    }

    Expect(out.empty() || out.back() == '\n', "output ends inside a line");
    int readyok = 0, uciok = 0;
    size_t bestmoves = 0;
    for (size_t start = 0; start < out.size();) {
        const size_t end = out.find('\n', start);
        const std::string_view line(out.data() + start, end - start);
        Expect(knownLine(line), "a reply the protocol does not know");
        readyok += line == "readyok";
        uciok += line == "uciok";
        if (line.starts_with("bestmove ")) {
            Expect(bestmoves < e.searched.size(), "a bestmove without a go");
            Expect(fits(line.substr(9), e.searched[bestmoves]->Current()),
                   "a bestmove that is no legal move of the position searched");
            ++bestmoves;
        }
        start = end + 1;
    }
    Expect(readyok == e.isready, "not one readyok per isready");
    Expect(uciok == e.uci, "not one uciok per uci");
    Expect(bestmoves + 1 >= e.searched.size(), "a go other than the last without a bestmove");
    return 0;
}
