// Windows implementation of the child-process driver used by the black-box tests.
// Anonymous pipes cannot be waited on with a timeout, so reads poll them with
// PeekNamedPipe and a short sleep; input for Run goes through a writer thread so a
// child that writes a lot before it reads cannot dead-lock against us.
#include "support/process.h"

#include <windows.h>

#include <mutex>
#include <thread>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD pipeBufferSize = 1 << 16;
constexpr DWORD pollSleepMs = 1;

DWORD msLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : DWORD(left.count());
}

void closeHandle(void*& h) {
    if (h) CloseHandle(h);
    h = nullptr;
}

// The quoting that the C runtime's argument splitter undoes: backslashes are literal
// unless they precede a quote, so those are doubled, and quotes are escaped.
void appendQuoted(std::string& cmd, const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
        cmd += arg;
        return;
    }
    cmd += '"';
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            cmd.append(backslashes * 2 + 1, '\\');
        } else {
            cmd.append(backslashes, '\\');
        }
        backslashes = 0;
        cmd += c;
    }
    cmd.append(backslashes * 2, '\\');
    cmd += '"';
}

// A child inherits every inheritable handle of this process, not just the ones it is given:
// one started from another thread while a pipe's child end is open here would hold that end
// too, and this child's reader would not see the end of its output until both had ended. So
// the child ends exist only while this lock is held, from their pipe to the child's start.
std::mutex childEndsMutex;

// A pipe whose `childEnd` is inheritable and whose other end is not.
bool makePipe(HANDLE& read, HANDLE& write, bool childReads) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    if (!CreatePipe(&read, &write, &sa, pipeBufferSize)) return false;
    SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0);
    return true;
}

HANDLE inheritableCopy(HANDLE h) {
    HANDLE copy = nullptr;
    if (!h || h == INVALID_HANDLE_VALUE) return nullptr;
    DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE,
                    DUPLICATE_SAME_ACCESS);
    return copy;
}

HANDLE spawn(const std::string& program, const std::vector<std::string>& args, HANDLE in,
             HANDLE out, HANDLE err, DWORD& pid) {
    std::string cmd;
    appendQuoted(cmd, program);
    for (const auto& a : args) {
        cmd += ' ';
        appendQuoted(cmd, a);
    }
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(program.c_str(), cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    pid = pi.dwProcessId;
    return pi.hProcess;
}

// Reads what the pipe holds without blocking; false once the writer has closed it.
bool drain(HANDLE pipe, std::string& into) {
    DWORD avail = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &avail, nullptr)) return false;
    while (avail > 0) {
        char buf[65536];
        DWORD n = 0;
        if (!ReadFile(pipe, buf, avail < sizeof buf ? avail : DWORD(sizeof buf), &n, nullptr) ||
            n == 0)
            return false;
        into.append(buf, n);
        avail -= n < avail ? n : avail;
    }
    return true;
}

int exitCodeOf(HANDLE process) {
    DWORD code = 0;
    if (!GetExitCodeProcess(process, &code)) return -1;
    return int(code);
}

}  // namespace

RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const std::string& input, std::chrono::milliseconds timeout) {
    RunResult result;
    HANDLE inRead, inWrite, outRead, outWrite, errRead, errWrite;
    std::unique_lock childEnds(childEndsMutex);
    if (!makePipe(inRead, inWrite, true)) return result;
    if (!makePipe(outRead, outWrite, false) || !makePipe(errRead, errWrite, false)) {
        CloseHandle(inRead);
        CloseHandle(inWrite);
        return result;
    }
    DWORD pid = 0;
    HANDLE process = spawn(program, args, inRead, outWrite, errWrite, pid);
    CloseHandle(inRead);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    childEnds.unlock();
    if (!process) {
        CloseHandle(inWrite);
        CloseHandle(outRead);
        CloseHandle(errRead);
        return result;
    }

    std::thread writer([inWrite, &input] {
        size_t done = 0;
        while (done < input.size()) {
            DWORD n = 0;
            if (!WriteFile(inWrite, input.data() + done, DWORD(input.size() - done), &n, nullptr))
                break;
            done += n;
        }
        CloseHandle(inWrite);
    });

    auto deadline = Clock::now() + timeout;
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        if (outOpen) outOpen = drain(outRead, result.out);
        if (errOpen) errOpen = drain(errRead, result.err);
        if (!outOpen && !errOpen) break;
        if (msLeft(deadline) == 0) {
            result.timedOut = true;
            TerminateProcess(process, 1);
            break;
        }
        Sleep(pollSleepMs);
    }
    // A killed child's pipes break, which also ends a writer stuck on a full pipe.
    WaitForSingleObject(process, INFINITE);
    CloseHandle(outRead);
    CloseHandle(errRead);
    writer.join();
    result.exitCode = exitCodeOf(process);
    CloseHandle(process);
    return result;
}

Process::Process(const std::string& program, const std::vector<std::string>& args) {
    HANDLE inRead, inWrite, outRead, outWrite;
    std::lock_guard childEnds(childEndsMutex);
    if (!makePipe(inRead, inWrite, true)) return;
    if (!makePipe(outRead, outWrite, false)) {
        CloseHandle(inRead);
        CloseHandle(inWrite);
        return;
    }
    HANDLE err = inheritableCopy(GetStdHandle(STD_ERROR_HANDLE));
    DWORD pid = 0;
    process_ = spawn(program, args, inRead, outWrite, err, pid);
    CloseHandle(inRead);
    CloseHandle(outWrite);
    if (err) CloseHandle(err);
    if (process_) pid_ = pid_t(pid);
    in_ = inWrite;
    out_ = outRead;
}

Process::~Process() {
    closeHandle(in_);
    if (process_ && !status_) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, INFINITE);
    }
    closeHandle(process_);
    closeHandle(out_);
}

bool Process::Send(const std::string& text) {
    size_t done = 0;
    while (in_ && done < text.size()) {
        DWORD n = 0;
        if (!WriteFile(in_, text.data() + done, DWORD(text.size() - done), &n, nullptr) || n == 0)
            return false;
        done += n;
    }
    return in_ != nullptr;
}

void Process::CloseInput() { closeHandle(in_); }

std::optional<std::string> Process::ReadLine(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        size_t nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        if (!out_) {
            // The child closed its output: a last line without a line feed still counts.
            if (buffer_.empty()) return std::nullopt;
            std::string line = buffer_;
            buffer_.clear();
            return line;
        }
        size_t had = buffer_.size();
        if (!drain(out_, buffer_)) {
            closeHandle(out_);
            continue;
        }
        if (buffer_.size() != had) continue;
        if (msLeft(deadline) == 0) return std::nullopt;
        Sleep(pollSleepMs);
    }
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
    if (status_) return status_;
    if (!process_) return std::nullopt;
    if (WaitForSingleObject(process_, msLeft(Clock::now() + timeout)) != WAIT_OBJECT_0)
        return std::nullopt;
    status_ = exitCodeOf(process_);
    return status_;
}

}  // namespace testsupport
