// Answers to a "go" that need no completed iteration: a book move, a single legal move, the
// fallback.
#include "engine/quickanswer.h"

#include <memory>
#include <string>

#include "board/eval.h"
#include "board/movegenerator.h"
#include "board/movetext.h"
#include "engine/infoline.h"
#include "engine/output.h"
#include "kovralog/log.h"

namespace engine {

void PrintMoveWithoutSearch(const board::Board& brd, const board::Board& successor,
                            std::string_view moveText) {
    PrintAndLog(DepthOneLine(board::GetEvaluation(successor), brd.toMove, moveText));
    PrintAndLog(BestMoveLine(moveText));
}

void PrintFirstValidMove(const board::Board& brd, const char* logPrefix) {
    auto boards = std::make_unique<board::BoardList>();  // ~40 KB: not on a thread's stack
    board::GetValidMoves(brd, *boards);
    if (boards->empty()) {
        if (kovralog::enableDebugLog) {
            kovralog::DebugLog(Format(
                "%s: no search completed and no valid move, I don't know what to do", logPrefix));
        }
        // A GUI waits for a "bestmove" after every "go"; "(none)" tells it there is no move.
        PrintAndLog(BestMoveLine(board::MoveToString(board::NaMInt)));
        return;
    }
    if (kovralog::enableDebugLog) {
        kovralog::DebugLog(
            Format("%s: no search completed, will return first valid move", logPrefix));
    }
    const board::Board& first = (*boards)[0];
    PrintMoveWithoutSearch(brd, first, board::MoveToString(first.lastMove));
}

}  // namespace engine
