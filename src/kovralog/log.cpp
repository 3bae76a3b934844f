// The debug log: one new file per run, one whole entry per write, synced each time.
#include "kovralog/log.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kovralog {

const bool enableDebugLog = KOVRA_DEBUG_LOG != 0;

namespace {

constexpr std::string_view logDirectory = KOVRA_DEBUG_LOG_DIR;
constexpr std::string_view namePrefix = "kovra-uci-debug-log";
constexpr std::string_view nameSuffix = ".txt";
constexpr int maxCreateAttempts = 100;
constexpr int exitLogFailure = 3;
constexpr int exitPanic = 2;

std::mutex logMutex;
int logFd = -1;  // the open log file, or -1 before the first entry

[[noreturn]] void failLog(const char* what) {
    std::fprintf(stderr, "debug log: %s: %s\n", what, std::strerror(errno));
    std::_Exit(exitLogFailure);
}

#ifdef _WIN32
int openNew(const std::string& path) {
    return ::_open(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
}
bool writeAll(int fd, const std::string& s) {
    return ::_write(fd, s.data(), static_cast<unsigned>(s.size())) == static_cast<int>(s.size());
}
bool syncFile(int fd) { return ::_commit(fd) == 0; }
#else
int openNew(const std::string& path) {
    return ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
}
bool writeAll(int fd, const std::string& s) {
    return ::write(fd, s.data(), s.size()) == static_cast<ssize_t>(s.size());
}
bool syncFile(int fd) { return ::fsync(fd) == 0; }
#endif

// Never reuses a file: the name gets a random part and the creation is exclusive,
// so a file planted under the same name makes us draw another name, not open it.
int createLogFile() {
    std::string directory(logDirectory);
    if (directory.empty()) {
        // The system's temporary directory (Windows builds): TMP, TEMP or the profile's.
        std::error_code ec;
        directory = std::filesystem::temp_directory_path(ec).string();
        if (ec) failLog("no temporary directory");
    }
    std::random_device entropy;
    std::mt19937_64 gen((uint64_t(entropy()) << 32) ^ entropy());
    for (int attempt = 0; attempt < maxCreateAttempts; ++attempt) {
        char random[17];
        std::snprintf(random, sizeof random, "%016llx", static_cast<unsigned long long>(gen()));
        std::string path =
            directory + "/" + std::string(namePrefix) + random + std::string(nameSuffix);
        int fd = openNew(path);
        if (fd >= 0) return fd;
        if (errno != EEXIST) failLog("cannot create log file");
    }
    failLog("cannot create log file");
}

}  // namespace

void DebugLog(std::string_view str) {
    if (!enableDebugLog) return;
    std::string entry;
    entry.reserve(str.size() + 1);
    entry.append(str);
    entry.push_back('\n');
    std::lock_guard lock(logMutex);
    if (logFd < 0) logFd = createLogFile();
    if (!writeAll(logFd, entry)) failLog("cannot write log file");
    if (!syncFile(logFd)) failLog("cannot sync log file");
}

void Panic(std::string_view str) {
    DebugLog(std::string("PANIC: ").append(str));
    std::fprintf(stderr, "panic: %.*s\n", static_cast<int>(str.size()), str.data());
    std::_Exit(exitPanic);
}

}  // namespace kovralog
