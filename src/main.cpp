// The entry: banner, start-up tables in their fixed order, then the mode the arguments select.
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/eval.h"
#include "board/movegenerator.h"
#include "board/perft.h"
#include "engine/compute.h"
#include "engine/id.h"
#include "engine/platform.h"
#include "engine/protocol.h"
#include "kovralog/log.h"

int main(int argc, char** argv) {
    engine::SetUpPlatform();
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);

    // 1. The banner is the first line of the debug log, before any argument is read.
    const std::string banner = engine::GetKOVRAName() + " by " + engine::GetKOVRAAuthor();
    kovralog::DebugLog(banner);

    // 2. The start-up tables are filled before any mode runs and before a second thread exists.
    board::InitLUTs();
    board::Seed();
    board::InitKnightEvalLUT();

    // 3. The version query prints the detailed name alone.
    if (args.size() == 1 && (args[0] == "-v" || args[0] == "--version")) {
        std::printf("%s\n", engine::GetKOVRADetailedName().c_str());
        return 0;
    }

    std::printf("%s\n", banner.c_str());
    std::fflush(stdout);

    // 4. Dispatch: words are matched exactly and the counts are exact.
    if (args.empty()) {
        engine::Parse();
        std::printf("bye\n");
        return 0;
    }
    if ((args.size() == 4 || args.size() == 5) && args[0] == "perft" && args[1] == "fen") {
        board::PerftCommand(std::span(args).subspan(2));
        return 0;
    }
    if (args.size() == 3 && args[0] == "checkmate" && args[1] == "fen") {
        engine::CheckmatePuzzle(args[2]);
        return 0;
    }
    std::printf("cannot understand args\n");
    return 0;
}
