// The entry: banner, the noise seeded, then the mode the arguments select.
#include <string_view>
#include <vector>

#include "board/eval.h"
#include "engine/uci/platform.h"
#include "entry/modes.h"
#include "kovralog/log.h"

int main(int argc, char** argv) {
    engine::SetUpPlatform();
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);

    // 1. The banner is the first line of the debug log, before any argument is read.
    kovralog::DebugLog(entry::GetKOVRABanner());

    // 2. The evaluation's noise is seeded before any mode runs and before a second thread exists;
    // every other table is made at compile time.
    board::Seed();

    // 3. The version query, or the banner and the mode the arguments select.
    entry::RunSelectedMode(args);
    return 0;
}
