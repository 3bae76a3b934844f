// One engine process through a long session, as a GUI would drive it for an evening:
// many short games, clock and fixed-time searches, infinite searches cut by "stop".
// Every "go" must get exactly one legal "bestmove", the memory must stay level
// between searches, and "quit" must end the process cleanly (under AddressSanitizer
// that includes the leak check at exit). And one long analysis, which must hold its
// memory level once the search's caches are full.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board/eval.h"
#include "board/fen.h"
#include "board/movegenerator.h"
#include "support/process.h"

namespace {

using namespace std::chrono_literals;

const bool noiseSeeded = (board::Seed(1), true);

constexpr int GAMES = 30;
constexpr int MAX_PLIES = 40;      // per game; a game also ends at mate, stalemate or a "(none)"
constexpr int INFINITE_EVERY = 8;  // every eighth move of a game comes from "go infinite" + "stop"
constexpr auto ANSWER_TIMEOUT = 20s;  // far above any budget used here, for slow sanitizer builds
constexpr long ALLOWED_GROWTH_KIB = 8 * 1024;  // or a quarter, whichever is more

// Under AddressSanitizer freed memory waits in a quarantine of 256 MiB before it is
// reused, which reads as steady growth; a small quarantine keeps the memory check
// meaningful there. Leak detection at exit stays on. Other builds ignore the variable,
// and it is set only while the engine starts, so other tests' children keep the default.
class SmallQuarantineForChildren {
public:
    SmallQuarantineForChildren() {
#ifndef _WIN32
        const char* given = std::getenv("ASAN_OPTIONS");
        if (given) saved_ = given;
        const std::string options =
            (given && *given ? std::string(given) + ":" : std::string()) + "quarantine_size_mb=16";
        setenv("ASAN_OPTIONS", options.c_str(), 1);
#endif
    }
    ~SmallQuarantineForChildren() {
#ifndef _WIN32
        if (saved_)
            setenv("ASAN_OPTIONS", saved_->c_str(), 1);
        else
            unsetenv("ASAN_OPTIONS");
#endif
    }
    SmallQuarantineForChildren(const SmallQuarantineForChildren&) = delete;
    SmallQuarantineForChildren& operator=(const SmallQuarantineForChildren&) = delete;

private:
    std::optional<std::string> saved_;
};

// Resident memory of a running process, in KiB, from /proc/<pid>/status.
long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = -1;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            break;
        }
        status.ignore(4096, '\n');
    }
    return value;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The "go" lines of the session, in turn: fixed times and clocks whose budget is the minimum.
std::string goLine(int ply) {
    switch (ply % 4) {
        case 0:
            return "go movetime 50";
        case 1:
            return "go wtime 3000 btime 3000 winc 100 binc 100";
        case 2:
            return "go movetime 80";
        default:
            return "go btime 2000 wtime 2000";
    }
}

class Session {
public:
    explicit Session(const char* binary = KOVRA_BINARY) : engine_(binary, {}) {}

    testsupport::Process& engine() { return engine_; }
    int bestmoves() const { return bestmoves_; }

    // Sends `go` (after `position`) and returns the move of its "bestmove" line.
    std::optional<std::string> search(const std::string& position, const std::string& go,
                                      std::chrono::milliseconds stopAfter = 0ms) {
        if (!engine_.SendLine(position) || !engine_.SendLine(go)) return std::nullopt;
        if (stopAfter > 0ms) {
            std::this_thread::sleep_for(stopAfter);
            if (!engine_.SendLine("stop")) return std::nullopt;
        }
        std::vector<std::string> seen;
        auto line = engine_.ReadUntil("bestmove ", ANSWER_TIMEOUT, &seen);
        if (!line) return std::nullopt;
        ++bestmoves_;
        return line->substr(std::string("bestmove ").size());
    }

    // Waits for "readyok"; any "bestmove" on the way is an answer too many.
    bool synchronise() {
        if (!engine_.SendLine("isready")) return false;
        std::vector<std::string> seen;
        if (!engine_.ReadUntil("readyok", ANSWER_TIMEOUT, &seen)) return false;
        for (const auto& l : seen)
            if (startsWith(l, "bestmove")) ++bestmoves_;
        return true;
    }

private:
    testsupport::Process engine_;
    int bestmoves_ = 0;
};

