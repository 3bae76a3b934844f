// The static evaluation: centipawns from White's point of view.
#pragma once

#include <cstdint>

#include "board/board.h"

namespace board {

void Seed();               // at start-up: noise seeded from the wall clock
void Seed(uint64_t seed);  // a fixed noise sequence, for tests and benchmarks

float GetEvaluation(const Board& brd);              // full evaluation, with noise in [-3, 3)
float GetMaterialOnlyEvaluation(const Board& brd);  // material only, no noise

// The full evaluation in two steps, for a caller that keeps the first: the value before the
// noise, and whether noise is drawn for it (two bare kings are exactly 0 and draw none).
// GetEvaluation(b) is AddNoise(GetNoiselessEvaluation(b)), bit for bit and draw for draw.
// It reads the position the hash stands for, the move number, whether the last move gave check
// and who has castled, nothing else: the search's cache of evaluations is keyed by these.
struct NoiselessEvaluation {
    float value;
    bool drawsNoise;
};
NoiselessEvaluation GetNoiselessEvaluation(const Board& brd);
float AddNoise(NoiselessEvaluation e);

}  // namespace board
