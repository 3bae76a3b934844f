// The one way a UCI line leaves the engine, from any thread.
#pragma once

#include <string_view>

namespace engine {

// Writes `text` and a line feed to standard output in a single write, then logs
// "UCI OUT: " + `text`. Lines from the command loop and a search never mix.
void PrintAndLog(std::string_view text);

// While silenced, PrintAndLog sends nothing: the GUI said "quit" (or went away),
// and a search that is still winding down must not answer it.
void SilenceOutput(bool silenced);

}  // namespace engine
