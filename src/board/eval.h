// The static evaluation: centipawns from White's point of view.
#pragma once

#include <cstdint>

#include "board/board.h"

namespace board {

void Seed();               // at start-up: noise seeded from the wall clock
void Seed(uint64_t seed);  // a fixed noise sequence, for tests and benchmarks

float GetEvaluation(const Board& brd);              // full evaluation, with noise in [-3, 3)
float GetMaterialOnlyEvaluation(const Board& brd);  // material only, no noise

}  // namespace board
