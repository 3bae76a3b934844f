// The debug log switched on: this test executable links the variant that writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/identity.h"
#include "kovralog/log.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

// Picks files by name alone, without looking into subdirectories. The directory has to exist,
// because the iterator throws otherwise.
std::set<fs::path> logFiles(const fs::path& dir) {
    std::set<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (name.rfind("kovra-uci-debug-log", 0) == 0 && name.size() > 4 &&
            name.substr(name.size() - 4) == ".txt")
            files.insert(e.path());
    }
    return files;
}

std::string readAll(const fs::path& p) {
    // Binary mode keeps the line ends as they were written, so the exact comparisons below see
    // each byte.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Files that appeared since `before` and start with `firstLine`: tests run side by side.
std::vector<fs::path> newFiles(const std::set<fs::path>& before, const fs::path& dir,
                               const std::string& firstLine = "") {
    std::vector<fs::path> added;
    // An empty firstLine matches at position 0 of any file, so the default accepts each new file
    // whatever it holds.
    for (const auto& f : logFiles(dir))
        if (!before.count(f) && readAll(f).rfind(firstLine, 0) == 0) added.push_back(f);
    return added;
}

const fs::path logDir = KOVRA_LOGTEST_DIR;
const std::string banner = fixtures::Banner;

TEST(DebugLog, SwitchIsOnInThisBuild) { EXPECT_TRUE(kovralog::enableDebugLog); }

// The child leaves through _Exit, which runs no destructors or exit handlers, so the entries must
// reach the file without the help of an orderly shutdown.
TEST(DebugLog, EntriesAreWholeLinesAndATrailingBreakGivesAnEmptyLine) {
    auto before = logFiles(logDir);
    // In a child, so the file this process creates is its own.
    EXPECT_EXIT(
        {
            kovralog::DebugLog("first entry of the line test");
            kovralog::DebugLog("board\nprintout\n");
            kovralog::DebugLog("");
            kovralog::DebugLog("last");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    auto added = newFiles(before, logDir, "first entry of the line test\n");
    ASSERT_EQ(added.size(), 1u);
    // Each entry gets one line feed of its own. The entry "board\nprintout\n" therefore ends in
    // two, the empty entry adds a third, and together they show as two empty lines before "last".
    EXPECT_EQ(readAll(added[0]), "first entry of the line test\nboard\nprintout\n\n\nlast\n");
#ifndef _WIN32
    auto perms = fs::status(added[0]).permissions();
    // The mask keeps the group and other bits, and none of them may be set. The owner's bits are
    // not checked.
    EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
#endif
}

// The message has to appear twice: on the child's standard error, which EXPECT_EXIT matches, and
// behind "PANIC: " as the last line of the log.
TEST(DebugLog, PanicLeavesItsLineLastAndEndsWithFailure) {
    auto before = logFiles(logDir);
    EXPECT_EXIT(
        {
            kovralog::DebugLog("before the panic");
            kovralog::Panic("hash inconsistency");
        },
        // Zero is a normal exit with code 0, both as a POSIX wait status and as a Windows exit
        // code.
        [](int status) { return status != 0; }, "hash inconsistency");
    auto added = newFiles(before, logDir, "before the panic\n");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(readAll(added[0]), "before the panic\nPANIC: hash inconsistency\n");
}

TEST(DebugLog, EachRunOfTheEngineWritesANewFileStartingWithTheBanner) {
    // Listed before the first run, so that both runs count as new. Two runs in quick succession
    // must not share a file, or the count at the end would be one.
    auto before = logFiles(logDir);
    for (int run = 0; run < 2; ++run) {
        auto r = testsupport::Run(KOVRA_LOGON_BINARY, {"nonsense"});
        EXPECT_EQ(r.exitCode, 0);
    }
    // A run that only reads its arguments logs the banner and nothing else.
    std::vector<fs::path> added;
    // The first filter takes files that begin with the banner, the second those that hold nothing
    // else. This leaves out logs of engines that other tests run meanwhile and that write more.
    for (const auto& f : newFiles(before, logDir, banner + "\n"))
        if (readAll(f) == banner + "\n") added.push_back(f);
    EXPECT_EQ(added.size(), 2u);
}

TEST(DebugLog, UncreatableFileStopsTheEngineBeforeTheBanner) {
    auto r = testsupport::Run(KOVRA_NODIR_BINARY, {"-v"});
    // The empty standard output shows that the log file is opened before the banner is printed,
    // and the reason goes to standard error.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
}

// Points the platform's temporary directory at `dir` for the children started meanwhile.
class TemporaryDirectory {
public:
#ifdef _WIN32
    // This is the variable Windows looks at first when asked for the temporary directory.
    static constexpr const char* variable = "TMP";
#else
    static constexpr const char* variable = "TMPDIR";
#endif
    explicit TemporaryDirectory(const fs::path& dir) {
        // The value is copied, because the pointer from getenv may no longer hold after the
        // variable changes.
        if (const char* old = std::getenv(variable)) old_ = old;
        set(dir.string());
    }
    // A variable that was not set before is removed again, as set treats the empty string as
    // removal.
    ~TemporaryDirectory() { set(old_.value_or("")); }

private:
    static void set(const std::string& value) {
#ifdef _WIN32
        // An empty value makes _putenv_s delete the variable, so no separate branch is needed
        // here.
        _putenv_s(variable, value.c_str());
#else
        // Calling setenv with an empty string would leave the variable defined but empty instead
        // of removing it.
        if (value.empty()) {
            unsetenv(variable);
        } else {
            setenv(variable, value.c_str(), 1);
        }
#endif
    }
    std::optional<std::string> old_;
};

TEST(DebugLog, BuildWithoutALogDirectoryWritesIntoTheTemporaryOne) {
    const fs::path tempDir = logDir / "temporary";
    fs::create_directories(tempDir);
    // The directory must have been created by now, since listing a missing one throws.
    auto before = logFiles(tempDir);
    // Has to be alive before the run starts, because the child takes its environment over at that
    // moment.
    TemporaryDirectory redirect(tempDir);
    auto r = testsupport::Run(KOVRA_TEMPDIR_BINARY, {"nonsense"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto added = newFiles(before, tempDir);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(readAll(added[0]), banner + "\n");
    // Reached only when exactly one file was found; after a failed count the files stay for
    // inspection.
    fs::remove(added[0]);
}

TEST(DebugLog, DeliveredBuildWritesNoFile) {
#ifdef _WIN32
    const fs::path deliveredDir = fs::temp_directory_path();
#else
    const fs::path deliveredDir = "/tmp";
#endif
    auto before = logFiles(deliveredDir);
    auto r = testsupport::Run(KOVRA_BINARY, {"-v"});
    EXPECT_EQ(r.exitCode, 0);
    // The first run takes the version query and this one the answer to unknown arguments, so both
    // ways through the program are covered.
    r = testsupport::Run(KOVRA_BINARY, {"x", "y"});
    EXPECT_EQ(r.exitCode, 0);
    // No first line is given, so any new file with a log's name fails the test, whatever it
    // contains.
    EXPECT_TRUE(newFiles(before, deliveredDir).empty());
}

}  // namespace
