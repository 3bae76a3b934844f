// Process-wide set-up for the platform the engine runs on.
#pragma once

namespace engine {

// Called first thing in the entry, before any output and before a second thread exists.
// On Windows: standard input and output in binary mode, so a line we write ends in "\n"
// exactly as on Linux (the loop drops the CR of a GUI's "\r\n" itself), and a 1 ms
// timer tick, so the search driver's 2 ms poll does not stretch to the default 15.6 ms.
// Elsewhere it does nothing.
void SetUpPlatform();

}  // namespace engine
