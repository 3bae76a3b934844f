// The search: the tree walk and the driver that deepens it under a clock.
#pragma once

#include <string>

#include "board/board.h"
#include "engine/handover.h"

namespace engine {

// Carries "stop" from the command loop to the running search.
using CommandQueue = HandOver<std::string>;

// Answers a "go" with clock values in milliseconds: book, single move, or
// iterative deepening within a time budget; prints "info" lines and one "bestmove".
// `brd` and its parent chain must stay alive and unchanged until it returns.
void Search(CommandQueue& uciChan, const board::Board& brd, float wtime, float btime, float winc,
            float binc, float movetime);

// Deepens without a clock until "stop" (or, as a checkmate puzzle, until a mate score).
void InfiniteSearch(CommandQueue& uciChan, const board::Board& brd, bool checkmatePuzzle);

}  // namespace engine
