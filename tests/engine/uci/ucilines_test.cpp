// Reading and cleaning the GUI's command lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/uci/ucilines.h"

namespace {

using engine::cleanCommandLine;
using engine::LINE_BUFFER_BYTES;
using engine::readCommandLine;
using engine::splitWords;

// Every line readCommandLine returns for `input`, up to the first nothing.
std::vector<std::string> readAllLines(const std::string& input) {
    // tmpfile opens in binary mode, so carriage returns and line feeds reach the reader unchanged
    // on every platform, and the file goes away when it is closed.
    std::FILE* in = std::tmpfile();
    EXPECT_NE(in, nullptr);
    std::vector<std::string> lines;
    // EXPECT_NE lets the function run on, and ASSERT_NE cannot be used in a function that returns
    // a value, so a null file has to leave here.
    if (!in) return lines;
    // The size is passed explicitly because the input may hold zero bytes.
    EXPECT_EQ(std::fwrite(input.data(), 1, input.size(), in), input.size());
    // A stream must be repositioned between writing and reading; this also brings the reader to
    // the first byte.
    std::rewind(in);
    while (auto line = readCommandLine(in)) lines.push_back(*line);
    std::fclose(in);
    return lines;
}

struct ReadCase {
    std::string name;
    std::string input;
    std::vector<std::string> lines;
};

TEST(CommandLine, ReadsLinesDroppingOneCarriageReturnBeforeTheLineFeed) {
    // The longest line that still fits is one byte shorter than the buffer.
    const std::string longest(LINE_BUFFER_BYTES - 1, 'x');
    const std::string tooLong(LINE_BUFFER_BYTES, 'x');
    // A line that is too long returns nothing, so the "isready" after it never shows up. The
    // carriage return counts towards the length before it is dropped: the longest text plus "\r"
    // is already too long. The binary row gives its lengths, 5 and 4, since a plain literal would
    // end at the zero byte.
    const ReadCase cases[] = {
        {"plain", "uci\nisready\n", {"uci", "isready"}},
        {"windows line ends", "uci\r\nisready\r\n", {"uci", "isready"}},
        {"only the last carriage return goes", "a\r\r\n", {"a\r"}},
        {"carriage return inside stays", "a\rb\n", {"a\rb"}},
        {"last line without line feed", "uci\nquit", {"uci", "quit"}},
        {"empty lines are lines", "\n\nx\n", {"", "", "x"}},
        {"empty input", "", {}},
        {"binary bytes pass", std::string("a\0b\xff\n", 5), {std::string("a\0b\xff", 4)}},
        {"longest line fits", longest + "\nuci\n", {longest, "uci"}},
        {"longest line fits at the end", longest, {longest}},
        {"longer line ends the input", "uci\n" + tooLong + "\nisready\n", {"uci"}},
        {"longer line with carriage return", "uci\n" + longest + "\r\nisready\n", {"uci"}},
        {"longer last line", "uci\n" + tooLong, {"uci"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readAllLines(c.input), c.lines);
    }
}

// The words are those of the cleaned text, not of the raw line.
struct CleanCase {
    std::string raw;
    std::string cleaned;
    std::vector<std::string> words;
};

TEST(CommandLine, CollapsesWhiteSpaceTrimsUnicodeSpaceAndSplits) {
    // Runs of blanks, tabs, form feeds and carriage returns become one blank, while Unicode white
    // space goes only at the ends. Some literals are split before "b" because a hex escape takes
    // every hex digit that follows, and "b" is one.
    const CleanCase cases[] = {
        {"isready", "isready", {"isready"}},
        {"  \t isready \t ", "isready", {"isready"}},
        {"go\t\twtime \f 100\rbtime", "go wtime 100 btime", {"go", "wtime", "100", "btime"}},
        {"", "", {}},
        {" \t\f\r ", "", {}},
        // A vertical tab separates nothing, but is white space at the ends.
        {"\visready\v", "isready", {"isready"}},
        {"is\vready", "is\vready", {"is\vready"}},
        {"a \v b", "a \v b", {"a", "\v", "b"}},
        // No-break space, ideographic space, en quad, narrow no-break space, next line.
        {"\xC2\xA0 isready \xE3\x80\x80", "isready", {"isready"}},
        {"\xE2\x80\x80uci\xE2\x80\xAF\xC2\x85", "uci", {"uci"}},
        {"a\xC2\xA0"
         "b",
         "a\xC2\xA0"
         "b",
         {"a\xC2\xA0"
          "b"}},
        // Bytes that are not white space stay, even broken UTF-8.
        {"\xC2 uci \xE2\x80", "\xC2 uci \xE2\x80", {"\xC2", "uci", "\xE2\x80"}},
        {std::string("a\0 b", 4), std::string("a\0 b", 4), {std::string("a\0", 2), "b"}},
    };
    for (const auto& c : cases) {
        // PrintToString escapes control bytes, so a failing row stays readable.
        SCOPED_TRACE(testing::PrintToString(c.raw));
        // The order is that of use: clean first, then split. A line of nothing but white space
        // cleans to an empty string, which must give no words rather than one empty word.
        std::string cleaned = cleanCommandLine(c.raw);
        EXPECT_EQ(cleaned, c.cleaned);
        EXPECT_EQ(splitWords(cleaned), c.words);
    }
}

}  // namespace
