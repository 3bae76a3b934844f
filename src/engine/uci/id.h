// The engine's identity texts, shared by the entry and the UCI "id" lines.
#pragma once

#include <string>

namespace engine {

std::string GetKOVRAName();          // "KOVRA v.<version>"
std::string GetKOVRAAuthor();        // the author's name
std::string GetKOVRADetailedName();  // name, compiler and target, for "-v"

}  // namespace engine
