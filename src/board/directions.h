// Step tables and the on-board test shared by the attack walk, the generator and the defence
// queries.
#pragma once

#include <array>
#include <cstdint>

namespace board {

// Entry i of a rank-step table and entry i of its file-step table form one
// direction. The generator visits directions in exactly these orders, so the
// order of its successor lists depends on them: do not reorder.
inline constexpr std::array<int, 4> drDiag = {-1, -1, 1, 1};
inline constexpr std::array<int, 4> dfDiag = {-1, 1, -1, 1};
inline constexpr std::array<int, 4> drStrt = {-1, 1, 0, 0};
inline constexpr std::array<int, 4> dfStrt = {0, 0, -1, 1};
inline constexpr std::array<int, 8> drLshp = {-2, -1, 1, 2, 2, 1, -1, -2};
inline constexpr std::array<int, 8> dfLshp = {-1, -2, -2, -1, 1, 2, 2, 1};
inline constexpr std::array<int, 8> drKing = {-1, -1, -1, 0, 0, 1, 1, 1};
inline constexpr std::array<int, 8> dfKing = {-1, 0, 1, -1, 1, -1, 0, 1};

// Queens and kings walk the straight directions first, then the diagonal ones.
inline constexpr std::array<int, 8> drList = {-1, 1, 0, 0, -1, -1, 1, 1};
inline constexpr std::array<int, 8> dfList = {0, 0, -1, 1, -1, 1, -1, 1};

// Callers pass a coordinate plus at most two either way (-2..9): a negative
// value or one of 8 and above has a bit outside 0..7 set.
constexpr bool isInRange(int rank, int file) { return ((rank | file) & ~7) == 0; }

static_assert(isInRange(0, 0) && isInRange(7, 7) && !isInRange(-1, 3) && !isInRange(3, 8));
static_assert(!isInRange(-2, 9) && !isInRange(9, 0));

// Square number of a coordinate pair: rank * 8 + file.
constexpr int squareOf(int rank, int file) { return rank * 8 + file; }

// Per square and direction, how many steps stay on the board: the walks then
// need no range test per step. Indexed [square][direction of drList/dfList].
struct RayLengths {
    std::array<std::array<uint8_t, 8>, 64> steps{};
};
constexpr RayLengths makeRayLengths() {
    RayLengths t;
    for (int sq = 0; sq < 64; ++sq)
        for (int d = 0; d < 8; ++d) {
            int r = sq / 8 + drList[d], f = sq % 8 + dfList[d], n = 0;
            while (isInRange(r, f)) {
                ++n;
                r += drList[d];
                f += dfList[d];
            }
            t.steps[sq][d] = uint8_t(n);
        }
    return t;
}
inline constexpr RayLengths rayLengths = makeRayLengths();
// Square-number step of each direction of drList/dfList.
inline constexpr std::array<int, 8> deltaList = {-8, 8, -1, 1, -9, -7, 7, 9};

// Per square, the squares a knight (or king) reaches, in table order.
struct JumpTargets {
    std::array<std::array<uint8_t, 8>, 64> squares{};
    std::array<uint8_t, 64> count{};
};
constexpr JumpTargets makeJumpTargets(const std::array<int, 8>& dr, const std::array<int, 8>& df) {
    JumpTargets t;
    for (int sq = 0; sq < 64; ++sq)
        for (int i = 0; i < 8; ++i) {
            int r = sq / 8 + dr[i], f = sq % 8 + df[i];
            if (isInRange(r, f)) t.squares[sq][t.count[sq]++] = uint8_t(squareOf(r, f));
        }
    return t;
}
inline constexpr JumpTargets knightTargets = makeJumpTargets(drLshp, dfLshp);
inline constexpr JumpTargets kingTargets = makeJumpTargets(drKing, dfKing);

// The direction (index into drList/dfList) in which `to` lies from `from` on a
// straight or diagonal line, or -1 when it lies on none.
struct LineDirections {
    std::array<std::array<int8_t, 64>, 64> dir{};
};
constexpr LineDirections makeLineDirections() {
    LineDirections t;
    for (auto& row : t.dir)
        for (auto& d : row) d = -1;
    for (int from = 0; from < 64; ++from)
        for (int d = 0; d < 8; ++d)
            for (int n = 1, to = from; n <= rayLengths.steps[from][d]; ++n) {
                to += deltaList[d];
                t.dir[from][to] = int8_t(d);
            }
    return t;
}
inline constexpr LineDirections lineDirections = makeLineDirections();

static_assert(lineDirections.dir[0][63] == 7 && lineDirections.dir[63][0] == 4);
static_assert(lineDirections.dir[7][8] == -1 && lineDirections.dir[4][60] == 1);
static_assert(rayLengths.steps[0][1] == 7 && rayLengths.steps[0][0] == 0);
static_assert(knightTargets.count[0] == 2 && knightTargets.count[27] == 8);
static_assert(kingTargets.count[63] == 3);

}  // namespace board
