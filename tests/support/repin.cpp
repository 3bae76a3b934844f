// The lines of a pinned table's replacement rows: "KOVRA-REPIN", the kind, the source file as
// the compiler named it, the key, the field and the text, separated by tabs (a key may hold
// spaces), on the standard output among the test's own.
#include "support/repin.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

namespace testsupport {

namespace {

void printLine(std::string_view kind, std::string_view file, std::string_view key, int field,
               std::string_view text) {
    std::cout << "KOVRA-REPIN\t" << kind << '\t' << file << '\t' << key << '\t' << field << '\t'
              << text << std::endl;
}

// A float as C++ source that reads back to the same value; whole numbers and halves, which
// most terms are, without the digits of rounding.
std::string floatLiteral(float value) {
    char text[32];
    const float halves = std::round(value * 2);
    if (std::fabs(value * 2 - halves) < 1e-3f) {
        if (std::fmod(halves, 2.0f) == 0.0f)
            std::snprintf(text, sizeof text, "%.0f", double(halves / 2));
        else
            std::snprintf(text, sizeof text, "%.1ff", double(halves / 2));
    } else {
        std::snprintf(text, sizeof text, "%.9gf", double(value));
    }
    return text;
}

}  // namespace

void RepinField(std::string_view file, std::string_view key, int field, std::string_view text) {
    printLine("field", file, key, field, text);
}

void RepinAdd(std::string_view file, std::string_view key, int field, float delta) {
    const std::string text = (delta < 0 ? " - " : " + ") + floatLiteral(std::fabs(delta));
    printLine("add", file, key, field, text);
}

void RepinConstant(std::string_view file, std::string_view name, std::string_view text) {
    printLine("constant", file, name, 0, text);
}

std::string Hex32(uint32_t bits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", bits);
    return text;
}

std::string Hex64(uint64_t bits) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llxULL", static_cast<unsigned long long>(bits));
    return text;
}

}  // namespace testsupport
