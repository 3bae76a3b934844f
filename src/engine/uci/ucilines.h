// Reading one UCI command line from the GUI and cleaning it into words.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The reader's buffer holds this many bytes, line feed included, so a line holds
// at most one byte less before its line feed.
inline constexpr size_t LINE_BUFFER_BYTES = 65536;

// The next line of `in` without its line feed and without a carriage return just
// before it; the last line may lack its line feed. Nothing at the end of the
// input, on a read error, or for a line too long for the buffer: each of them
// ends the conversation.
std::optional<std::string> readCommandLine(std::FILE* in);

// Collapses every run of blanks, tabs, line feeds, form feeds and carriage
// returns into one blank, then trims white space in the wide Unicode sense
// (vertical tab, no-break spaces, ...) from both ends.
std::string cleanCommandLine(std::string_view line);

// The words of a cleaned line; empty for an empty line.
std::vector<std::string> splitWords(std::string_view cleaned);

}  // namespace engine
