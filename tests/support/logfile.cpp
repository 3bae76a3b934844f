// Log files of parallel test runs share one directory; a marker tells them apart.
#include "support/logfile.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

std::string UniqueMarker(const std::string& name) {
    // Random per test process, counted within it.
    static const unsigned long long run = std::random_device{}();
    // Atomic, so threads that ask at the same time get different numbers.
    static std::atomic<int> counter{0};
    return "marker-" + name + "-" + std::to_string(run) + "-" + std::to_string(++counter);
}

// The engine should have exited before this call, or the log may be incomplete.
std::optional<std::string> TakeLogWith(const std::string& dir, const std::string& marker) {
    std::vector<std::pair<fs::path, std::string>> found;
    std::error_code ec;
    // With `ec`, a directory that cannot be opened gives an empty loop instead of an exception.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("kovra-uci-debug-log", 0) != 0) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        if (ss.str().find(marker) != std::string::npos) found.emplace_back(entry.path(), ss.str());
    }
    // When several files match, none is deleted.
    if (found.size() != 1) return std::nullopt;
    // A failed removal is ignored, as the contents are already in memory.
    fs::remove(found[0].first, ec);
    return found[0].second;
}

}  // namespace testsupport
