// The attack walk on a flat grid, inlined into the generator and wrapped by IsAttacked.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "board/board.h"
#include "board/directions.h"

namespace board {

static_assert(sizeof(Board::grid) == 64, "the grid must be 64 contiguous bytes");
static_assert(std::endian::native == std::endian::little, "word scans assume little endian");

// The grid as 64 bytes, square number = rank * 8 + file. Reading an object's
// bytes through an unsigned char pointer is always allowed.
inline const uint8_t* flatGrid(const Board& brd) {
    return reinterpret_cast<const uint8_t*>(brd.grid.data());
}
inline uint8_t* flatGrid(Board& brd) { return reinterpret_cast<uint8_t*>(brd.grid.data()); }

// Lower-case letters are the upper-case ones plus 32: the foes of White are
// Black's letters, and the other way round.
constexpr uint8_t foeLetter(SideType side, char whiteLetter) {
    return uint8_t(side == WHITE ? whiteLetter + 32 : whiteLetter);
}

// Whether a piece of the side opposite to `side` attacks square `sq`. Returns at
// the first attacker; the cheap single-square tests come before the ray walks.
inline bool isAttackedAt(const uint8_t* g, SideType side, int sq) {
    const uint8_t foePawn = foeLetter(side, 'P'), foeKnight = foeLetter(side, 'N');
    const uint8_t foeBishop = foeLetter(side, 'B'), foeRook = foeLetter(side, 'R');
    const uint8_t foeQueen = foeLetter(side, 'Q'), foeKing = foeLetter(side, 'K');
    const int rank = sq >> 3, file = sq & 7;

    // 1. Pawns attack from the rank in front of the square, seen from `side`.
    if (side == WHITE) {
        if (rank < 7) {
            if (file > 0 && g[sq + 7] == foePawn) return true;
            if (file < 7 && g[sq + 9] == foePawn) return true;
        }
    } else if (rank > 0) {
        if (file > 0 && g[sq - 9] == foePawn) return true;
        if (file < 7 && g[sq - 7] == foePawn) return true;
    }

    // 2. Knight jumps and king steps.
    const auto& kn = knightTargets.squares[sq];
    for (int i = 0, n = knightTargets.count[sq]; i < n; ++i)
        if (g[kn[i]] == foeKnight) return true;
    const auto& kg = kingTargets.squares[sq];
    for (int i = 0, n = kingTargets.count[sq]; i < n; ++i)
        if (g[kg[i]] == foeKing) return true;

    // 3. Rays: the first piece met decides; any piece of either colour blocks.
    const auto& steps = rayLengths.steps[sq];
    for (int d = SOUTH; d < FIRST_DIAGONAL; ++d) {
        for (int s = sq, n = steps[d]; n > 0; --n) {
            s += deltaList[d];
            if (uint8_t p = g[s]) {
                if (p == foeRook || p == foeQueen) return true;
                break;
            }
        }
    }
    for (int d = FIRST_DIAGONAL; d < DIRECTION_COUNT; ++d) {
        for (int s = sq, n = steps[d]; n > 0; --n) {
            s += deltaList[d];
            if (uint8_t p = g[s]) {
                if (p == foeBishop || p == foeQueen) return true;
                break;
            }
        }
    }
    return false;
}

// The first square holding `letter`, ranks from 0 up (`upward`) or from 7 down,
// files from 0 up within a rank; -1 when there is none. Scans a rank per word.
inline int findLetter(const uint8_t* g, uint8_t letter, bool upward) {
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    const uint64_t pattern = ones * letter;
    for (int i = 0; i < 8; ++i) {
        const int rank = upward ? i : 7 - i;
        uint64_t word;
        std::memcpy(&word, g + rank * 8, 8);
        const uint64_t x = word ^ pattern;
        // The lowest flagged byte is exactly the first zero byte of x.
        const uint64_t zero = (x - ones) & ~x & highs;
        if (zero) return rank * 8 + std::countr_zero(zero) / 8;
    }
    return -1;
}

}  // namespace board
