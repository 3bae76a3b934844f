// The search driver: iterative deepening of the tree walk under a clock, "stop" or a mate.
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
#include "engine/compute.h"
#include "engine/infoline.h"
#include "engine/output.h"
#include "engine/quickanswer.h"
#include "engine/searchstate.h"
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
constexpr std::string_view stopCommand = "stop";

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What ends a deepening besides "stop" and a best move of NaMInt.
struct Pace {
    const char* logPrefix;  // "go" or "go infinite"
    bool timed;             // the budget and the estimate apply
    float maxMoveTimeMS;
    Clock::time_point searchStart;
    bool checkmatePuzzle;  // any mate score ends the (untimed) search
};

// The last completed iteration.
struct Completed {
    uint16_t bestMove = board::NaMInt;
    float bestEval = 0.0f;
    uint64_t nodeCount = 0;
    float duration = 0.0f;
    int64_t baseDepthDone = 0;
    int64_t extendedDepthDone = 0;
};

void logIterationReady(const Pace& pace, int64_t baseDepth, int64_t extendedDepth,
                       const Completed& done, float previousEstimate) {
    const uint64_t lookups = tCacheHit + tCacheMiss;
    const double hitPercent = lookups > 0 ? 100.0 * double(tCacheHit) / double(lookups) : 0.0;
    const double knps =
        done.duration > 0.0f ? double(done.nodeCount) / 1000.0 / double(done.duration) : 0.0;
    if (pace.timed) {
        kovralog::DebugLog(Format(
            "%s: depth %lld-%lld: search ready (%llu nodes in %.6f s, lower bound estimate was "
            "%.6f s, %.0f knodes/s, tCache hit %.1f%%)",
            pace.logPrefix, static_cast<long long>(baseDepth),
            static_cast<long long>(extendedDepth), static_cast<unsigned long long>(done.nodeCount),
            double(done.duration), double(previousEstimate), knps, hitPercent));
    } else {
        kovralog::DebugLog(Format(
            "%s: depth %lld-%lld: search ready (%llu nodes in %.3f s, %.0f knodes/s, tCache hit "
            "%.1f%%)",
            pace.logPrefix, static_cast<long long>(baseDepth),
            static_cast<long long>(extendedDepth), static_cast<unsigned long long>(done.nodeCount),
            double(done.duration), knps, hitPercent));
    }
}

