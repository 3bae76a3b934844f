// Process-wide set-up for the platform the engine runs on.
#include "engine/platform.h"

#ifndef _WIN32
#include <csignal>
#endif

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <timeapi.h>

#include <cstdio>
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

}  // namespace engine
