// Drives a child process the way a GUI drives the engine: lines in, lines out, with timeouts.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

using namespace std::chrono_literals;

struct RunResult {
    std::string out;    // everything written to standard output
    std::string err;    // everything written to the error stream
    int exitCode = -1;  // exit status, or 128 + signal number
    bool timedOut = false;
};

// Runs `program` with `args` and `input` on its standard input, and waits at most `timeout`.
RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const std::string& input = "", std::chrono::milliseconds timeout = 60s);

#ifndef _WIN32
// The shell command that starts `program`: itself, or a program of a cross build under the
// emulator its tests run under.
std::string CommandLine(const std::string& program);
#endif

// Splits text into lines at "\n"; a last line without a line feed is kept.
std::vector<std::string> Lines(const std::string& text);

// An interactive child: write lines, read lines with a deadline. Kills the child when destroyed.
class Process {
public:
    Process(const std::string& program, const std::vector<std::string>& args);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool Send(const std::string& text);  // writes the text as it is (add "\n" yourself)
    bool SendLine(const std::string& line) { return Send(line + "\n"); }
    void CloseInput();
    // The next output line without its line feed, or nothing when the deadline passes first.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // Reads lines until one starts with `prefix`; every line read is appended to `seen` if given.
    std::optional<std::string> ReadUntil(const std::string& prefix,
                                         std::chrono::milliseconds timeout,
                                         std::vector<std::string>* seen = nullptr);
    // Waits for the child to end; its exit status, or nothing on timeout.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
#ifdef _WIN32
    void* process_ = nullptr;  // the child's process handle
    void* in_ = nullptr;       // pipe handles
    void* out_ = nullptr;
#else
    int in_ = -1;
    int out_ = -1;
#endif
    std::string buffer_;
    std::optional<int> status_;
};

}  // namespace testsupport
