// Move codes, shared inside the board folder: the text reader and the generator both code moves.
#pragma once

#include <cstdint>

namespace board {

constexpr uint16_t encodeMove(int fromRank, int fromFile, int toRank, int toFile) {
    return uint16_t(fromRank * 512 + fromFile * 64 + toRank * 8 + toFile);
}

constexpr int promoteValue(uint8_t promote) {
    switch (promote) {
        case 'q':
        case 'Q':
            return 1;
        case 'r':
        case 'R':
            return 2;
        case 'b':
        case 'B':
            return 3;
        case 'n':
        case 'N':
            return 4;
        default:
            return 0;
    }
}

constexpr uint16_t encodeMoveWithPromotion(int fromRank, int fromFile, int toRank, int toFile,
                                           uint8_t promote) {
    return uint16_t(encodeMove(fromRank, fromFile, toRank, toFile) + promoteValue(promote) * 4096);
}

static_assert(encodeMove(1, 4, 3, 4) == 0x31C);                     // e2e4
static_assert(encodeMove(0, 4, 0, 6) == 0x106);                     // e1g1
static_assert(encodeMove(7, 4, 7, 2) == 0xF3A);                     // e8c8
static_assert(encodeMoveWithPromotion(1, 1, 0, 0, 'n') == 0x4240);  // b2a1n

}  // namespace board
