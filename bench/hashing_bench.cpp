// The from-scratch hash against the key-by-key update the generator uses.
#include <benchmark/benchmark.h>

#include "board/hashing.h"
#include "board/piecesets.h"

namespace {

// Builds one fixed position by hand and times two ways to its hash: a full computation, and four
// key updates on a copy. Row 0 is White's back rank, so the rows read upwards from White's side.
board::Board middlegame() {
    board::Board b{};
    const char* rows[8] = {"R.BQ.RK.", "PP..BPPP", "..N..N..", "...PP...",
                           "...pp...", "..n..n..", "pp..bppp", "r.bq.rk."};
    for (int r = 0; r < 8; ++r)
        for (int f = 0; f < 8; ++f) b.grid[r][f] = rows[r][f] == '.' ? 0 : uint8_t(rows[r][f]);
    // Both must be -1 for no target, since 0 would name a real rank and file.
    b.enPassantTargetRank = b.enPassantTargetFile = -1;
    board::SetPiecesFromGrid(b);
    b.hash = board::ComputeHash(b);
    return b;
}

void BM_ComputeHash(benchmark::State& state) {
    board::Board b = middlegame();
    for (auto _ : state) benchmark::DoNotOptimize(board::ComputeHash(b));
}
BENCHMARK(BM_ComputeHash);

void BM_IncrementalQuietMove(benchmark::State& state) {
    board::Board b = middlegame();
    for (auto _ : state) {
        // A fresh copy makes each iteration start from the same hash; its cost is part of the
        // time.
        board::Board n = b;
        // The knight on f3 (rank 2, file 5) goes to h4 (rank 3, file 7), which is empty.
        board::RemovePieceFromHash(n, 2, 5);
        board::AddPieceToHash(n, 3, 7, 'N');
        board::UpdateEPInHash(n, -1, -1);
        board::ToggleSideInHash(n);
        benchmark::DoNotOptimize(n.hash);
    }
}
BENCHMARK(BM_IncrementalQuietMove);

}  // namespace