TEST(Soak, ManyGamesOneAnswerPerGoLevelMemoryCleanQuit) {
#ifdef _WIN32
    GTEST_SKIP() << "resident memory is read from /proc: the soak runs on the Linux builds";
#endif
    auto started = [] {
        SmallQuarantineForChildren quarantine;
        return std::make_unique<Session>();
    }();
    Session& session = *started;
    auto& engine = session.engine();
    ASSERT_TRUE(engine.SendLine("uci"));
    ASSERT_TRUE(engine.ReadUntil("uciok", ANSWER_TIMEOUT));

    int goes = 0;
    std::vector<long> rssAfterGame;
    for (int game = 0; game < GAMES; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        ASSERT_TRUE(engine.SendLine("ucinewgame"));
        // Our own copy of the game, to check that every answer is a legal move.
        // A deque keeps its boards in place, so each parent link stays valid.
        std::deque<board::Board> history{board::FromStartingPosition()};
        std::string moves;
        for (int ply = 0; ply < MAX_PLIES; ++ply) {
            board::BoardList legal;
            board::GetValidMoves(history.back(), legal);
            if (legal.empty()) break;
            const std::string position =
                "position startpos" + (moves.empty() ? "" : " moves" + moves);
            const bool infinite = ply % INFINITE_EVERY == INFINITE_EVERY - 1;
            auto answer = infinite
                              ? session.search(position, "go infinite", 60ms + 40ms * (ply % 3))
                              : session.search(position, goLine(ply + game));
            ++goes;
            ASSERT_TRUE(answer) << "no bestmove for ply " << ply << " after" << moves;
            if (*answer == "(none)") break;  // a draw the engine sees, such as a repetition
            auto next = board::ApplyMove(history.back(), *answer);
            ASSERT_TRUE(next) << "illegal bestmove " << *answer << " after" << moves;
            history.push_back(*next);
            moves += " " + *answer;
        }
        ASSERT_TRUE(session.synchronise());
        ASSERT_EQ(session.bestmoves(), goes);
        rssAfterGame.push_back(residentKiB(engine.Pid()));
    }

    // Level memory: after the first third (caches reach their size, allocator pools
    // fill), the peak of the last third may not rise much above the middle third's.
    ASSERT_EQ(rssAfterGame.size(), size_t(GAMES));
    ASSERT_GT(rssAfterGame.front(), 0);
    const auto third = rssAfterGame.begin() + GAMES / 3;
    const auto twoThirds = rssAfterGame.begin() + 2 * GAMES / 3;
    const long middlePeak = *std::max_element(third, twoThirds);
    const long lastPeak = *std::max_element(twoThirds, rssAfterGame.end());
    std::string trace;
    for (long kib : rssAfterGame) trace += std::to_string(kib / 1024) + " ";
    RecordProperty("rss_mib_after_each_game", trace);
    // Under qemu-user the resident memory is the emulator's too, and qemu-user (7.2, Debian 12)
    // keeps about 280 KiB of its own for every guest thread that has ended: with a thread per
    // iteration the session grows by some 40 MiB a game whatever the engine does. There the
    // native build's run checks the engine's memory.
#ifdef KOVRA_CROSS_BUILD
    constexpr bool residentIsTheEngines = false;
#else
    constexpr bool residentIsTheEngines = true;
#endif
    if (residentIsTheEngines) {
        EXPECT_LE(lastPeak, middlePeak + std::max(middlePeak / 4, ALLOWED_GROWTH_KIB))
            << "resident MiB after each game: " << trace;
    }

    // "quit" in the middle of an infinite search ends the process at once and cleanly.
    ASSERT_TRUE(engine.SendLine("position startpos moves e2e4 e7e5"));
    ASSERT_TRUE(engine.SendLine("go infinite"));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(engine.SendLine("quit"));
    EXPECT_TRUE(engine.ReadUntil("bye", ANSWER_TIMEOUT));
    EXPECT_EQ(engine.Wait(60s), std::optional<int>(0));
}

