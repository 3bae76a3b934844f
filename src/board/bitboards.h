// Square sets as 64-bit words (bit n is square n): the ray, jump and pawn tables that attacks,
// pins and move counts are computed from.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "board/cpufeatures.h"
#include "board/directions.h"

namespace board::bitboards {

constexpr uint64_t bit(int sq) { return uint64_t(1) << sq; }
constexpr uint64_t FILE_A = 0x0101010101010101ULL;
constexpr uint64_t FILE_H = FILE_A << 7;

// The number of squares in a set. The release build targets every x86-64, whose
// base instruction set has no popcount: the library call that std::popcount
// becomes there costs more than these few operations. GCC knows them for a bit
// count and emits the instruction in a function built for it (WITH_POPCNT_BUILD).
// WebAssembly has the instruction in its base set.
constexpr int popCount(uint64_t x) {
#if defined(__POPCNT__) || defined(__wasm__)
    return std::popcount(x);
#else
    x -= (x >> 1) & 0x5555555555555555ULL;
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return int((x * 0x0101010101010101ULL) >> 56);
#endif
}
static_assert(popCount(0) == 0 && popCount(~uint64_t(0)) == 64 && popCount(0x8001) == 2);

// The squares the knights on `knights` reach: one or two files aside, then two or one ranks up
// or down, with no wrap around the board's edges.
constexpr uint64_t knightReach(uint64_t knights) {
    const uint64_t oneAside = ((knights >> 1) & ~FILE_H) | ((knights << 1) & ~FILE_A);
    const uint64_t twoAside =
        ((knights >> 2) & ~(FILE_H | FILE_H >> 1)) | ((knights << 2) & ~(FILE_A | FILE_A << 1));
    return (oneAside << 16) | (oneAside >> 16) | (twoAside << 8) | (twoAside >> 8);
}

// The squares the pawns of `side` (0 White, moving up) on `pawns` attack.
constexpr uint64_t pawnReach(uint64_t pawns, int side) {
    return side == 0 ? ((pawns & ~FILE_A) << 7) | ((pawns & ~FILE_H) << 9)
                     : ((pawns & ~FILE_A) >> 9) | ((pawns & ~FILE_H) >> 7);
}

// Per Direction and square, the squares from there to the edge.
struct RayMasks {
    std::array<std::array<uint64_t, 64>, 8> ray{};
};
constexpr RayMasks makeRayMasks() {
    RayMasks t;
    for (int d = SOUTH; d < DIRECTION_COUNT; ++d)
        for (int sq = 0; sq < 64; ++sq)
            for (int n = 1, s = sq; n <= rayLengths.steps[sq][d]; ++n) {
                s += deltaList[d];
                t.ray[d][sq] |= bit(s);
            }
    return t;
}
inline constexpr RayMasks rayMasks = makeRayMasks();

// Per square, the squares a knight or a king reaches, and those a pawn of each
// side attacks (none from the last rank, where no pawn stands).
struct JumpMasks {
    std::array<uint64_t, 64> knight{}, king{};
    std::array<std::array<uint64_t, 64>, 2> pawn{};  // [side][square]
};
constexpr JumpMasks makeJumpMasks() {
    JumpMasks t;
    for (int sq = 0; sq < 64; ++sq) {
        for (int i = 0; i < knightTargets.count[sq]; ++i)
            t.knight[sq] |= bit(knightTargets.squares[sq][i]);
        for (int i = 0; i < kingTargets.count[sq]; ++i)
            t.king[sq] |= bit(kingTargets.squares[sq][i]);
        const int rank = sq / 8, file = sq % 8;
        for (int side = 0; side < 2; ++side) {
            const int ahead = rank + (side == 0 ? 1 : -1);
            for (int df : {-1, 1})
                if (isInRange(ahead, file + df))
                    t.pawn[side][sq] |= bit(squareOf(ahead, file + df));
        }
    }
    return t;
}
inline constexpr JumpMasks jumpMasks = makeJumpMasks();

// Whole lines at once, by table: a line's six inner squares (its ends stop nothing beyond them)
// are gathered into six bits, and a table gives the squares a slider reaches from there. Rays end
// on the first piece: a slider reaches every square up to and including the first piece each way.
namespace lines {

// Per inner occupancy (files b-g as bits 0-5) and file of the slider, the files it reaches on
// its rank, up to and including the first piece each way.
constexpr std::array<std::array<uint8_t, 8>, 64> makeRankReach() {
    std::array<std::array<uint8_t, 8>, 64> t{};
    for (int inner = 0; inner < 64; ++inner) {
        const int occupied = inner << 1;
        for (int file = 0; file < 8; ++file) {
            int reach = 0;
            for (int f = file + 1; f < 8; ++f) {
                reach |= 1 << f;
                if ((occupied >> f) & 1) break;
            }
            for (int f = file - 1; f >= 0; --f) {
                reach |= 1 << f;
                if ((occupied >> f) & 1) break;
            }
            t[inner][file] = uint8_t(reach);
        }
    }
    return t;
}
inline constexpr auto rankReach = makeRankReach();

// The same reach repeated on every rank, to be cut down to a diagonal or the rank by its mask;
// and the reach up and down the a-file by rank, with inner ranks 2-7 as bits 0-5.
struct ReachTables {
    std::array<std::array<uint64_t, 64>, 8> onEveryRank{};  // [file][inner]
    std::array<std::array<uint64_t, 64>, 8> onFileA{};      // [rank][inner]
};
constexpr ReachTables makeReachTables() {
    ReachTables t;
    for (int inner = 0; inner < 64; ++inner)
        for (int i = 0; i < 8; ++i) {
            t.onEveryRank[i][inner] = rankReach[inner][i] * 0x0101010101010101ULL;
            for (int r = 0; r < 8; ++r)
                if ((rankReach[inner][i] >> r) & 1) t.onFileA[i][inner] |= bit(8 * r);
        }
    return t;
}
inline constexpr ReachTables reach = makeReachTables();

// Per square, its rank, file, diagonal (a1-h8 way) and anti-diagonal (a8-h1 way) without the
// square.
struct LineMasks {
    std::array<uint64_t, 64> rank{}, file{}, diagonal{}, antiDiagonal{};
};
constexpr LineMasks makeLineMasks() {
    LineMasks t;
    for (int sq = 0; sq < 64; ++sq) {
        t.rank[sq] = rayMasks.ray[WEST][sq] | rayMasks.ray[EAST][sq];
        t.file[sq] = rayMasks.ray[SOUTH][sq] | rayMasks.ray[NORTH][sq];
        t.diagonal[sq] = rayMasks.ray[SOUTH_WEST][sq] | rayMasks.ray[NORTH_EAST][sq];
        t.antiDiagonal[sq] = rayMasks.ray[SOUTH_EAST][sq] | rayMasks.ray[NORTH_WEST][sq];
    }
    return t;
}
inline constexpr LineMasks masks = makeLineMasks();

constexpr uint64_t FILE_B = FILE_A << 1;

// A line with at most one square per file: multiplying by the b-file copies each square's bit
// to the top rank at its file plus one, without carries (no two squares share a file), so the
// top six bits are the inner files b-g.
inline uint64_t alongFiles(int sq, uint64_t line, uint64_t occupied) {
    const uint64_t inner = ((line & occupied) * FILE_B) >> 58;
    return line & reach.onEveryRank[sq & 7][inner];
}

// The file, turned onto the top rank: the a-file's square on rank r times the c7-h2 diagonal
// lands on bit 57 + r for the inner ranks; every other product falls below bit 58 or above 63.
inline uint64_t fileAttacks(int sq, uint64_t occupied) {
    const uint64_t onA = (occupied >> (sq & 7)) & FILE_A;
    const uint64_t inner = (onA * 0x0004081020408000ULL) >> 58;
    return reach.onFileA[sq >> 3][inner] << (sq & 7);
}

}  // namespace lines

inline uint64_t straightAttacks(int sq, uint64_t occupied) {
    return lines::alongFiles(sq, lines::masks.rank[sq], occupied) |
           lines::fileAttacks(sq, occupied);
}
inline uint64_t diagonalAttacks(int sq, uint64_t occupied) {
    return lines::alongFiles(sq, lines::masks.diagonal[sq], occupied) |
           lines::alongFiles(sq, lines::masks.antiDiagonal[sq], occupied);
}

// The squares strictly between two squares on one line (direction `d` from
// `from` reaches `to`), plus `to` itself.
inline uint64_t lineUpTo(Direction d, int from, int to) {
    return rayMasks.ray[d][from] ^ rayMasks.ray[d][to];
}

static_assert(rayMasks.ray[NORTH][0] == 0x0101010101010100ULL);        // a1 upwards
static_assert(rayMasks.ray[SOUTH_WEST][63] == 0x0040201008040201ULL);  // h8 down to a1
static_assert(lines::masks.antiDiagonal[7] == 0x0102040810204000ULL);  // h1 up to a8
static_assert(jumpMasks.pawn[0][8] == bit(17) && jumpMasks.pawn[1][63] == (bit(54)));

}  // namespace board::bitboards
