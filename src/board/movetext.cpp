// Move codes to long algebraic text and back.
#include <array>
#include <string>

#include "board/movecode.h"
#include "board/movetext.h"
#include "kovralog/log.h"

namespace board {

namespace {
constexpr std::string_view fileLUT = "abcdefgh";
constexpr std::string_view rankLUT = "12345678";
// Indexed by bits 12 to 14 of a move code, where 0 means no promotion; the order must match the
// numbers encodeMoveWithPromotion writes.
constexpr std::array<std::string_view, 5> promoteLUT = {"", "q", "r", "b", "n"};
constexpr std::string_view noneText = "(none)";

void logRejected(std::string_view reason, std::string_view move) {
    if (!kovralog::enableDebugLog) return;
    kovralog::DebugLog(
        std::string("cannot parse move (").append(reason).append("): '").append(move).append("'"));
}
}  // namespace

// Each square takes six bits, rank above file, with the origin above the target: 796 is 1<<9 |
// 4<<6 | 3<<3 | 4, which reads "e2e4".
std::string MoveToString(uint16_t move) {
    if (move == NaMInt) return std::string(noneText);
    std::string s;
    s.reserve(5);
    s += fileLUT[(move >> 6) & 7];
    s += rankLUT[(move >> 9) & 7];
    s += fileLUT[move & 7];
    s += rankLUT[(move >> 3) & 7];
    int promotion = (move >> 12) & 7;
    // Three bits can hold 5 to 7, which have no letter; the bound keeps them from reading past the
    // table.
    if (promotion > 0 && promotion < int(promoteLUT.size())) s += promoteLUT[promotion];
    return s;
}

namespace {
// The move the text's form gives, or NaMInt with the reason it is unreadable.
uint16_t readMove(std::string_view move, std::string_view& rejected) {
    // Leaves `rejected` empty, so StringToMove logs nothing for it.
    if (move == noneText) return NaMInt;
    if (move.size() != 4 && move.size() != 5) {
        rejected = "length";
        return NaMInt;
    }
    int fromFile = move[0] - 'a', fromRank = move[1] - '1';
    int toFile = move[2] - 'a', toRank = move[3] - '1';
    // Characters below 'a' or '1' come out negative, so an upper-case 'E' (-28) fails here too.
    for (int v : {fromFile, fromRank, toFile, toRank}) {
        if (v < 0 || v > 7) {
            rejected = "range";
            return NaMInt;
        }
    }
    if (move.size() == 4) return encodeMove(fromRank, fromFile, toRank, toFile);
    char promote = move[4];
    // White's promotions are lower case here as well, while the move walk encodes 'Q'; ApplyMove
    // finds them only if both cases give one code.
    if (promote != 'q' && promote != 'r' && promote != 'b' && promote != 'n') {
        rejected = "promotion";
        return NaMInt;
    }
    return encodeMoveWithPromotion(fromRank, fromFile, toRank, toFile, uint8_t(promote));
}
}  // namespace

uint16_t StringToMove(std::string_view move) {
    std::string_view rejected;
    const uint16_t code = readMove(move, rejected);
    if (!rejected.empty()) logRejected(rejected, move);
    return code;
}

bool IsMoveText(std::string_view text) {
    std::string_view rejected;
    return readMove(text, rejected) != NaMInt;
}

}  // namespace board
