// What both process drivers share: a child's output as lines, and reading up to a line.
#include <algorithm>
#include <chrono>

#include "support/process.h"

namespace testsupport {

// A final newline adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives "a",
// "" and "b".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

std::optional<std::string> Process::ReadUntil(const std::string& prefix,
                                              std::chrono::milliseconds timeout,
                                              std::vector<std::string>* seen) {
    using Clock = std::chrono::steady_clock;
    // Fixed once for the whole call, so a steady flow of other lines cannot prolong the wait.
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Never negative, even when the deadline passes between two lines.
        auto line = ReadLine(std::max(left, std::chrono::milliseconds(0)));
        if (!line) return std::nullopt;
        // Stored before the test, so the matching line is the last one in `seen`; after a timeout
        // `seen` holds what came before it.
        if (seen) seen->push_back(*line);
        if (line->rfind(prefix, 0) == 0) return line;
    }
}

}  // namespace testsupport
