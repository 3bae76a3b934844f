// printf-style text, for the search's debug-log entries and the UCI front end's lines.
#pragma once

#include <string>

namespace engine {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
