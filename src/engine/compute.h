// The search: the tree walk and the driver that deepens it under a clock.
#pragma once

#include <string>
#include <string_view>

#include "board/board.h"
#include "engine/handover.h"

namespace engine {

// Carries "stop" from the command loop to the running search.
using CommandQueue = HandOver<std::string>;

// Answers a "go" with clock values in milliseconds: book, single move, or
// iterative deepening within a time budget; prints "info" lines and one "bestmove".
// `brd` and its parent chain must stay alive and unchanged until it returns.
// `uciChan` must be open when the search starts, so that a "stop" sent right after
// the "go" is taken; the search closes it before its "bestmove" line, so a later
// "stop" is dropped at once, and whoever starts the next search opens it again.
void Search(CommandQueue& uciChan, const board::Board& brd, float wtime, float btime, float winc,
            float binc, float movetime);

// Deepens without a clock until "stop" (or, as a checkmate puzzle, until a mate score).
void InfiniteSearch(CommandQueue& uciChan, const board::Board& brd, bool checkmatePuzzle);

// The checkmate puzzle: deepens on the position until a mate score turns up, then
// prints its lines. `brd` must stay alive until it returns.
void CheckmatePuzzle(const board::Board& brd);

}  // namespace engine
