// Process-wide set-up for the platform the engine runs on.
#pragma once

#include <charconv>
#include <cstdio>

namespace engine {

// Called first thing in the entry, before any output and before a second thread exists.
// On Windows: standard input and output in binary mode, so a line we write ends in "\n"
// exactly as on Linux (the loop drops the CR of a GUI's "\r\n" itself), and a 1 ms
// timer tick, so the search driver's 2 ms poll does not stretch to the default 15.6 ms.
// Elsewhere it does nothing.
void SetUpPlatform();

// The stream the GUI's commands arrive on: standard input, except in the browser.
// There the page's worker hands each line to kovra_input() (and kovra_close_input()
// ends the input), and the engine's thread reading this stream waits for them: the
// browser's own standard input cannot block, it only says "no more input".
std::FILE* CommandInput();

// std::from_chars for a float in the general format. The browser build's C++ library
// has no floating-point from_chars; there the C library reads the same forms.
std::from_chars_result FloatFromChars(const char* first, const char* last, float& value);

}  // namespace engine
