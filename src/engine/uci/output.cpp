// Whole-line output to the GUI, safe from every thread.
#include "engine/uci/output.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "kovralog/log.h"

namespace engine {

namespace {
std::mutex outputMutex;
bool silenced = false;  // guarded by outputMutex
}  // namespace

void PrintAndLog(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text);
    line.push_back('\n');
    {
        // One fwrite plus flush under a lock: the GUI reads whole lines, and
        // stdout may be a pipe, so nothing may sit in a buffer.
        std::lock_guard lock(outputMutex);
        if (silenced) return;
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
    if (kovralog::enableDebugLog) kovralog::DebugLog(std::string("UCI OUT: ").append(text));
}

void SilenceOutput(bool silence) {
    std::lock_guard lock(outputMutex);
    silenced = silence;
}

}  // namespace engine
