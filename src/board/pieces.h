// The grid's piece letters: their kinds, their colours and the case bit between them.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"

namespace board {

// A Black letter is the White one with the case bit set (lower case). The letters go up to 'r'
// (0x72), so a piece byte above 0x5f is lower case, and Black's.
inline constexpr uint8_t CASE_BIT = 0x20;
inline constexpr uint8_t LAST_UPPER_CASE = 0x5f;
constexpr uint8_t upperCase(uint8_t letter) { return uint8_t(letter & ~CASE_BIT); }
constexpr bool isBlackLetter(uint8_t letter) { return letter > LAST_UPPER_CASE; }
constexpr uint8_t letterOf(SideType side, char whiteLetter) {
    return uint8_t(side == WHITE ? whiteLetter : whiteLetter | CASE_BIT);
}
constexpr SideType opposite(SideType side) { return SideType(side ^ 1); }

// The White letters of the kinds, in kind order.
inline constexpr char kindLetters[KIND_COUNT + 1] = "PNBRQK";

// Piece kinds by grid byte, either colour; NO_KIND for the empty square.
inline constexpr std::array<Kind, 256> kindOf = [] {
    std::array<Kind, 256> k{};
    for (auto& v : k) v = NO_KIND;
    for (int i = 0; i < KIND_COUNT; ++i) {
        k[uint8_t(kindLetters[i])] = Kind(i);
        k[letterOf(BLACK, kindLetters[i])] = Kind(i);
    }
    return k;
}();

static_assert(letterOf(BLACK, 'P') == 'p' && upperCase('q') == 'Q' && upperCase('Q') == 'Q');
static_assert(isBlackLetter('p') && isBlackLetter('b') && !isBlackLetter('R') && !isBlackLetter(0));
static_assert(kindOf['n'] == KNIGHT && kindOf['K'] == KING && kindOf[0] == NO_KIND);

}  // namespace board
