// Process-wide set-up for the platform the engine runs on.
#include "engine/uci/platform.h"

#ifndef _WIN32
#include <csignal>
#endif

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <timeapi.h>
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#endif

namespace engine {

void SetUpPlatform() {
#ifdef _WIN32
    // Text mode would turn every "\n" we write into "\r\n" and treat a stray
    // Ctrl-Z in the input as its end.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    // Sleeps are rounded up to the timer tick; the process-wide tick is restored
    // by Windows when the process ends.
    timeBeginPeriod(1);
#else
    // A GUI that goes away closes our output first: a write must then fail, not
    // kill the process, so the loop still ends at the end of its input and exits 0.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

#ifdef __EMSCRIPTEN__

namespace {

// The bytes the page has handed in and the command loop has not read yet. The page's
// side runs on the browser thread that owns the runtime, the reader on the engine's.
std::mutex inputMutex;
std::condition_variable inputArrived;
std::string pendingInput;  // guarded by inputMutex
bool inputClosed = false;  // guarded by inputMutex

ssize_t readPageInput(void*, char* buffer, size_t size) {
    std::unique_lock lock(inputMutex);
    inputArrived.wait(lock, [] { return !pendingInput.empty() || inputClosed; });
    const size_t n = std::min(size, pendingInput.size());
    pendingInput.copy(buffer, n);
    pendingInput.erase(0, n);
    return static_cast<ssize_t>(n);  // 0 only once the input is closed and drained
}

}  // namespace

std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    // strtof also takes leading white space, a '+' and hexadecimal forms, which
    // from_chars refuses; its infinities and NaNs it reads like from_chars.
    const std::string text(first, last);
    const bool plain = !text.empty() && !std::isspace(static_cast<unsigned char>(text[0])) &&
                       text[0] != '+' && text.find_first_of("xX") == std::string::npos;
    if (!plain) return {first, std::errc::invalid_argument};
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
    value = v;
    return {ptr, std::errc()};
}

std::FILE* CommandInput() {
    static std::FILE* const in =
        fopencookie(nullptr, "r", cookie_io_functions_t{readPageInput, nullptr, nullptr, nullptr});
    return in;
}

#else

std::FILE* CommandInput() { return stdin; }

std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}

#endif

}  // namespace engine

#ifdef __EMSCRIPTEN__
// Called by the page's worker: `text` is one or more whole lines, line feeds included.
extern "C" EMSCRIPTEN_KEEPALIVE void kovra_input(const char* text) {
    {
        std::lock_guard lock(engine::inputMutex);
        engine::pendingInput.append(text);
    }
    engine::inputArrived.notify_one();
}

// The page is done: the loop reads what is left, then sees the end of its input.
extern "C" EMSCRIPTEN_KEEPALIVE void kovra_close_input() {
    {
        std::lock_guard lock(engine::inputMutex);
        engine::inputClosed = true;
    }
    engine::inputArrived.notify_one();
}
#endif
