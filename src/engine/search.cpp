// The search driver: iterative deepening of the tree walk under a clock, "stop" or a mate.
#include "engine/search.h"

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
#include "engine/abwalk.h"
#include "engine/book.h"
#include "engine/handover.h"
#include "engine/infoline.h"
#include "engine/quickanswer.h"
#include "engine/score.h"
#include "engine/timecontrol.h"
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

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What ends a deepening besides "stop" and a best move of NaMInt.
struct Pace {
    const char* logPrefix;  // "go" or "go infinite"
    bool timed;             // the budget and the estimate apply
    float maxMoveTimeMS;
    Clock::time_point searchStart;
    bool stopAtAnyMate;
    int64_t maxDepth;  // 0 for none
};

void logIterationReady(const Search& search, const Pace& pace, const Iteration& done,
                       float previousEstimate) {
    const uint64_t lookups = search.tCacheHit + search.tCacheMiss;
    const double hitPercent =
        lookups > 0 ? 100.0 * double(search.tCacheHit) / double(lookups) : 0.0;
    const double knps =
        done.duration > 0.0f ? double(done.nodes) / 1000.0 / double(done.duration) : 0.0;
    if (pace.timed) {
        kovralog::DebugLog(Format(
            "%s: depth %lld-%lld: search ready (%llu nodes in %.6f s, lower bound estimate was "
            "%.6f s, %.0f knodes/s, tCache hit %.1f%%)",
            pace.logPrefix, static_cast<long long>(done.baseDepth),
            static_cast<long long>(done.extendedDepth), static_cast<unsigned long long>(done.nodes),
            double(done.duration), double(previousEstimate), knps, hitPercent));
    } else {
        kovralog::DebugLog(Format(
            "%s: depth %lld-%lld: search ready (%llu nodes in %.3f s, %.0f knodes/s, tCache hit "
            "%.1f%%)",
            pace.logPrefix, static_cast<long long>(done.baseDepth),
            static_cast<long long>(done.extendedDepth), static_cast<unsigned long long>(done.nodes),
            double(done.duration), knps, hitPercent));
    }
}

// The search has decided on its move: a "stop" from now on is dropped.
void stopListening(StopSignal* stop) {
    if (stop != nullptr) stop->Close();
}

