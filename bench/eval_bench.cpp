// The evaluation over the benchmark positions: one call per iteration, cycling through them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "board/eval.h"
#include "fixtures/boards.h"
#include "fixtures/epd.h"

namespace {

// Times one evaluator per benchmark over boards built before the timed loop, so reading the file
// and parsing FENs stay out of the measurement. Both registered benchmarks run the same template
// with the evaluator as a compile-time argument, so their loops differ only in the function
// called.
std::vector<board::Board> benchPositions() {
    std::vector<board::Board> boards;
    for (const std::string& fen : fixtures::ReadEpdFens(KOVRA_BENCH_DATA_DIR "/bench.epd"))
        boards.push_back(fixtures::ReadFEN(fen));
    return boards;
}

template <float (*evaluate)(const board::Board&)>
void evaluateBenchPositions(benchmark::State& state) {
    board::Seed(1);
    const std::vector<board::Board> boards = benchPositions();
    // Without this return the loop would read boards[0] of an empty vector.
    if (boards.empty()) {
        state.SkipWithError("no benchmark positions");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluate(boards[i]));
        // Wraps by comparison, which spares the timed loop a division: with 3 boards, i runs 0, 1,
        // 2, 0.
        if (++i == boards.size()) i = 0;
    }
    state.counters["positions"] = double(boards.size());
}

void BM_GetEvaluation(benchmark::State& state) {
    evaluateBenchPositions<board::GetEvaluation>(state);
}
BENCHMARK(BM_GetEvaluation);

void BM_GetMaterialOnlyEvaluation(benchmark::State& state) {
    evaluateBenchPositions<board::GetMaterialOnlyEvaluation>(state);
}
BENCHMARK(BM_GetMaterialOnlyEvaluation);

}  // namespace
