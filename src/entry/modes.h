// The modes the command line selects, once the entry's start-up is done.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace entry {

// "KOVRA v.<version> by <author>": the first line of the output and of the debug log.
std::string GetKOVRABanner();

// Answers the version query, or prints the banner and runs the mode that `args`
// (the arguments after the program path) select: the UCI loop, perft, the
// checkmate puzzle, or the message for arguments no mode takes. The start-up
// tables must be filled first.
void RunSelectedMode(std::span<const std::string_view> args);

}  // namespace entry
