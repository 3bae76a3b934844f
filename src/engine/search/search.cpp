// The search driver: iterative deepening of the tree walk under a clock, "stop" or a mate.
#include "engine/search/search.h"

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "board/movegenerator.h"
#include "board/movetext.h"
#include "engine/search/abwalk.h"
#include "engine/search/book.h"
#include "engine/search/format.h"
#include "engine/search/handover.h"
#include "engine/search/quickanswer.h"
#include "engine/search/score.h"
#include "engine/search/timecontrol.h"
#include "kovralog/log.h"

namespace engine {

namespace {

using board::Board;
using board::BoardList;
using Clock = std::chrono::steady_clock;

// The driver wakes this often to look for a result, a "stop" and the clock; in
// between it sleeps and leaves the processor to the worker.
constexpr auto pollPeriod = std::chrono::milliseconds(2);
constexpr int64_t firstBaseDepth = 2;

// One iteration's result queue: the worker hands over exactly one result, or none when
// the walk was stopped.
using ResultQueue = HandOver<WalkResult>;

// Time since `start`, worked out in double and kept in float as the reports carry it.
Seconds since(Clock::time_point start) {
    return std::chrono::duration_cast<Seconds>(std::chrono::duration<double>(Clock::now() - start));
}

// What ends a deepening besides "stop" and a best move of NaMInt.
struct Pace {
    const char* logPrefix;  // "go" or "go infinite"
    bool timed;             // the budget and the estimate apply
    Milliseconds maxMoveTime;
    Clock::time_point searchStart;
    bool stopAtAnyMate;
    int64_t maxDepth;  // 0 for none
};

// Why a deepening ends.
enum class Ending {
    noTimeForNext,  // the next iteration would likely overrun the budget
    stopCommand,    // "stop" from the GUI
    moveTimeUp,     // the budget is spent while an iteration runs
    mate,           // a mate the pace ends on
    noMove,         // the root has no move to search: a draw or the game is over
    lastDepth,      // the deepest iteration asked for
};

// The one place that decides whether the deepening ends, and why: at every look of the
// driver while a walk runs, and at the look that finds the iteration `finished`. `estimate` is
// the lower bound for the iteration after the last finished one.
std::optional<Ending> endingNow(const Pace& pace, const StopSignal* stop, const Iteration* finished,
                                Seconds estimate, board::SideType toMove) {
    const auto elapsed = std::chrono::duration<double, std::milli>(Clock::now() - pace.searchStart);
    if (finished != nullptr && pace.timed && elapsed > pace.maxMoveTime - estimate) {
        return Ending::noTimeForNext;
    }
    if (stop != nullptr && stop->Requested()) return Ending::stopCommand;
    if (pace.timed && elapsed > pace.maxMoveTime) return Ending::moveTimeUp;
    if (finished == nullptr) return std::nullopt;
    if (IsMateScore(finished->eval) &&
        (pace.stopAtAnyMate ||
         (pace.timed && std::abs(MateInMoves(finished->eval, toMove)) == 1))) {
        return Ending::mate;
    }
    if (finished->bestMove == board::NaMInt) return Ending::noMove;
    if (pace.maxDepth > 0 && finished->baseDepth >= pace.maxDepth) return Ending::lastDepth;
    return std::nullopt;
}

void logEnding(const Pace& pace, Ending ending, Seconds estimate) {
    switch (ending) {
        case Ending::noTimeForNext:
            kovralog::DebugLog(
                Format("%s: next depth iteration (lower bound estimate is %.6f s) "
                       "would likely exceed remaining time, stop",
                       pace.logPrefix, double(estimate.count())));
            return;
        case Ending::stopCommand:
            kovralog::DebugLog(
                Format("%s: received UCI stop command, worker signaled, stop", pace.logPrefix));
            return;
        case Ending::moveTimeUp:
            kovralog::DebugLog(
                Format("%s: maximum move time reached, worker signaled, stop", pace.logPrefix));
            return;
        case Ending::mate:
        case Ending::noMove:
        case Ending::lastDepth:
            return;
    }
}

void logIterationReady(const WalkState& search, const Pace& pace, const Iteration& done,
                       Seconds previousEstimate) {
    const uint64_t lookups = search.tCacheHit + search.tCacheMiss;
    const double hitPercent =
        lookups > 0 ? 100.0 * double(search.tCacheHit) / double(lookups) : 0.0;
    const double seconds = double(done.duration.count());
    const double knps = seconds > 0.0 ? double(done.nodes) / 1000.0 / seconds : 0.0;
    if (pace.timed) {
        kovralog::DebugLog(Format(
            "%s: depth %lld-%lld: search ready (%llu nodes in %.6f s, lower bound estimate was "
            "%.6f s, %.0f knodes/s, tCache hit %.1f%%)",
            pace.logPrefix, static_cast<long long>(done.baseDepth),
            static_cast<long long>(done.extendedDepth), static_cast<unsigned long long>(done.nodes),
            seconds, double(previousEstimate.count()), knps, hitPercent));
    } else {
        kovralog::DebugLog(Format(
            "%s: depth %lld-%lld: search ready (%llu nodes in %.3f s, %.0f knodes/s, tCache hit "
            "%.1f%%)",
            pace.logPrefix, static_cast<long long>(done.baseDepth),
            static_cast<long long>(done.extendedDepth), static_cast<unsigned long long>(done.nodes),
            seconds, knps, hitPercent));
    }
}

// The search has decided on its move: a "stop" from now on is dropped.
void stopListening(StopSignal* stop) {
    if (stop != nullptr) stop->Close();
}

// Deepens from base depth 2 until the pace, "stop", a mate or a missing move ends
// it, then answers; `rootMoves` are the successors of `brd`, for the answer when no
// iteration completes.
void deepen(Search& search, const Board& brd, const BoardList& rootMoves, const Pace& pace,
            const Listener& listener, StopSignal* stop) {
    std::optional<Iteration> last;  // the last completed iteration
    std::vector<Seconds> durations;
    Seconds estimate{0};

    for (int64_t baseDepth = firstBaseDepth;; ++baseDepth) {
        // 1. The walk on the search's worker thread, with a fresh result queue.
        const int64_t extendedDepth = baseDepth + extensionPlies;
        if (kovralog::enableDebugLog) {
            kovralog::DebugLog(Format("%s: depth %lld-%lld: starting search", pace.logPrefix,
                                      static_cast<long long>(baseDepth),
                                      static_cast<long long>(extendedDepth)));
        }
        const Clock::time_point iterationStart = Clock::now();
        search.signalStop.store(false, std::memory_order_relaxed);
        ResultQueue results;
        search.worker.Start([&search, &brd, baseDepth, extendedDepth, &results] {
            const WalkResult result =
                abwalk(search, brd, 0, baseDepth, extendedDepth, -FLT_MAX, FLT_MAX);
            // A stopped walk's result means nothing, and nobody waits for it.
            if (!search.signalStop.load(std::memory_order_relaxed)) results.Send(result);
        });

        // 2. Poll: never wait on the queue or the signal, only sleep between looks.
        bool finished = false;
        std::optional<Ending> ending;
        while (!finished && !ending) {
            if (std::optional<WalkResult> result = results.TryReceive()) {
                last = Iteration{baseDepth,   extendedDepth,         result->value,
                                 result->cnt, since(iterationStart), result->move,
                                 true};
                finished = true;
                if (kovralog::enableDebugLog) logIterationReady(search, pace, *last, estimate);
                if (pace.timed) {
                    durations.push_back(last->duration);
                    estimate = NextIterationEstimate(durations);
                }
            }
            ending = endingNow(pace, stop, finished ? &*last : nullptr, estimate,
                               board::GetSideToMove(brd));
            if (ending) {
                if (kovralog::enableDebugLog) logEnding(pace, *ending, estimate);
                // A walk still running is told to stop; its result is not waited for.
                if (!finished) search.signalStop.store(true, std::memory_order_relaxed);
            }
            std::this_thread::sleep_for(pollPeriod);
        }

        // 3. The worker has handed over its result or has been told to stop. Closing
        //    its queue frees a final hand-over that nobody takes; waiting for the task's
        //    end means no walk outlives this iteration, so nothing runs past the answer.
        results.Close();
        search.worker.Wait();

        if (!last) {
            stopListening(stop);
            AnswerWithFirstValidMove(rootMoves, pace.logPrefix, listener);
            return;
        }

        // 4. The last completed iteration; after an abandoned iteration it is the
        //    previous one again.
        listener.Report(*last);
        if (ending) break;
    }

    stopListening(stop);
    listener.Answer(last->bestMove);
    if (kovralog::enableDebugLog) kovralog::DebugLog(Format("%s: exit", pace.logPrefix));
}

}  // namespace

void Search::Run(const Board& brd, const Limits& limits, const Listener& listener,
                 StopSignal* stop) {
    // The root's successors, made once: the book's move, the single legal move and the answer
    // when no iteration completes are among them. Kept off the thread's stack.
    const auto rootMoves = std::make_unique<BoardList>();
    board::GetValidMoves(brd, *rootMoves);
    if (limits.infinite) {
        if (kovralog::enableDebugLog) kovralog::DebugLog("go infinite: entry");
        deepen(*this, brd, *rootMoves,
               Pace{"go infinite", false, Milliseconds{0}, Clock::now(), limits.stopAtAnyMate,
                    limits.maxDepth},
               listener, stop);
        return;
    }
    if (kovralog::enableDebugLog) {
        kovralog::DebugLog(Format(
            "go: entry (wtime = %.0f, btime = %.0f, winc = %.0f, binc = %.0f, movetime = %.0f)",
            double(limits.wtime), double(limits.btime), double(limits.winc), double(limits.binc),
            double(limits.movetime)));
    }

    // 1. The book answers the first move of each side without a search.
    const std::string bookMove = getBookMove(brd);
    if (!bookMove.empty()) {
        const uint16_t code = board::StringToMove(bookMove);
        for (const Board& next : *rootMoves) {
            if (board::GetLastMove(next) != code) continue;
            stopListening(stop);
            AnswerWithoutSearch(next, listener);
            return;
        }
    }

    // 2. A single legal move needs no thought, however short the clock.
    if (rootMoves->size() == 1) {
        const Board& only = (*rootMoves)[0];
        if (kovralog::enableDebugLog) {
            kovralog::DebugLog(Format("go: %s is the only valid move",
                                      board::MoveToString(board::GetLastMove(only)).c_str()));
        }
        stopListening(stop);
        AnswerWithoutSearch(only, listener);
        return;
    }

    // 3. The budget, then the deepening.
    const Clock::time_point searchStart = Clock::now();
    const Milliseconds maxMoveTime = MaxMoveTime(board::GetSideToMove(brd), limits);
    if (kovralog::enableDebugLog) {
        kovralog::DebugLog(Format("go: max move time = %.0f ms", double(maxMoveTime.count())));
    }
    deepen(*this, brd, *rootMoves,
           Pace{"go", true, maxMoveTime, searchStart, limits.stopAtAnyMate, limits.maxDepth},
           listener, stop);
}

}  // namespace engine
