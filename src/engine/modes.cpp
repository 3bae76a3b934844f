// Mode selection from the command line. Kept apart from the entry so that the
// argument handling can be driven with any argument list, not only a process's.
#include "engine/modes.h"

#include <cstdio>

#include "board/perft.h"
#include "engine/compute.h"
#include "engine/id.h"
#include "engine/protocol.h"

namespace engine {

std::string GetKOVRABanner() { return GetKOVRAName() + " by " + GetKOVRAAuthor(); }

void RunSelectedMode(std::span<const std::string_view> args) {
    // 1. The version query prints the detailed name alone.
    if (args.size() == 1 && (args[0] == "-v" || args[0] == "--version")) {
        std::printf("%s\n", GetKOVRADetailedName().c_str());
        return;
    }

    std::printf("%s\n", GetKOVRABanner().c_str());
    std::fflush(stdout);

    // 2. Dispatch: words are matched exactly and the counts are exact.
    if (args.empty()) {
        Parse();
        std::printf("bye\n");
    } else if ((args.size() == 4 || args.size() == 5) && args[0] == "perft" && args[1] == "fen") {
        board::PerftCommand(args.subspan(2));
    } else if (args.size() == 3 && args[0] == "checkmate" && args[1] == "fen") {
        CheckmatePuzzle(args[2]);
    } else {
        std::printf("cannot understand args\n");
    }
    std::fflush(stdout);
}

}  // namespace engine