// A build of the engine whose caches may hold 1 MiB together, and how far its search must
// get: an unbounded search holds 32 MiB of caches once it has completed depth 6 here.
constexpr long SMALL_BOUND_KIB = 1024;
constexpr int DEPTH_TO_REACH = 6;
constexpr int DEPTH_CACHES_FULL = 4;  // the value cache, the bigger one, fills during depth 4
// ThreadSanitizer keeps a shadow of about four times every byte the program touches, and
// more per thread; there the same growth reads four times as large. Level is level in any build.
#if defined(__SANITIZE_THREAD__)
constexpr long SHADOW_FACTOR = 4;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr long SHADOW_FACTOR = 4;
#else
constexpr long SHADOW_FACTOR = 1;
#endif
#else
constexpr long SHADOW_FACTOR = 1;
#endif
constexpr long ALLOWED_ABOVE_BOUND_KIB = 12 * 1024 * SHADOW_FACTOR;
constexpr long ALLOWED_DRIFT_KIB = 2 * 1024;
// Depth 6 takes seconds here, minutes in a sanitizer build on a busy machine.
constexpr auto ANALYSIS_TIMEOUT = 25min;

TEST(Soak, LongAnalysisHoldsItsMemoryOnceTheCachesAreFull) {
#ifdef _WIN32
    GTEST_SKIP() << "resident memory is read from /proc: the soak runs on the Linux builds";
#endif
    auto started = [] {
        SmallQuarantineForChildren quarantine;
        return std::make_unique<Session>(KOVRA_SMALLCACHE_BINARY);
    }();
    auto& engine = started->engine();
    ASSERT_TRUE(engine.SendLine("uci"));
    ASSERT_TRUE(engine.ReadUntil("uciok", ANSWER_TIMEOUT));
    ASSERT_TRUE(started->synchronise());
    const long before = residentKiB(engine.Pid());
    ASSERT_GT(before, 0);

    ASSERT_TRUE(engine.SendLine(
        "position fen r1br2k1/pp3pb1/n1pp1npp/q7/2PN1B2/P1N3PP/1PQ1PPB1/R2R2K1 b - - 2 15"));
    ASSERT_TRUE(engine.SendLine("go infinite"));
    // Resident memory, sampled between the search's lines, with the depth completed so far.
    struct Sample {
        int depth;
        long kib;
    };
    std::vector<Sample> samples;
    int depth = 0;
    const auto deadline = std::chrono::steady_clock::now() + ANALYSIS_TIMEOUT;
    while (depth < DEPTH_TO_REACH) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "depth " << depth << " only";
        if (auto line = engine.ReadLine(100ms)) {
            ASSERT_FALSE(startsWith(*line, "bestmove")) << "the analysis ended by itself";
            if (startsWith(*line, "info depth ")) depth = std::stoi(line->substr(11));
        }
        samples.push_back({depth, residentKiB(engine.Pid())});
    }
    ASSERT_TRUE(engine.SendLine("stop"));
    ASSERT_TRUE(engine.ReadUntil("bestmove ", ANSWER_TIMEOUT));

    std::string trace;
    long peak = 0;
    std::vector<long> full;  // the samples once the caches are full
    for (const Sample& s : samples) {
        peak = std::max(peak, s.kib);
        if (s.depth >= DEPTH_CACHES_FULL) full.push_back(s.kib);
    }
    for (size_t i = 0; i < samples.size(); i += std::max<size_t>(1, samples.size() / 20))
        trace += std::to_string(samples[i].depth) + ":" + std::to_string(samples[i].kib) + " ";
    RecordProperty("depth_and_rss_kib", trace);
    EXPECT_LE(peak, before + SMALL_BOUND_KIB + ALLOWED_ABOVE_BOUND_KIB)
        << "resident KiB " << before << " before the search; depth:KiB during it: " << trace;
    // Level once full: the later half of those samples rises no higher than the earlier half.
    ASSERT_GE(full.size(), 4u) << trace;
    const auto half = full.begin() + full.size() / 2;
    EXPECT_LE(*std::max_element(half, full.end()),
              *std::max_element(full.begin(), half) + ALLOWED_DRIFT_KIB)
        << "depth:KiB " << trace;

    ASSERT_TRUE(engine.SendLine("quit"));
    EXPECT_TRUE(engine.ReadUntil("bye", ANSWER_TIMEOUT));
    EXPECT_EQ(engine.Wait(60s), std::optional<int>(0));
}

}  // namespace
