// Finds the debug log that one run of the log-on engine build wrote.
#pragma once

#include <optional>
#include <string>

namespace testsupport {

// A text no other run logs: feed it to the engine as an unknown word, then find
// the run's log by it.
std::string UniqueMarker(const std::string& name);

// The contents of the one log file in `dir` that holds `marker`, which is then
// deleted; nothing if no file or more than one holds it.
std::optional<std::string> TakeLogWith(const std::string& dir, const std::string& marker);

}  // namespace testsupport
