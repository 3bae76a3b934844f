// Identity texts; the detailed name reports what the build knows about itself.
#include "engine/uci/id.h"

namespace engine {

#ifndef KOVRA_VERSION_TEXT
#error "KOVRA_VERSION_TEXT is set by the build from the project's version"
#endif

namespace {
// The macro has to expand to a quoted string: a bare 1.2 could not initialise a const char*.
constexpr const char* versionText = KOVRA_VERSION_TEXT;
constexpr const char* authorText = "Quellmar";

// Two levels are needed because # does not expand its argument: the outer macro first turns
// __GNUC__ into, say, 13, and the inner one then makes "13" instead of "__GNUC__".
#define KOVRA_STRINGIFY2(x) #x
#define KOVRA_STRINGIFY(x) KOVRA_STRINGIFY2(x)

#if defined(__clang__)
// Tested before __GNUC__ and _MSC_VER, since clang can define those too. Adjacent literals join at
// compile time, so 17, 0 and 6 give "clang-17.0.6".
constexpr const char* compilerText = "clang-" KOVRA_STRINGIFY(__clang_major__) "." KOVRA_STRINGIFY(
    __clang_minor__) "." KOVRA_STRINGIFY(__clang_patchlevel__);
#elif defined(__GNUC__)
constexpr const char* compilerText = "gcc-" KOVRA_STRINGIFY(__GNUC__) "." KOVRA_STRINGIFY(
    __GNUC_MINOR__) "." KOVRA_STRINGIFY(__GNUC_PATCHLEVEL__);
#elif defined(_MSC_VER)
constexpr const char* compilerText = "msvc-" KOVRA_STRINGIFY(_MSC_VER);
#else
constexpr const char* compilerText = "unknown-compiler";
#endif

#if defined(_WIN32)
// _WIN32 is defined for 64-bit Windows targets as well.
constexpr const char* osText = "windows";
#elif defined(__linux__)
constexpr const char* osText = "linux";
#elif defined(__APPLE__)
constexpr const char* osText = "darwin";
#elif defined(__EMSCRIPTEN__)
constexpr const char* osText = "emscripten";  // a browser, whatever system it runs on
#else
constexpr const char* osText = "unknown";
#endif

#if defined(__x86_64__) || defined(_M_X64)
constexpr const char* archText = "amd64";
#elif defined(__i386__) || defined(_M_IX86)
// The target counts, not the machine: a 32-bit x86 build reports "386" even on a 64-bit processor.
constexpr const char* archText = "386";
#elif defined(__aarch64__) || defined(_M_ARM64)
constexpr const char* archText = "arm64";
#elif defined(__arm__) && defined(__ARM_PCS_VFP)
// Debian's name for 32-bit ARM that passes floats in VFP registers.
constexpr const char* archText = "armhf";
#elif defined(__wasm32__)
constexpr const char* archText = "wasm32";
#else
// 32-bit ARM without the VFP calling convention also ends up here.
constexpr const char* archText = "unknown";
#endif
}  // namespace

std::string GetKOVRAName() { return std::string("KOVRA v.") + versionText; }

std::string GetKOVRAAuthor() { return authorText; }

// The leading std::string makes each + a string append, as two plain char pointers cannot be
// added; a result looks like "KOVRA v.1.2 built with gcc-13.2.0 for linux-amd64".
std::string GetKOVRADetailedName() {
    return std::string("KOVRA v.") + versionText + " built with " + compilerText + " for " +
           osText + "-" + archText;
}

}  // namespace engine
