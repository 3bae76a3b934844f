// Answers to a "go" that need no completed iteration: a book move, a single legal move, the
// fallback.
#include "engine/search/quickanswer.h"

#include <memory>

#include "board/eval.h"
#include "board/movegenerator.h"
#include "board/movetext.h"
#include "engine/search/format.h"
#include "kovralog/log.h"

namespace engine {

Iteration MoveWithoutSearch(const board::Board& successor) {
    return Iteration{1, 1,          board::GetEvaluation(successor),
                     1, Seconds{0}, board::GetLastMove(successor)};
}

void AnswerWithoutSearch(const board::Board& successor, const Listener& listener) {
    listener.Report(MoveWithoutSearch(successor));
    listener.Answer(board::GetLastMove(successor));
}

void AnswerWithFirstValidMove(const board::Board& brd, const char* logPrefix,
                              const Listener& listener) {
    auto boards = std::make_unique<board::BoardList>();  // ~40 KB: not on a thread's stack
    board::GetValidMoves(brd, *boards);
    if (boards->empty()) {
        if (kovralog::enableDebugLog) {
            kovralog::DebugLog(Format(
                "%s: no search completed and no valid move, I don't know what to do", logPrefix));
        }
        // A GUI waits for a "bestmove" after every "go"; NaMInt tells it there is no move.
        listener.Answer(board::NaMInt);
        return;
    }
    if (kovralog::enableDebugLog) {
        kovralog::DebugLog(
            Format("%s: no search completed, will return first valid move", logPrefix));
    }
    AnswerWithoutSearch((*boards)[0], listener);
}

}  // namespace engine
