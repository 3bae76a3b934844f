// The one way a UCI line leaves the engine, from any thread.
#pragma once

#include <string_view>

namespace engine {

// Writes `text` and a line feed to standard output in a single write, then logs
// "UCI OUT: " + `text`. Lines from the command loop and a search never mix.
void PrintAndLog(std::string_view text);

}  // namespace engine
