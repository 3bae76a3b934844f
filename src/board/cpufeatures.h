// What the processor offers beyond the x86-64 base, asked once at start-up, and the two builds
// of a bit-counting function that the answer picks between.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

namespace board::cpufeatures {

// Whether the processor has the popcount instruction (CPUID leaf 1, ECX bit 23).
inline bool processorHasPopcnt() {
#if defined(__x86_64__) && defined(__GNUC__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_POPCNT) != 0;
#else
    return false;
#endif
}

// Set while the program starts, before main. Code that runs earlier still sees false and takes
// the baseline build, which computes the same integers.
inline const bool hasPopcnt = processorHasPopcnt();

}  // namespace board::cpufeatures

// WITH_POPCNT_BUILD(result, name, (parameters), (arguments)) heads the definition of a function
// that counts bits in its inner loops: it gets a second build for processors with the popcount
// instruction (every x86-64 processor since about 2008). `flatten` pulls the helpers it calls into
// each build, so that they are built for the instruction too. All builds compute the same
// integers from the same source, so results do not depend on which one runs.
//
// Where GCC can pick the build when the program loads (x86-64 ELF: Linux), its target clones do
// it, and there is a third build for x86-64-v3 processors (about 2015 on): their bit-manipulation
// instructions (clear lowest bit, and-not, trailing zeros) take a twentieth off the instructions
// of perft's move counting; the evaluation gains nothing from them, nor loses. Floats keep their
// bits in every build, since no build fuses a multiply and an add. Windows executables have no
// load-time pick: there the function is built twice under two names and the name it was given calls
// the one that `hasPopcnt` chose. Not under ThreadSanitizer: the load-time pick runs before its
// run-time is up.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__POPCNT__) && \
    !defined(__SANITIZE_THREAD__)
#if defined(__ELF__)
#define WITH_POPCNT_BUILD(result, name, parameters, arguments)                     \
    __attribute__((target_clones("arch=x86-64-v3", "popcnt", "default"), flatten)) \
    result name parameters
#else
#define WITH_POPCNT_BUILD(result, name, parameters, arguments)                         \
    static inline __attribute__((always_inline)) result name##Body parameters;         \
    __attribute__((target("popcnt"), flatten)) static result name##Popcnt parameters { \
        return name##Body arguments;                                                   \
    }                                                                                  \
    __attribute__((flatten)) static result name##Baseline parameters {                 \
        return name##Body arguments;                                                   \
    }                                                                                  \
    result name parameters {                                                           \
        return ::board::cpufeatures::hasPopcnt ? name##Popcnt arguments                \
                                               : name##Baseline arguments;             \
    }                                                                                  \
    static inline result name##Body parameters
#endif
#else
// One build, still flattened: without the inlining, a build for a newer processor (-march)
// searched 7 % slower than the generic one.
#define WITH_POPCNT_BUILD(result, name, parameters, arguments) \
    __attribute__((flatten)) result name parameters
#endif
