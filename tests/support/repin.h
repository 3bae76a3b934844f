// What a pinned table says when one of its rows no longer holds: the row's new field in the
// table's own syntax, on a line of its own that a reader sees beside the failure and that
// bench/repin.py applies to the source after a deliberate change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace testsupport {

// The field (counted from 0 among the row's elements) of the row in `file` that holds the
// string literal `key` is to read `text`.
void RepinField(std::string_view file, std::string_view key, int field, std::string_view text);

// The same field is to have `delta` added: a worked value keeps its terms, the new one after
// them.
void RepinAdd(std::string_view file, std::string_view key, int field, float delta);

// The constant `name` of `file` is to be initialised with `text`.
void RepinConstant(std::string_view file, std::string_view name, std::string_view text);

// Bits in the tables' hex: "0x" and eight digits for 32 bits, as many as needed for 64.
std::string Hex32(uint32_t bits);
std::string Hex64(uint64_t bits);

}  // namespace testsupport