// Deepens from base depth 2 until the pace, "stop", a mate or a missing move ends
// it, then answers "bestmove". Closes `uciChan` before its last line, so a "stop"
// that comes too late is dropped instead of waiting for a receiver.
void deepen(CommandQueue& uciChan, const Board& brd, const Pace& pace) {
    // 1. Fresh caches: no worker of an earlier search is running any more.
    ResetSearchState();
    int64_t baseDepth = firstBaseDepth;
    Completed done;
    std::vector<float> durations;
    float estimate = 0.0f;
    bool atLeastOneSuccessfulSearch = false;
    bool iterationsReady = false;

    while (true) {
        // 2. One worker per iteration, with a fresh result queue.
        const int64_t extendedDepth = baseDepth + extensionPlies;
        if (kovralog::enableDebugLog) {
            kovralog::DebugLog(Format("%s: depth %lld-%lld: starting search", pace.logPrefix,
                                      static_cast<long long>(baseDepth),
                                      static_cast<long long>(extendedDepth)));
        }
        const Clock::time_point iterationStart = Clock::now();
        signalStop.store(false, std::memory_order_relaxed);
        ResultQueue workerChan;
        std::thread worker([&brd, baseDepth, extendedDepth, &workerChan] {
            abwalk(brd, 0, baseDepth, extendedDepth, -FLT_MAX, FLT_MAX, &workerChan);
        });

        // 3. Poll: never wait on a queue, only sleep between looks.
        bool workerReady = false;
        while (!iterationsReady && !workerReady) {
            if (std::optional<walkResult> result = workerChan.TryReceive()) {
                done.duration = static_cast<float>(secondsSince(iterationStart));
                done.bestMove = result->move;
                done.bestEval = result->eval;
                done.nodeCount = result->cnt;
                done.baseDepthDone = baseDepth;
                done.extendedDepthDone = extendedDepth;
                if (kovralog::enableDebugLog) {
                    logIterationReady(pace, baseDepth, extendedDepth, done, estimate);
                }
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
            if (std::optional<std::string> message = uciChan.TryReceive()) {
                if (*message == stopCommand) {
                    if (kovralog::enableDebugLog) {
                        kovralog::DebugLog(
                            Format("%s: received UCI stop command, worker signaled, stop",
                                   pace.logPrefix));
                    }
                    signalStop.store(true, std::memory_order_relaxed);
                    iterationsReady = true;
                }
            }
            if (pace.timed &&
                1000.0 * secondsSince(pace.searchStart) > double(pace.maxMoveTimeMS)) {
                if (kovralog::enableDebugLog) {
                    kovralog::DebugLog(Format(
                        "%s: maximum move time reached, worker signaled, stop", pace.logPrefix));
                }
                signalStop.store(true, std::memory_order_relaxed);
                iterationsReady = true;
            }
            std::this_thread::sleep_for(pollPeriod);
        }

        // 4. The worker has handed over its result or has been told to stop. Closing
        //    its queue frees a final hand-over that nobody takes; joining means no
        //    worker outlives this iteration, so nothing runs past "bestmove".
        workerChan.Close();
        worker.join();

        if (!atLeastOneSuccessfulSearch) {
            uciChan.Close();
            PrintFirstValidMove(brd, pace.logPrefix);
            return;
        }

        // 5. The line of the last completed iteration; after an abandoned iteration
        //    it is the previous line again.
        PrintAndLog(IterationLine(done.baseDepthDone, done.extendedDepthDone, done.bestEval,
                                  brd.toMove, done.nodeCount, done.duration, done.bestMove));
        if (IsMateScore(done.bestEval)) {
            if (pace.timed && std::abs(MateInMoves(done.bestEval, brd.toMove)) == 1) {
                iterationsReady = true;
            }
            if (!pace.timed && pace.checkmatePuzzle) iterationsReady = true;
        }
        if (done.bestMove == board::NaMInt) iterationsReady = true;
        if (iterationsReady) break;
        ++baseDepth;
    }

    uciChan.Close();
    PrintAndLog(BestMoveLine(board::MoveToString(done.bestMove)));
    if (kovralog::enableDebugLog) kovralog::DebugLog(Format("%s: exit", pace.logPrefix));
}

}  // namespace

void Search(CommandQueue& uciChan, const Board& brd, float wtime, float btime, float winc,
            float binc, float movetime) {
    if (kovralog::enableDebugLog) {
        kovralog::DebugLog(Format(
            "go: entry (wtime = %.0f, btime = %.0f, winc = %.0f, binc = %.0f, movetime = %.0f)",
            double(wtime), double(btime), double(winc), double(binc), double(movetime)));
    }

    // 1. The book answers the first move of each side without a search.
    const std::string bookMove = getBookMove(brd);
    if (!bookMove.empty()) {
        if (std::optional<Board> next = board::ApplyMove(brd, bookMove)) {
            uciChan.Close();
            PrintMoveWithoutSearch(brd, *next, bookMove);
            return;
        }
    }

    // 2. A single legal move needs no thought, however short the clock.
    {
        auto boards = std::make_unique<BoardList>();
        board::GetValidMoves(brd, *boards);
        if (boards->size() == 1) {
            const Board& only = (*boards)[0];
            const std::string move = board::MoveToString(only.lastMove);
            if (kovralog::enableDebugLog) {
                kovralog::DebugLog(Format("go: %s is the only valid move", move.c_str()));
            }
            uciChan.Close();
            PrintMoveWithoutSearch(brd, only, move);
            return;
        }
    }

    // 3. The budget, then the deepening.
    const Clock::time_point searchStart = Clock::now();
    const float maxMoveTimeMS = MaxMoveTimeMS(brd.toMove, wtime, btime, winc, binc, movetime);
    if (kovralog::enableDebugLog) {
        kovralog::DebugLog(Format("go: max move time = %.0f ms", double(maxMoveTimeMS)));
    }
    deepen(uciChan, brd, Pace{"go", true, maxMoveTimeMS, searchStart, false});
}

void InfiniteSearch(CommandQueue& uciChan, const Board& brd, bool checkmatePuzzle) {
    if (kovralog::enableDebugLog) kovralog::DebugLog("go infinite: entry");
    deepen(uciChan, brd, Pace{"go infinite", false, 0.0f, Clock::now(), checkmatePuzzle});
}

}  // namespace engine