// Deepens from base depth 2 until the pace, "stop", a mate or a missing move ends
// it, then answers.
void deepen(Search& search, const Board& brd, const Pace& pace, const Listener& listener,
            StopSignal* stop) {
    int64_t baseDepth = firstBaseDepth;
    Iteration done{};
    std::vector<float> durations;
    float estimate = 0.0f;
    bool atLeastOneSuccessfulSearch = false;
    bool iterationsReady = false;

    while (true) {
        // 1. One worker per iteration, with a fresh result queue.
        const int64_t extendedDepth = baseDepth + extensionPlies;
        if (kovralog::enableDebugLog) {
            kovralog::DebugLog(Format("%s: depth %lld-%lld: starting search", pace.logPrefix,
                                      static_cast<long long>(baseDepth),
                                      static_cast<long long>(extendedDepth)));
        }
        const Clock::time_point iterationStart = Clock::now();
        search.signalStop.store(false, std::memory_order_relaxed);
        ResultQueue workerChan;
        search.worker.Start([&search, &brd, baseDepth, extendedDepth, &workerChan] {
            const WalkResult result =
                abwalk(search, brd, 0, baseDepth, extendedDepth, -FLT_MAX, FLT_MAX);
            // A stopped walk's result means nothing, and nobody waits for it.
            if (!search.signalStop.load(std::memory_order_relaxed)) workerChan.Send(result);
        });

        // 2. Poll: never wait on a queue or the signal, only sleep between looks.
        bool workerReady = false;
        while (!iterationsReady && !workerReady) {
            if (std::optional<WalkResult> result = workerChan.TryReceive()) {
                done = Iteration{baseDepth,
                                 extendedDepth,
                                 result->value,
                                 result->cnt,
                                 static_cast<float>(secondsSince(iterationStart)),
                                 result->move};
                if (kovralog::enableDebugLog) logIterationReady(search, pace, done, estimate);
                if (pace.timed) {
                    durations.push_back(done.duration);
                    estimate = NextIterationEstimate(durations);
                    const double elapsedMS = 1000.0 * secondsSince(pace.searchStart);
                    if (elapsedMS > double(pace.maxMoveTimeMS - 1000.0f * estimate)) {
                        if (kovralog::enableDebugLog) {
                            kovralog::DebugLog(Format(
                                "%s: next depth iteration (lower bound estimate is %.6f s) would "
                                "likely exceed remaining time, stop",
                                pace.logPrefix, double(estimate)));
                        }
                        iterationsReady = true;
                    }
                }
                workerReady = true;
                atLeastOneSuccessfulSearch = true;
            }
            if (stop != nullptr && stop->Requested()) {
                if (kovralog::enableDebugLog) {
                    kovralog::DebugLog(Format(
                        "%s: received UCI stop command, worker signaled, stop", pace.logPrefix));
                }
                search.signalStop.store(true, std::memory_order_relaxed);
                iterationsReady = true;
            }
            if (pace.timed &&
                1000.0 * secondsSince(pace.searchStart) > double(pace.maxMoveTimeMS)) {
                if (kovralog::enableDebugLog) {
                    kovralog::DebugLog(Format(
                        "%s: maximum move time reached, worker signaled, stop", pace.logPrefix));
                }
                search.signalStop.store(true, std::memory_order_relaxed);
                iterationsReady = true;
            }
            std::this_thread::sleep_for(pollPeriod);
        }

        // 3. The worker has handed over its result or has been told to stop. Closing
        //    its queue frees a final hand-over that nobody takes; waiting for the task's
        //    end means no walk outlives this iteration, so nothing runs past the answer.
        workerChan.Close();
        search.worker.Wait();

        if (!atLeastOneSuccessfulSearch) {
            stopListening(stop);
            AnswerWithFirstValidMove(brd, pace.logPrefix, listener);
            return;
        }

        // 4. The last completed iteration; after an abandoned iteration it is the
        //    previous one again.
        listener.Report(done);
        if (IsMateScore(done.eval)) {
            if (pace.timed && std::abs(MateInMoves(done.eval, brd.toMove)) == 1) {
                iterationsReady = true;
            }
            if (pace.stopAtAnyMate) iterationsReady = true;
        }
        if (done.bestMove == board::NaMInt) iterationsReady = true;
        if (pace.maxDepth > 0 && baseDepth >= pace.maxDepth) iterationsReady = true;
        if (iterationsReady) break;
        ++baseDepth;
    }

    stopListening(stop);
    listener.Answer(done.bestMove);
    if (kovralog::enableDebugLog) kovralog::DebugLog(Format("%s: exit", pace.logPrefix));
}

}  // namespace

void Search::Run(const Board& brd, const Limits& limits, const Listener& listener,
                 StopSignal* stop) {
    if (limits.infinite) {
        if (kovralog::enableDebugLog) kovralog::DebugLog("go infinite: entry");
        deepen(
            *this, brd,
            Pace{"go infinite", false, 0.0f, Clock::now(), limits.stopAtAnyMate, limits.maxDepth},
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
        if (std::optional<Board> next = board::ApplyMove(brd, bookMove)) {
            stopListening(stop);
            AnswerWithoutSearch(*next, listener);
            return;
        }
    }

    // 2. A single legal move needs no thought, however short the clock.
    {
        auto boards = std::make_unique<BoardList>();
        board::GetValidMoves(brd, *boards);
        if (boards->size() == 1) {
            const Board& only = (*boards)[0];
            if (kovralog::enableDebugLog) {
                kovralog::DebugLog(Format("go: %s is the only valid move",
                                          board::MoveToString(only.lastMove).c_str()));
            }
            stopListening(stop);
            AnswerWithoutSearch(only, listener);
            return;
        }
    }

    // 3. The budget, then the deepening.
    const Clock::time_point searchStart = Clock::now();
    const float maxMoveTimeMS = MaxMoveTimeMS(brd.toMove, limits);
    if (kovralog::enableDebugLog) {
        kovralog::DebugLog(Format("go: max move time = %.0f ms", double(maxMoveTimeMS)));
    }
    deepen(*this, brd,
           Pace{"go", true, maxMoveTimeMS, searchStart, limits.stopAtAnyMate, limits.maxDepth},
           listener, stop);
}

}  // namespace engine
