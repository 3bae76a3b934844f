// The UCI conversation with the GUI on standard input and output.
#pragma once

#include <cstdio>

namespace engine {

// Reads and answers commands from the platform's command input (standard input, or
// the page's lines in the browser) until "quit" or the end of the input. A search that
// is still running then ends without answering.
void Parse();

// The same conversation over `in` instead of standard input; replies still go to
// standard output. The fuzz target feeds whole sessions from memory through it.
void Parse(std::FILE* in);

}  // namespace engine
