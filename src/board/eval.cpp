// The static evaluation: material, pawn structure, mobility, safety, endgame king play and noise.
#include "board/eval.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include "board/attackqueries.h"
#include "board/directions.h"
#include "board/evalinternal.h"
#include "board/hashkeys.h"

namespace board {

namespace {

// Every term is a 32-bit float and is added in scan order, so that the same board always gives
// the same bits, whoever evaluates it.
constexpr float PAWN_VALUE = 100;
constexpr float BISHOP_VALUE = 300;
constexpr float ROOK_VALUE = 500;
constexpr float QUEEN_VALUE = 900;
constexpr float FLAT_KNIGHT_VALUE = 300;  // the material-only count ignores the knight's square

// Indexed by the ranks a pawn has advanced from its starting rank.
constexpr std::array<float, 6> BONUS_PAWN_ADVANCE_LUT = {0, 6, 14, 24, 36, 50};
constexpr int ADVANCE_ALL_FILES_FROM_MOVE = 20;  // before that only d- and e-pawns are pushed for
constexpr float PAWN_PROTECTED = 5;
constexpr float PAWN_DOUBLED = 10;
constexpr float PAWN_ISOLATED = 10;

constexpr float KNIGHT_LUT_BASE = 300;  // a knight with four moves
constexpr float KNIGHT_LUT_PER_MOVE = 20;
constexpr float BISHOP_PER_SQUARE = 5;
constexpr float ROOK_PER_SQUARE = 1.5f;
constexpr float ROOKS_CONNECTED = 15;
constexpr int EARLY_QUEEN_BEFORE_MOVE = 10;
constexpr float EARLY_QUEEN = 25;

constexpr float UNDEFENDED_MINOR = 7.5f;
constexpr float UNDEFENDED_ROOK = 12.5f;
constexpr float UNDEFENDED_QUEEN = 22.5f;

constexpr float IN_CHECK = 30;
constexpr float SHIELD_FULL = 50;        // missing shield pawn at the start of the game
constexpr int SHIELD_HALF_AT_MOVE = 30;  // where the penalty has faded to half
constexpr double SHIELD_STEEPNESS = -0.2;

constexpr int DEVELOPMENT_BEFORE_MOVE = 20;
constexpr float UNDEVELOPED = 15;
constexpr float BISHOP_PAIR = 25;
constexpr float CASTLED = 75;
constexpr float CASTLING_LOST = 25;
// Just above the longest distance on the board (corner to corner, sqrt 98), so that bringing the
// kings together always pays.
constexpr float LONE_KING_REACH = 9.9f;
constexpr float LONE_KING_WEIGHT = 10;
constexpr float NOISE_CENTIPAWNS = 3;

using Grid = std::array<std::array<uint8_t, 8>, 8>;

// Material-only values by grid byte: kings and empty squares count nothing.
constexpr std::array<int16_t, 256> flatMaterialLUT = [] {
    std::array<int16_t, 256> lut{};
    constexpr std::pair<char, float> values[] = {{'p', PAWN_VALUE},
                                                 {'n', FLAT_KNIGHT_VALUE},
                                                 {'b', BISHOP_VALUE},
                                                 {'r', ROOK_VALUE},
                                                 {'q', QUEEN_VALUE}};
    for (auto [letter, value] : values) {
        lut[uint8_t(letter - 'a' + 'A')] = int16_t(value);
        lut[uint8_t(letter)] = int16_t(-value);
    }
    return lut;
}();

// Filled once at start-up, read only afterwards.
std::array<std::array<float, 8>, 8> knightEvalLUT{};

// The noise is drawn by the search and by the command loop's printout at the same time. The whole
// state is one counter: a draw claims the next counter value with a single atomic add and mixes
// it, so concurrent draws neither tear the state nor wait for each other.
std::atomic<uint64_t> rnd{0};

// What distinguishes the two colours in the terms that mirror each other.
struct Colour {
    float sign;  // +1 for White, -1 for Black: every term is sign * (White's value)
    uint8_t pawn, rook;
    int forward;  // rank step of a pawn's advance
    int homeRank;
    int shieldRanks[2];
    SideType side;
};
constexpr Colour WHITE_COLOUR = {1, 'P', 'R', 1, 0, {1, 2}, WHITE};
constexpr Colour BLACK_COLOUR = {-1, 'p', 'r', -1, 7, {5, 6}, BLACK};

bool isDefended(const Board& brd, const Colour& c, int rank, int file) {
    return c.side == WHITE ? IsWhiteDefended(brd, rank, file) : IsBlackDefended(brd, rank, file);
}

// A pawn standing on its own back rank or on the promotion rank can only come from a FEN; the
// clamp scores it like the nearest pawn the table knows instead of reading past the table.
float pawnAdvanceBonus(int advanced) {
    return BONUS_PAWN_ADVANCE_LUT[std::clamp(advanced, 0, int(BONUS_PAWN_ADVANCE_LUT.size()) - 1)];
}

void scorePawn(const Grid& g, const Colour& c, int rank, int file, bool advanceAnyFile,
               float& val) {
    // 1. Advance: from the pawn's starting rank (rank index 1 for White, 6 for Black).
    if (advanceAnyFile || file == 3 || file == 4) {
        int advanced = c.side == WHITE ? rank - 1 : 6 - rank;
        val += c.sign * pawnAdvanceBonus(advanced);
    }
    // 2. Protection by own pawns diagonally behind.
    const int behind = rank - c.forward;
    if (isInRange(behind, file - 1) && g[behind][file - 1] == c.pawn)
        val += c.sign * PAWN_PROTECTED;
    if (isInRange(behind, file + 1) && g[behind][file + 1] == c.pawn)
        val += c.sign * PAWN_PROTECTED;
    // 3. Doubled: only the front pawn of a file looks behind itself, so each extra pawn pays once.
    for (int r = behind; r >= 1 && r <= 6; r -= c.forward) {
        if (g[r][file] == c.pawn) {
            val -= c.sign * PAWN_DOUBLED;
            break;
        }
    }
    // 4. Isolated: no own pawn anywhere on a neighbouring file.
    bool peer_found = false;
    for (int nf : {file - 1, file + 1}) {
        if (nf < 0 || nf > 7) continue;
        for (int r = 1; r <= 6 && !peer_found; ++r) peer_found = g[r][nf] == c.pawn;
    }
    if (!peer_found) val -= c.sign * PAWN_ISOLATED;
}

void scoreBishopMobility(const Grid& g, const Colour& c, int rank, int file, float& val) {
    for (size_t d = 0; d < drDiag.size(); ++d) {
        for (int r = rank + drDiag[d], f = file + dfDiag[d]; isInRange(r, f) && g[r][f] == 0;
             r += drDiag[d], f += dfDiag[d])
            val += c.sign * BISHOP_PER_SQUARE;
    }
}

// Returns whether a line ended on a rook of the same colour.
bool scoreRookLines(const Grid& g, const Colour& c, int rank, int file, float& val) {
    constexpr int dr[4] = {1, -1, 0, 0};  // up the file, down, right along the rank, left
    constexpr int df[4] = {0, 0, 1, -1};
    bool connected = false;
    for (int d = 0; d < 4; ++d) {
        for (int r = rank + dr[d], f = file + df[d]; isInRange(r, f); r += dr[d], f += df[d]) {
            if (g[r][f] == 0) {
                val += c.sign * ROOK_PER_SQUARE;
                continue;
            }
            if (g[r][f] == c.rook) {
                val += c.sign * ROOKS_CONNECTED;
                connected = true;
            }
            break;
        }
    }
    return connected;
}

float shieldPenalty(int moveNumber) {
    double x = (moveNumber - SHIELD_HALF_AT_MOVE) * SHIELD_STEEPNESS;
    double t = 1 - 1 / (std::exp(x) + 1);
    return float(t) * SHIELD_FULL;
}

void scoreKing(const Board& brd, const Colour& c, int rank, int file, float& val) {
    const auto& g = brd.grid;
    // 1. In check: the four check kinds are the last four move kinds.
    if (brd.toMove == c.side && brd.lastMoveKind >= MOVETYPE_CHECK &&
        brd.lastMoveKind <= MOVETYPE_CHECK_WITH_PROMOTION_AND_CAPTURE)
        val -= c.sign * IN_CHECK;
    // 2. Pawn shield of a king that has left the centre files on its first two ranks.
    if (std::abs(rank - c.homeRank) > 1 || file == 3 || file == 4) return;
    float shield = -1;  // computed once, and only when a file is uncovered
    for (int f = std::max(file - 1, 0); f <= std::min(file + 1, 7); ++f) {
        if (g[c.shieldRanks[0]][f] == c.pawn || g[c.shieldRanks[1]][f] == c.pawn) continue;
        if (shield < 0) shield = shieldPenalty(brd.moveNumber);
        val -= c.sign * shield;
    }
}

// The running totals of the piece scan.
struct Tally {
    float val = 0;
    float wmatval = 0;
    float bmatval = 0;
    int whiteCount = 0;
    int blackCount = 0;
    int whiteBishopCount = 0;
    int blackBishopCount = 0;
};

void scorePiece(const Board& brd, int rank, int file, Tally& t) {
    const uint8_t piece = brd.grid[rank][file];
    const bool white = piece >= 'A' && piece <= 'Z';
    const Colour& c = white ? WHITE_COLOUR : BLACK_COLOUR;
    float& matval = white ? t.wmatval : t.bmatval;
    int& count = white ? t.whiteCount : t.blackCount;
    switch (piece | 0x20) {  // lower case: the kind of piece, whatever its colour
        case 'p':
            matval += c.sign * PAWN_VALUE;
            ++count;
            scorePawn(brd.grid, c, rank, file, brd.moveNumber >= ADVANCE_ALL_FILES_FROM_MOVE,
                      t.val);
            break;
        case 'n':
            matval += c.sign * knightEvalLUT[rank][file];
            ++count;
            if (!isDefended(brd, c, rank, file)) t.val -= c.sign * UNDEFENDED_MINOR;
            break;
        case 'b':
            matval += c.sign * BISHOP_VALUE;
            ++count;
            ++(white ? t.whiteBishopCount : t.blackBishopCount);
            scoreBishopMobility(brd.grid, c, rank, file, t.val);
            if (!isDefended(brd, c, rank, file)) t.val -= c.sign * UNDEFENDED_MINOR;
            break;
        case 'r':
            matval += c.sign * ROOK_VALUE;
            ++count;
            // A connected rook is covered by its partner, so the defence query is skipped.
            if (!scoreRookLines(brd.grid, c, rank, file, t.val) && !isDefended(brd, c, rank, file))
                t.val -= c.sign * UNDEFENDED_ROOK;
            break;
        case 'q':
            matval += c.sign * QUEEN_VALUE;
            ++count;
            if (brd.moveNumber < EARLY_QUEEN_BEFORE_MOVE && !(rank == c.homeRank && file == 3))
                t.val -= c.sign * EARLY_QUEEN;
            if (!isDefended(brd, c, rank, file)) t.val -= c.sign * UNDEFENDED_QUEEN;
            break;
        case 'k':
            scoreKing(brd, c, rank, file, t.val);
            break;
        default:
            break;
    }
}

// The high bit of byte f is set when file f of the rank holds a piece; the lowest set bit is the
// lowest file, so walking the bits keeps the file order.
uint64_t occupiedFiles(const std::array<uint8_t, 8>& row) {
    static_assert(std::endian::native == std::endian::little);
    constexpr uint64_t low7 = 0x7f7f7f7f7f7f7f7fULL;
    // One 8-byte load; memcpy rather than std::bit_cast, which the browser build's C++
    // library lacks.
    uint64_t bytes;
    std::memcpy(&bytes, row.data(), sizeof bytes);
    return (((bytes & low7) + low7) | bytes) & ~low7;
}

float drawNoise() { return (2 * rndNext() - 1) * NOISE_CENTIPAWNS; }

}  // namespace

float distance(int r1, int f1, int r2, int f2) {
    return float(std::sqrt(double((r1 - r2) * (r1 - r2) + (f1 - f2) * (f1 - f2))));
}

float rndNext() {
    // The counter advances by the golden-ratio step of splitmix64, so the draws are exactly the
    // splitmix64 sequence of the seed.
    uint64_t state = rnd.fetch_add(0x9e3779b97f4a7c15ULL, std::memory_order_relaxed);
    uint64_t z = hashkeys::splitmix64(state);
    return float(z >> 40) * 0x1.0p-24f;  // 24 bits: exact in a float and always below 1
}

void Seed() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    Seed(uint64_t(ns));
}

