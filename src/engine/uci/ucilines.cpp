// The GUI's lines arrive as raw bytes: possibly with Windows line ends, tabs,
// stray Unicode spaces or binary junk. This file turns them into plain words.
#include "engine/uci/ucilines.h"

#include <array>

namespace engine {

namespace {

// The white space that separates words inside a line.
constexpr bool isSeparator(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// White space in the Unicode sense, as UTF-8 byte sequences, trimmed from the
// ends of a line only. The one-byte ones also cover the vertical tab, which does
// not separate words.
constexpr std::array<std::string_view, 24> unicodeSpaces = {
    " ",
    "\t",
    "\n",
    "\v",
    "\f",
    "\r",
    "\xC2\x85",
    "\xC2\xA0",
    "\xE1\x9A\x80",
    "\xE2\x80\x80",
    "\xE2\x80\x81",
    "\xE2\x80\x82",
    "\xE2\x80\x83",
    "\xE2\x80\x84",
    "\xE2\x80\x85",
    "\xE2\x80\x86",
    "\xE2\x80\x87",
    "\xE2\x80\x88",
    "\xE2\x80\x89",
    "\xE2\x80\x8A",
    "\xE2\x80\xA8",
    "\xE2\x80\xA9",
    "\xE2\x80\xAF",
    "\xE2\x81\x9F",
};
constexpr std::string_view ideographicSpace = "\xE3\x80\x80";

// Length of the white-space sequence at the front (or back) of `s`, or 0.
size_t spaceAtFront(std::string_view s) {
    if (s.starts_with(ideographicSpace)) return ideographicSpace.size();
    for (std::string_view sp : unicodeSpaces)
        if (s.starts_with(sp)) return sp.size();
    return 0;
}

size_t spaceAtBack(std::string_view s) {
    if (s.ends_with(ideographicSpace)) return ideographicSpace.size();
    for (std::string_view sp : unicodeSpaces)
        if (s.ends_with(sp)) return sp.size();
    return 0;
}

}  // namespace

std::optional<std::string> readCommandLine(std::FILE* in) {
    std::string line;
    for (;;) {
        int c = std::getc(in);
        if (c == EOF) {
            // A last line without its line feed still counts; a read error ends
            // the conversation like the end of the input.
            if (line.empty() || std::ferror(in)) return std::nullopt;
            break;
        }
        if (c == '\n') break;
        // One byte must stay free for the line end; a longer line cannot be read.
        if (line.size() + 1 >= LINE_BUFFER_BYTES) return std::nullopt;
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string cleanCommandLine(std::string_view line) {
    std::string collapsed;
    collapsed.reserve(line.size());
    bool inRun = false;
    for (char ch : line) {
        if (isSeparator(static_cast<unsigned char>(ch))) {
            if (!inRun) collapsed.push_back(' ');
            inRun = true;
        } else {
            collapsed.push_back(ch);
            inRun = false;
        }
    }
    std::string_view rest = collapsed;
    while (size_t n = spaceAtFront(rest)) rest.remove_prefix(n);
    while (size_t n = spaceAtBack(rest)) rest.remove_suffix(n);
    return std::string(rest);
}

std::vector<std::string> splitWords(std::string_view cleaned) {
    std::vector<std::string> words;
    while (!cleaned.empty()) {
        size_t blank = cleaned.find(' ');
        words.emplace_back(cleaned.substr(0, blank));
        if (blank == std::string_view::npos) break;
        cleaned.remove_prefix(blank + 1);
    }
    return words;
}

}  // namespace engine
