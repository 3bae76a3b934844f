// The debug log and the stop on a broken internal invariant.
#pragma once

#include <string_view>

namespace kovralog {

// Fixed when the program is built; the delivered build has it off, so DebugLog
// costs one test of a constant.
extern const bool enableDebugLog;

// Appends `str` and a line break to the log, as one whole entry, and syncs the
// file. The first call creates a new file under the log directory; the entry
// makes that call with the banner before any second thread exists.
void DebugLog(std::string_view str);

// Logs "PANIC: " + `str`, writes `str` to the error stream and ends the process
// with a non-zero status. Nothing catches it.
[[noreturn]] void Panic(std::string_view str);

}  // namespace kovralog
