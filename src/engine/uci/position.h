// The "position" command: the game the GUI has played so far, as linked boards.
#pragma once

#include <deque>
#include <memory>
#include <span>
#include <string>

#include "board/board.h"

namespace engine {

// The boards of one "position" command, first to current. Each board's parent
// points at the one before it, so the search's repetition test can walk back
// through the game. A deque never moves its elements when it grows, which keeps
// those pointers valid; for the same reason the history is never copied, and it
// is shared (read-only) with a running search through a shared_ptr, so a new
// "position" during a search cannot pull the game out from under it.
class GameHistory {
public:
    explicit GameHistory(const board::Board& first) { boards_.push_back(first); }
    GameHistory(const GameHistory&) = delete;
    GameHistory& operator=(const GameHistory&) = delete;

    // Appends the board a move made from Current(); its parent must be Current().
    void Push(const board::Board& next) { boards_.push_back(next); }
    const board::Board& Current() const { return boards_.back(); }
    size_t Size() const { return boards_.size(); }

private:
    std::deque<board::Board> boards_;
};

using GameHandle = std::shared_ptr<const GameHistory>;

// The starting position, before any "position" command.
GameHandle startingGame();

// Runs a "position" command; `words` starts with the word "position". Returns
// the new game, or `current` when the command leaves the position unchanged.
GameHandle setUpPosition(std::span<const std::string> words, const GameHandle& current);

}  // namespace engine
