// Standard output into an anonymous in-memory file and back.
#include "capture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

#include "invariants.h"

namespace fuzzcheck {

// Points descriptor 1 at a memory file and keeps a duplicate of the old target for the destructor
// to restore. Each step flushes stdio first, so buffered text lands on the right side of the
// switch.
StdoutCapture::StdoutCapture() {
    std::fflush(stdout);
    memory_ = memfd_create("kovra-stdout", 0);
    saved_ = dup(STDOUT_FILENO);
    Expect(memory_ >= 0 && saved_ >= 0 && dup2(memory_, STDOUT_FILENO) >= 0,
           "cannot capture standard output");
}

StdoutCapture::~StdoutCapture() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    close(memory_);
}

std::string StdoutCapture::Text() {
    std::fflush(stdout);
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        // Reads at an explicit offset because descriptor 1 shares this file's position, and moving
        // it would misplace later writes.
        const ssize_t n = pread(memory_, buffer, sizeof buffer, at);
        if (n <= 0) break;
        text.append(buffer, size_t(n));
        at += n;
    }
    return text;
}

}  // namespace fuzzcheck
