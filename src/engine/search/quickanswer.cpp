// Answers to a "go" that need no completed iteration: a book move, a single legal move, the
// fallback.
#include "engine/search/quickanswer.h"

#include "board/eval.h"
#include "board/movegenerator.h"
#include "board/movetext.h"
#include "engine/search/format.h"
#include "kovralog/log.h"

namespace engine {

Iteration MoveWithoutSearch(const board::Board& successor) {
    return Iteration{.baseDepth = 1,
                     .extendedDepth = 1,
                     .eval = board::GetEvaluation(successor),
                     .nodes = 1,
                     .duration = Seconds{0},
                     .bestMove = board::GetLastMove(successor),
                     .searched = false};
}

void AnswerWithoutSearch(const board::Board& successor, const Listener& listener) {
    listener.Report(MoveWithoutSearch(successor));
    listener.Answer(board::GetLastMove(successor));
}

void AnswerWithFirstValidMove(const board::BoardList& rootMoves, const char* logPrefix,
                              const Listener& listener) {
    if (rootMoves.empty()) {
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
    AnswerWithoutSearch(rootMoves[0], listener);
}

}  // namespace engine
