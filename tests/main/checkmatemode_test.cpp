// The checkmate mode of the command line reads its FEN itself and names what is wrong with it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/process.h"

namespace {

using namespace std::chrono_literals;

TEST(CheckmateMode, UnreadableFenGetsItsError) {
    struct FenCase {
        const char* fen;
        const char* message;
    };
    const FenCase cases[] = {
        {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "invalid fen (FEN invalid position)\n"},
        {"not a fen", "invalid fen (FEN parse error)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        const auto r = testsupport::Run(KOVRA_BINARY, {"checkmate", "fen", c.fen}, "", 60s);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, std::string("KOVRA v.20250709_1400 by Quellmar\n") + c.message);
    }
}

}  // namespace