void Seed(uint64_t seed) { rnd.store(seed, std::memory_order_relaxed); }

void InitKnightEvalLUT() {
    constexpr int dr[8] = {-2, -1, 1, 2, 2, 1, -1, -2};
    constexpr int df[8] = {-1, -2, -2, -1, 1, 2, 2, 1};
    for (int rank = 0; rank < 8; ++rank) {
        for (int file = 0; file < 8; ++file) {
            int moves = 0;
            for (int i = 0; i < 8; ++i) moves += isInRange(rank + dr[i], file + df[i]) ? 1 : 0;
            knightEvalLUT[rank][file] = float(moves - 4) * KNIGHT_LUT_PER_MOVE + KNIGHT_LUT_BASE;
        }
    }
}

float GetMaterialOnlyEvaluation(const Board& brd) {
    // Every partial sum is a whole number far below 2^24, so summing in integers gives exactly the
    // float a running float sum would, without a branch per square.
    int sum = 0;
    for (const auto& row : brd.grid)
        for (uint8_t piece : row) sum += flatMaterialLUT[piece];
    return float(sum);
}

float GetEvaluation(const Board& brd) {
    const auto& g = brd.grid;

    // 1. The piece scan: one pass over the grid, rank by rank, visiting only occupied squares
    //    (most squares are empty, and a test per square costs more than the pieces themselves).
    Tally t;
    for (int rank = 0; rank < 8; ++rank) {
        for (uint64_t occupied = occupiedFiles(g[rank]); occupied != 0; occupied &= occupied - 1)
            scorePiece(brd, rank, std::countr_zero(occupied) >> 3, t);
    }

    // 2. Whole-board terms, in a fixed order.
    float v = t.wmatval + t.bmatval + t.val;
    if (brd.moveNumber < DEVELOPMENT_BEFORE_MOVE) {
        // Any minor piece on its back rank counts, also one that has gone back there.
        for (int file = 0; file < 8; ++file) {
            if (g[0][file] == 'N' || g[0][file] == 'B') v -= UNDEVELOPED;
            if (g[7][file] == 'n' || g[7][file] == 'b') v += UNDEVELOPED;
        }
    }
    if (t.whiteBishopCount >= 2) v += BISHOP_PAIR;
    if (t.blackBishopCount >= 2) v -= BISHOP_PAIR;
    const bool whiteCastled = brd.castlingDone & WHITE_CASTLED;
    const bool blackCastled = brd.castlingDone & BLACK_CASTLED;
    if (whiteCastled) v += CASTLED;
    if (blackCastled) v -= CASTLED;
    if (!whiteCastled && !(brd.castlingRights & (WKS | WQS))) v -= CASTLING_LOST;
    if (!blackCastled && !(brd.castlingRights & (BKS | BQS))) v += CASTLING_LOST;

    // Two bare kings are a dead draw: exactly 0, and no noise is drawn.
    if (t.whiteCount + t.blackCount == 0) return 0;

    // A lone king: the side with material drives it to the edge and brings its own king close.
    if (t.whiteCount == 0 || t.blackCount == 0) {
        auto [rw, fw] = FindKing(brd, WHITE);
        auto [rb, fb] = FindKing(brd, BLACK);
        const float closeness = LONE_KING_REACH - distance(rw, fw, rb, fb);
        if (t.whiteCount == 0)
            v = v + LONE_KING_WEIGHT * float(distanceToBorder(rw, fw)) -
                LONE_KING_WEIGHT * closeness;
        else
            v = v + LONE_KING_WEIGHT * closeness -
                LONE_KING_WEIGHT * float(distanceToBorder(rb, fb));
    }

    // 3. The noise keeps equal-looking moves from always resolving the same way.
    return v + drawNoise();
}

}  // namespace board
