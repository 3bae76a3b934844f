// What must hold for every board the engine accepts from outside, checked by the fuzz targets.
#pragma once

#include <string_view>

#include "board/board.h"

namespace fuzzcheck {

// Prints `what` to the error stream and aborts, so the fuzzer keeps the input.
[[noreturn]] void Fail(std::string_view what);

inline void Expect(bool holds, std::string_view what) {
    if (!holds) Fail(what);
}

// The evaluation's fast positional sum has the bits of the plain scan-order float sum.
void ExpectSameSums(const board::Board& brd);

// A board fresh from FromFEN: its hash, its empty history, a finite evaluation,
// a printout, a book answer that is a legal move, and everything that must hold
// for each of its legal successors (see CheckSuccessors).
void CheckReadBoard(const board::Board& brd);

// For every successor: the two evaluation sums alike, parent link, hash kept equal to ComputeHash,
// side to move swapped, the mover's king not left attacked, move text that round-trips, and
// ApplyMove of that text giving the same successor.
void CheckSuccessors(const board::Board& brd);

}  // namespace fuzzcheck
