// "position startpos|fen <FEN> [moves <m1> <m2> ...]": builds a fresh game history.
#include "engine/uci/position.h"

#include <string_view>

#include "board/fen.h"
#include "board/movegenerator.h"
#include "board/printout.h"
#include "kovralog/log.h"

namespace engine {

namespace {

constexpr std::string_view movesMarker = "moves";

// Applies the move words in order. A word the rules reject keeps the position
// reached before it and drops the rest: the moves after an illegal one cannot
// make sense, and the GUI still gets an answer to its next "go".
void applyMoves(GameHistory& game, std::span<const std::string> moves) {
    for (size_t i = 0; i < moves.size(); ++i) {
        const std::string& word = moves[i];
        if (kovralog::enableDebugLog) kovralog::DebugLog("  move " + word);
        std::optional<board::Board> next = board::ApplyMove(game.Current(), word);
        if (!next) {
            if (kovralog::enableDebugLog)
                kovralog::DebugLog("move " + word + " rejected, ignoring it and the " +
                                   std::to_string(moves.size() - i - 1) + " moves after it");
            return;
        }
        game.Push(*next);
    }
}

// The FEN and its moves are read as one text, the words joined by blanks: the moves begin
// after the first "moves " that is not at the very start, and the character before it (the
// blank that joined the words) is not part of the FEN. In words: the moves follow the first
// word that ends in "moves" and has a word after it, unless that word is a first "moves".
std::shared_ptr<GameHistory> fenGame(std::span<const std::string> afterFen) {
    size_t marker = afterFen.size();
    if (afterFen.front() != movesMarker) {
        for (size_t i = 0; i + 1 < afterFen.size(); ++i) {
            if (afterFen[i].ends_with(movesMarker)) {
                marker = i;
                break;
            }
        }
    }
    std::string fen;
    for (size_t i = 0; i < marker; ++i) {
        if (i > 0) fen.push_back(' ');
        fen += afterFen[i];
    }
    if (marker < afterFen.size()) {
        // A word that only ends in "moves" leaves what comes before it in the FEN, less the
        // last character.
        const std::string_view before =
            std::string_view(afterFen[marker])
                .substr(0, afterFen[marker].size() - movesMarker.size());
        if (!before.empty()) {
            if (marker > 0) fen.push_back(' ');
            fen += before;
            fen.pop_back();
        }
    }

    board::FenResult read = board::FromFEN(fen);
    std::shared_ptr<GameHistory> game;
    if (read.board) {
        game = std::make_shared<GameHistory>(*read.board);
    } else {
        if (kovralog::enableDebugLog)
            kovralog::DebugLog("fen invalid (" + std::string(read.error) +
                               "), using startpos instead");
        game = std::make_shared<GameHistory>(board::FromStartingPosition());
    }
    if (marker < afterFen.size()) applyMoves(*game, afterFen.subspan(marker + 1));
    return game;
}

}  // namespace

GameHandle startingGame() {
    return std::make_shared<const GameHistory>(board::FromStartingPosition());
}

GameHandle setUpPosition(std::span<const std::string> words, const GameHandle& current) {
    // 1. Only "startpos" or "fen" followed by something sets up a position.
    if (words.size() < 2) return current;
    std::shared_ptr<GameHistory> game;
    if (words[1] == "startpos") {
        if (kovralog::enableDebugLog) kovralog::DebugLog("setting up position startpos");
        game = std::make_shared<GameHistory>(board::FromStartingPosition());
        if (words.size() > 2 && words[2] == "moves") applyMoves(*game, words.subspan(3));
    } else if (words[1] == "fen" && words.size() > 2) {
        if (kovralog::enableDebugLog) kovralog::DebugLog("setting up position fen");
        game = fenGame(words.subspan(2));
    } else {
        return current;
    }
    // 2. The printout helps when a GUI and the engine disagree about a position.
    if (kovralog::enableDebugLog) kovralog::DebugLog(board::ToString(&game->Current()));
    return game;
}

}  // namespace engine
