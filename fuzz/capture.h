// Catches what the engine writes to standard output, so a target can check it.
#pragma once

#include <string>

namespace fuzzcheck {

// While alive, file descriptor 1 writes into memory instead of where it pointed.
// Only one at a time; nothing else may write to standard output meanwhile.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();  // puts standard output back
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Everything written since the capture began.
    std::string Text();

private:
    int memory_ = -1;
    int saved_ = -1;
};

}  // namespace fuzzcheck
