// The UCI texts of a search: "info" and "bestmove" lines and the score they carry.
#include "engine/uci/infoline.h"

#include "board/movetext.h"
#include "engine/search/format.h"
#include "engine/search/score.h"

namespace engine {

namespace {

// The score as the side to move sees it. A plain change of sign, so a zero with
// Black to move prints as "-0", as GUIs have always been shown it.
float sideToMoveScore(float eval, board::SideType toMove) {
    return toMove == board::WHITE ? eval : -eval;
}

}  // namespace

std::string IterationLine(int64_t baseDepth, int64_t extendedDepth, float eval,
                          board::SideType toMove, uint64_t nodeCount, double duration,
                          uint16_t bestMove) {
    // A result taken within the clock's resolution has no meaningful rate.
    const double nps = duration > 0.0 ? double(nodeCount) / duration : 0.0;
    const std::string move = board::MoveToString(bestMove);
    if (!IsMateScore(eval)) {
        return Format(
            "info depth %lld seldepth %lld multipv 1 score cp %.0f nodes %llu nps %.0f pv %s",
            static_cast<long long>(baseDepth), static_cast<long long>(extendedDepth),
            double(sideToMoveScore(eval, toMove)), static_cast<unsigned long long>(nodeCount), nps,
            move.c_str());
    }
    return Format("info depth %lld seldepth %lld multipv 1 score mate %d nodes %llu nps %.0f pv %s",
                  static_cast<long long>(baseDepth), static_cast<long long>(extendedDepth),
                  MateInMoves(eval, toMove), static_cast<unsigned long long>(nodeCount), nps,
                  move.c_str());
}

std::string DepthOneLine(float eval, board::SideType toMove, std::string_view moveText) {
    return Format("info depth 1 seldepth 1 multipv 1 score cp %.0f nodes 1 nps 0 pv %.*s",
                  double(sideToMoveScore(eval, toMove)), static_cast<int>(moveText.size()),
                  moveText.data());
}

std::string BestMoveLine(std::string_view moveText) {
    return std::string("bestmove ").append(moveText);
}

Listener UciPrinter(board::SideType toMove, std::function<void(std::string_view)> writeLine) {
    Listener printer;
    printer.onIteration = [toMove, writeLine](const Iteration& it) {
        // A move played without a search: depth 1, always centipawns, no rate.
        if (!it.searched) {
            writeLine(DepthOneLine(it.eval, toMove, board::MoveToString(it.bestMove)));
        } else {
            writeLine(IterationLine(it.baseDepth, it.extendedDepth, it.eval, toMove, it.nodes,
                                    it.duration.count(), it.bestMove));
        }
    };
    printer.onBestMove = [writeLine](uint16_t move) {
        writeLine(BestMoveLine(board::MoveToString(move)));
    };
    return printer;
}

}  // namespace engine
