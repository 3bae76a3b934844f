// Reading a decimal integer from outside text (FEN clocks, the perft depth).
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace board {

// An optional "+" or "-" followed by one or more digits and nothing else, within
// the range of a signed 64-bit integer; anything else gives nothing.
constexpr std::optional<int64_t> readDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Accumulate as a negative number: its range is one larger than the positive one.
    int64_t value = 0;
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        if (value < (lowest + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == lowest) return std::nullopt;
        value = -value;
    }
    return value;
}

static_assert(readDecimal("+3") == 3 && readDecimal("-0") == 0 && !readDecimal("3x"));
static_assert(readDecimal("-9223372036854775808") == std::numeric_limits<int64_t>::min());
static_assert(!readDecimal("9223372036854775808") && !readDecimal("-") && !readDecimal(""));

}  // namespace board
