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

// The directions of drList/dfList by name, in that order: South is towards rank 0 (White's home),
// West towards the a-file. The four straight ones come first, so a rook's are those below
// FIRST_DIAGONAL and a bishop's those from it.
enum Direction : int8_t {
    NO_DIRECTION = -1,
    SOUTH,
    NORTH,
    WEST,
    EAST,
    SOUTH_WEST,
    SOUTH_EAST,
    NORTH_WEST,
    NORTH_EAST,
    DIRECTION_COUNT
};
inline constexpr Direction FIRST_DIAGONAL = SOUTH_WEST;
constexpr bool isStraight(Direction d) { return d >= SOUTH && d < FIRST_DIAGONAL; }
constexpr bool isDiagonal(Direction d) { return d >= FIRST_DIAGONAL && d < DIRECTION_COUNT; }
static_assert(drList[NORTH] == 1 && dfList[WEST] == -1 && drList[SOUTH_EAST] == -1 &&
              dfList[SOUTH_EAST] == 1 && drList[NORTH_WEST] == 1 && dfList[NORTH_WEST] == -1);
static_assert(isStraight(EAST) && !isStraight(SOUTH_WEST) && isDiagonal(NORTH_EAST) &&
              !isDiagonal(NO_DIRECTION) && !isStraight(NO_DIRECTION));

// Callers pass a coordinate plus at most two either way (-2..9): a negative
// value or one of 8 and above has a bit outside 0..7 set.
constexpr bool isInRange(int rank, int file) { return ((rank | file) & ~7) == 0; }

static_assert(isInRange(0, 0) && isInRange(7, 7) && !isInRange(-1, 3) && !isInRange(3, 8));
static_assert(!isInRange(-2, 9) && !isInRange(9, 0));

// Square number of a coordinate pair: rank * 8 + file.
constexpr int squareOf(int rank, int file) { return rank * 8 + file; }

// Per square and direction, how many steps stay on the board: the walks then
// need no range test per step. Indexed [square][Direction].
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
// Square-number step of each Direction.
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

// The direction in which `to` lies from `from` on a straight or diagonal line, or NO_DIRECTION
// when it lies on none.
struct LineDirections {
    std::array<std::array<Direction, 64>, 64> dir{};
};
constexpr LineDirections makeLineDirections() {
    LineDirections t;
    for (auto& row : t.dir)
        for (auto& d : row) d = NO_DIRECTION;
    for (int from = 0; from < 64; ++from)
        for (int d = SOUTH; d < DIRECTION_COUNT; ++d)
            for (int n = 1, to = from; n <= rayLengths.steps[from][d]; ++n) {
                to += deltaList[d];
                t.dir[from][to] = Direction(d);
            }
    return t;
}
inline constexpr LineDirections lineDirections = makeLineDirections();

static_assert(lineDirections.dir[0][63] == NORTH_EAST && lineDirections.dir[63][0] == SOUTH_WEST);
static_assert(lineDirections.dir[7][8] == NO_DIRECTION && lineDirections.dir[4][60] == NORTH);
static_assert(rayLengths.steps[0][NORTH] == 7 && rayLengths.steps[0][SOUTH] == 0);
static_assert(knightTargets.count[0] == 2 && knightTargets.count[27] == 8);
static_assert(kingTargets.count[63] == 3);

}  // namespace board
