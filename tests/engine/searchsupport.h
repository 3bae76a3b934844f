// Helpers for the search tests: boards from text, a root walk with its hand-over, captured output.
#pragma once

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "board/eval.h"
#include "board/fen.h"
#include "board/movegenerator.h"
#include "engine/abwalk.h"
#include "engine/searchstate.h"
#include "fixtures/boards.h"
#include "fixtures/startup.h"

namespace searchtest {

using namespace std::chrono_literals;

#ifdef _WIN32
inline constexpr int binaryFlag = O_BINARY;
#else
inline constexpr int binaryFlag = 0;
#endif

// The start-up tables, filled once before any test runs, as the entry does.
inline const bool tablesReady = (fixtures::FillStartUpTables(), true);

using fixtures::ReadFEN;

// A game: the FEN's board and one board per move played, linked through `parent`.
// A deque never moves what it holds, so the links stay valid as it grows.
struct Game {
    std::deque<board::Board> boards;
    Game(std::string_view fen, const std::vector<std::string>& moves) {
        boards.push_back(ReadFEN(fen));
        for (const auto& m : moves) {
            std::optional<board::Board> next = board::ApplyMove(boards.back(), m);
            if (!next) {
                ADD_FAILURE() << "illegal move " << m;
                break;
            }
            boards.push_back(*next);
        }
    }
    const board::Board& Current() const { return boards.back(); }
};

// The root of a walk as the driver runs it: on a worker thread, its hand-over
// taken by polling. `handed` is empty when the root handed nothing over.
struct RootWalk {
    std::optional<engine::walkResult> handed;
    engine::WalkCount returned{};
};

inline RootWalk WalkRoot(const board::Board& brd, int64_t baseDepth,
                         std::chrono::milliseconds patience = 120s) {
    RootWalk walk;
    engine::ResultQueue q;
    std::thread worker([&] {
        walk.returned = engine::abwalk(brd, 0, baseDepth, baseDepth + engine::extensionPlies,
                                       -FLT_MAX, FLT_MAX, &q);
    });
    const auto until = std::chrono::steady_clock::now() + patience;
    // Poll until the worker offers its result, or ends without one.
    while (std::chrono::steady_clock::now() < until) {
        if ((walk.handed = q.TryReceive())) break;
        std::this_thread::sleep_for(1ms);
        if (engine::signalStop.load()) break;
    }
    // A second look catches a hand-over made just as the stop flag was seen.
    if (!walk.handed) walk.handed = q.TryReceive();
    q.Close();
    worker.join();
    return walk;
}

// Sends standard output to a file while alive; Text() reads what has been written.
class StdoutCapture {
public:
    StdoutCapture() {
        std::fflush(stdout);
        // A new file in the system's temporary directory, binary so that a line
        // ends in "\n" alone on every platform.
        std::random_device random;
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            path_ = (std::filesystem::temp_directory_path() /
                     ("kovra-search-test-" + std::to_string(random()) + ".txt"))
                        .string();
            fd_ = ::open(path_.c_str(), O_CREAT | O_EXCL | O_RDWR | binaryFlag, 0600);
        }
        if (fd_ < 0) {
            ADD_FAILURE() << "no file to capture standard output in";
            return;
        }
        saved_ = ::dup(1);
        ::dup2(fd_, 1);
    }
    ~StdoutCapture() {
        Restore();
        if (fd_ >= 0) {
            ::close(fd_);
            std::remove(path_.c_str());
        }
    }
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stdout);
        ::dup2(saved_, 1);
        ::close(saved_);
        saved_ = -1;
    }
    std::string Text() const {
        std::ifstream in(path_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(Text());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Waits until `count` lines starting with `prefix` have been written.
    bool WaitForLines(std::string_view prefix, size_t count,
                      std::chrono::milliseconds patience) const {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < until) {
            size_t seen = 0;
            for (const auto& l : Lines()) seen += l.starts_with(prefix) ? 1 : 0;
            if (seen >= count) return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

private:
    int fd_ = -1;
    int saved_ = -1;
    std::string path_;
};

}  // namespace searchtest
