// POSIX implementation of the child-process driver used by the black-box tests.
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

int decodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

int msLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() < 0 ? 0 : int(left.count());
}

// A cross build's tests run under an emulator that does not follow exec: the programs of
// the build (everything under the build tree) are started through the emulator too, the
// system's own programs (a shell, stockfish) as they are.
std::vector<std::string> emulatorFor(const std::string& program) {
#ifdef KOVRA_TARGET_EMULATOR
    if (program.rfind(KOVRA_BUILD_DIR "/", 0) == 0) return {KOVRA_TARGET_EMULATOR};
#endif
    (void)program;
    return {};
}

pid_t spawn(const std::string& program, const std::vector<std::string>& args, int inFd, int outFd,
            int errFd, const int* closeInChild, int closeCount) {
    const std::vector<std::string> emulator = emulatorFor(program);
    std::vector<char*> argv;
    for (const auto& word : emulator) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Under qemu-user (the arm64 build's tests) a child forked from the multithreaded test can
    // hang for good before its exec, about one run in six of the side-by-side sessions test.
    // Such a child has run nothing of ours, so it is killed and forked again. Whether the exec
    // happened shows on a close-on-exec pipe, whose write end only this child may hold: one
    // fork at a time. The child never returns from this block, so it never unlocks its copy.
    static std::mutex forking;
    const std::lock_guard<std::mutex> lock(forking);
    for (int attempt = 1;; ++attempt) {
        int started[2];
        if (pipe2(started, O_CLOEXEC) != 0) return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(inFd, 0);
            dup2(outFd, 1);
            dup2(errFd, 2);
            for (int i = 0; i < closeCount; ++i) close(closeInChild[i]);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(started[1]);
        // The read end sees the end once the child has exec'd (or exited); nothing else is
        // written to it.
        pollfd ended{started[0], POLLIN, 0};
        const bool hung = pid > 0 && poll(&ended, 1, 10000) == 0;
        close(started[0]);
        if (!hung || attempt == 3) return pid;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

}  // namespace

std::string CommandLine(const std::string& program) {
    std::string line;
    for (const auto& word : emulatorFor(program)) line += word + " ";
    return line + program;
}

RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const std::string& input, std::chrono::milliseconds timeout) {
    int inPipe[2], outPipe[2], errPipe[2];
    RunResult result;
    // Close-on-exec: a child started meanwhile from another thread must not inherit these
    // ends. One that held the write end of this child's input would keep it from ever seeing
    // the end of its input (two such sessions wait for each other for good).
    if (pipe2(inPipe, O_CLOEXEC) || pipe2(outPipe, O_CLOEXEC) || pipe2(errPipe, O_CLOEXEC))
        return result;
    signal(SIGPIPE, SIG_IGN);
    int toClose[] = {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]};
    pid_t pid = spawn(program, args, inPipe[0], outPipe[1], errPipe[1], toClose, 6);
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    fcntl(inPipe[1], F_SETFL, O_NONBLOCK);

    auto deadline = Clock::now() + timeout;
    size_t written = 0;
    int inFd = inPipe[1];
    if (input.empty()) {
        close(inFd);
        inFd = -1;
    }
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        pollfd fds[3];
        int n = 0;
        if (outOpen) fds[n++] = {outPipe[0], POLLIN, 0};
        if (errOpen) fds[n++] = {errPipe[0], POLLIN, 0};
        if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
        int left = msLeft(deadline);
        if (left == 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, n, left) < 0 && errno != EINTR) break;
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == inFd) {
                ssize_t w = write(inFd, input.data() + written, input.size() - written);
                if (w > 0) written += size_t(w);
                if (w < 0 || written == input.size()) {
                    close(inFd);
                    inFd = -1;
                }
                continue;
            }
            char buf[65536];
            ssize_t r = read(fds[i].fd, buf, sizeof buf);
            bool isOut = fds[i].fd == outPipe[0];
            if (r <= 0) {
                (isOut ? outOpen : errOpen) = false;
            } else {
                (isOut ? result.out : result.err).append(buf, size_t(r));
            }
        }
    }
    if (inFd >= 0) close(inFd);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = decodeStatus(status);
    return result;
}

Process::Process(const std::string& program, const std::vector<std::string>& args) {
    int inPipe[2], outPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) || pipe2(outPipe, O_CLOEXEC)) return;  // as in Run
    signal(SIGPIPE, SIG_IGN);
    int toClose[] = {inPipe[0], inPipe[1], outPipe[0], outPipe[1]};
    pid_ = spawn(program, args, inPipe[0], outPipe[1], 2, toClose, 4);
    close(inPipe[0]);
    close(outPipe[1]);
    in_ = inPipe[1];
    out_ = outPipe[0];
}

Process::~Process() {
    if (in_ >= 0) close(in_);
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        int status;
        waitpid(pid_, &status, 0);
    }
    if (out_ >= 0) close(out_);
}

bool Process::Send(const std::string& text) {
    size_t done = 0;
    while (in_ >= 0 && done < text.size()) {
        ssize_t w = write(in_, text.data() + done, text.size() - done);
        if (w <= 0) return false;
        done += size_t(w);
    }
    return in_ >= 0;
}

void Process::CloseInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
}

std::optional<std::string> Process::ReadLine(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        size_t nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        if (out_ < 0) return std::nullopt;
        pollfd fd{out_, POLLIN, 0};
        int left = msLeft(deadline);
        if (left == 0) return std::nullopt;
        int r = poll(&fd, 1, left);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return std::nullopt;
        char buf[65536];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) {
            close(out_);
            out_ = -1;
            if (buffer_.empty()) return std::nullopt;
            std::string line = buffer_;
            buffer_.clear();
            return line;
        }
        buffer_.append(buf, size_t(n));
    }
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
    if (status_) return status_;
    auto deadline = Clock::now() + timeout;
    for (;;) {
        int status;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            status_ = decodeStatus(status);
            return status_;
        }
        if (msLeft(deadline) == 0) return std::nullopt;
        usleep(2000);
    }
}

}  // namespace testsupport
