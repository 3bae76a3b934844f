// Answers to a "go" that need no completed iteration: a book move, a single legal move, the
// fallback.
#pragma once

#include "board/board.h"
#include "board/movegenerator.h"
#include "engine/search/searchtypes.h"

namespace engine {

// The report for the move that made `successor`, played without a search: depth 1,
// one node, the static value of `successor`.
Iteration MoveWithoutSearch(const board::Board& successor);

// Reports the move that made `successor` as played without a search, and answers with it.
void AnswerWithoutSearch(const board::Board& successor, const Listener& listener);

// When no iteration completed: answers with the first of the root's legal moves
// `rootMoves` (in the generator's order), or with NaMInt when there is none, so that every
// "go" gets its answer.
void AnswerWithFirstValidMove(const board::BoardList& rootMoves, const char* logPrefix,
                              const Listener& listener);

}  // namespace engine
