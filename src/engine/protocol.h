// The UCI conversation with the GUI on standard input and output.
#pragma once

namespace engine {

// Reads and answers commands until "quit" or the end of the input. A search that
// is still running then ends without answering.
void Parse();

}  // namespace engine
