// The debug log and the stop on a broken internal invariant.
#pragma once

#include <string_view>

namespace kovralog {

// Fixed by the log library the program is linked with (the delivered build has it off; test
// builds link the same engine code to libraries with it on). Being defined in that library, it
// is not a compile-time constant where it is read: `if (enableDebugLog)` costs a load and a test,
// which is why callers put it before building any log text.
extern const bool enableDebugLog;

// Appends `str` and a line break to the log, as one whole entry, and syncs the
// file. The first call creates a new file under the log directory; the entry
// makes that call with the banner before any second thread exists.
void DebugLog(std::string_view str);

// Logs "PANIC: " + `str`, writes `str` to the error stream and ends the process
// with a non-zero status. Nothing catches it.
[[noreturn]] void Panic(std::string_view str);

}  // namespace kovralog
