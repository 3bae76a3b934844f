// The perft self-test: counts per ply, with optional hash verification.
#include "board/perft.h"

#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "board/hashing.h"
#include "board/movegenerator.h"
#include "board/piecesets.h"
#include "kovralog/log.h"

namespace board {

namespace {

// The piece part of ComputeHash(child), from the parent's (itself from scratch)
// and the squares whose bytes differ between the two grids. The generator's own
// bookkeeping plays no part: a key it forgot or added twice shows as a mismatch.
uint64_t childPieceHash(const Board& parent, uint64_t parentPieceHash, const Board& child) {
    uint64_t h = parentPieceHash;
    const uint8_t* before = flatGrid(parent);
    const uint8_t* after = flatGrid(child);
    for (uint64_t diff = differingSquares(before, after); diff; diff &= diff - 1) {
        const int sq = std::countr_zero(diff);
        h ^= pieceKey(before[sq], sq) ^ pieceKey(after[sq], sq);
    }
    return h;
}

// What one walk shares: a counter per ply and a successor list per ply, reused
// by every node of that ply so that the walk allocates nothing per node. With
// verification, `pieceHashes[ply]` is the piece part of the from-scratch hash of
// the board being expanded at that ply.
struct PerftCounters {
    std::vector<uint64_t> perCount;
    std::unique_ptr<BoardList[]> lists;
    std::vector<uint64_t> pieceHashes;
};

void perftRecursion(const Board& b, int depth, int maxDepth, PerftCounters& perft, bool vh) {
    // Without verification the last ply is only counted: its boards would be
    // thrown away unread, and the walk that counts them finds the same moves.
    if (!vh && depth + 1 == maxDepth) {
        perft.perCount[size_t(depth) + 1] += uint64_t(countValidMoves(b));
        return;
    }
    // Nor are the boards of the ply before: the count needs only their pieces and rights.
    if (!vh && depth + 2 == maxDepth) {
        const TwoPlies counts = countTwoPlies(b);
        perft.perCount[size_t(depth) + 1] += counts.children;
        perft.perCount[size_t(depth) + 2] += counts.grandchildren;
        return;
    }
    BoardList& successors = perft.lists[size_t(depth)];
    GetValidMoves(b, successors);
    for (const Board& next : successors) {
        // Every board is checked against its hash from scratch: the root's by
        // ComputeHash, each successor's by the squares it changed.
        if (vh) {
            const uint64_t pieces = childPieceHash(b, perft.pieceHashes[size_t(depth)], next);
            if ((pieces ^ stateKeys(next)) != next.hash) kovralog::Panic("hash inconsistency");
            perft.pieceHashes[size_t(depth) + 1] = pieces;
        }
        if (depth + 1 < maxDepth) perftRecursion(next, depth + 1, maxDepth, perft, vh);
    }
    perft.perCount[size_t(depth) + 1] += uint64_t(successors.size());
}

}  // namespace

std::vector<uint64_t> perft(const Board& b, int maxDepth, bool vh) {
    PerftCounters counters;
    counters.perCount.assign(size_t(maxDepth) + 1, 0);
    counters.perCount[0] = 1;
    // One list per ply, made once: 66 KB each, left uninitialised. A walk writes only the
    // first few boards of each, and memory never written is never paged in: zeroing the lists
    // took longer than a shallow perft.
    counters.lists = std::unique_ptr<BoardList[]>(new BoardList[size_t(maxDepth)]);
    counters.pieceHashes.assign(size_t(maxDepth) + 1, 0);
    counters.pieceHashes[0] = ComputeHash(b) ^ stateKeys(b);
    if (maxDepth >= 1) perftRecursion(b, 0, maxDepth, counters, vh);
    return counters.perCount;
}

}  // namespace board
