// The command-line frame: version query, banner and the answer to unknown arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/identity.h"
#include "support/process.h"

namespace {

// Run returns the whole output, so the expected texts carry their line feeds.
const std::string banner = fixtures::Banner + "\n";
const std::string cannot = "cannot understand args\n";

TEST(Entry, NameCarriesTheProjectVersionWrittenWithAnUnderscore) {
    // The tests expect the version the build gives the engine: it must still read as one.
    // "KOVRA v." and then digits as the project's version 20250709.1400 gives them.
    const std::string shape = "KOVRA v.dddddddd_dddd";
    const std::string& name = fixtures::NameText;
    // The loop below indexes the name by the shape's length, so a different length must stop the
    // test here.
    ASSERT_EQ(name.size(), shape.size()) << name;
    for (size_t i = 0; i < shape.size(); ++i) {
        // A "d" in the shape stands for a digit; "KOVRA v." has no small d of its own, so the two
        // cannot be confused. The version 20250709.1400 has to appear as 20250709_1400.
        if (shape[i] == 'd') {
            EXPECT_TRUE(name[i] >= '0' && name[i] <= '9') << name;
        } else {
            EXPECT_EQ(name[i], shape[i]) << name;
        }
    }
}

TEST(Entry, VersionQueryPrintsOnlyTheDetailedName) {
    for (const char* flag : {"-v", "--version"}) {
        SCOPED_TRACE(flag);
        auto r = testsupport::Run(KOVRA_BINARY, {flag});
        EXPECT_EQ(r.exitCode, 0);
        // The output must start with this text, so a banner before it would fail the test.
        const std::string head = fixtures::NameText + " built with ";
#ifdef _WIN32
        // The platform is picked when the test is compiled, so test and engine must be built for
        // the same target.
        const std::string tail = " for windows-amd64\n";
#elif defined(__aarch64__)
        const std::string tail = " for linux-arm64\n";
#elif defined(__arm__)
        const std::string tail = " for linux-armhf\n";
#else
        const std::string tail = " for linux-amd64\n";
#endif
        // Strictly greater means that something stands between head and tail. It also keeps the
        // unsigned subtractions below from wrapping around.
        ASSERT_GT(r.out.size(), head.size() + tail.size()) << r.out;
        EXPECT_EQ(r.out.substr(0, head.size()), head);
        EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
        // What is left in the middle is the compiler's name, which must be a single word on the
        // same line.
        std::string compiler = r.out.substr(head.size(), r.out.size() - head.size() - tail.size());
        EXPECT_EQ(compiler.find_first_of(" \n"), std::string::npos) << compiler;
    }
}

struct ArgsCase {
    std::vector<std::string> args;
};

TEST(Entry, ArgumentsNoModeTakesGetTheBannerAndAMessage) {
    // Near misses count as unknown: a flag with a second argument, a mode without its "fen" word,
    // or another letter case such as "-V" and "Perft".
    const ArgsCase cases[] = {
        {{"-v", "x"}},
        {{"--version", "--version"}},
        {{"perft"}},
        {{"-V"}},
        {{"perft", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "3"}},
        {{"checkmate", "fen"}},
        {{"Perft", "fen", "8/8/8/8/8/8/8/8 w - - 0 1", "1"}},
        {{"perft", "FEN", "8/8/8/8/8/8/8/8 w - - 0 1", "1", "-vh"}},
        {{"checkmate", "fen", "a", "b"}},
        {{"a", "b", "c", "d", "e", "f"}},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        auto r = testsupport::Run(KOVRA_BINARY, c.args);
        // Unknown arguments still exit with 0, so a caller can tell them only by the message.
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, banner + cannot);
        EXPECT_EQ(r.err, "");
    }
}

TEST(Entry, OutputClosedByTheReaderEndsTheEngineNormally) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a POSIX shell and pipes";
#else
    // The reader of the engine's output (`true`) is gone before the first line is written.
    const std::string script = std::string("{ sleep 0.3; printf 'uci\\nisready\\n'; } | { ") +
                               testsupport::CommandLine(KOVRA_BINARY) +
                               "; echo \"status $?\" >&2; } | true";
    // The pipeline's own exit code is that of `true`, so the script reports the engine's status on
    // standard error, which stays open.
    auto r = testsupport::Run("/bin/bash", {"-c", script});
    EXPECT_FALSE(r.timedOut);
    // An engine killed by SIGPIPE would show up as 141, that is 128 + 13.
    EXPECT_EQ(r.err, "status 0\n");
#endif
}

}  // namespace
