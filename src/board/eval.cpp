// The static evaluation: material, pawn structure, mobility, safety, endgame king play and noise.
#include "board/eval.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <utility>

#include "board/attacks.h"
#include "board/bitboards.h"
#include "board/directions.h"
#include "board/evalinternal.h"
#include "board/evalsums.h"
#include "board/hashkeys.h"
#include "board/pieces.h"
#include "board/piecesets.h"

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
        lut[upperCase(uint8_t(letter))] = int16_t(value);
        lut[uint8_t(letter)] = int16_t(-value);
    }
    return lut;
}();

// A knight's material value by square: more squares to jump to, more value (260 in a corner,
// 380 in the centre). Whole numbers, summed as integers with the rest of the material.
constexpr std::array<int, 64> knightEvalLUT = [] {
    std::array<int, 64> lut{};
    for (int sq = 0; sq < 64; ++sq)
        lut[sq] = int(float(knightTargets.count[sq] - 4) * KNIGHT_LUT_PER_MOVE + KNIGHT_LUT_BASE);
    return lut;
}();
static_assert(knightEvalLUT[0] == 260 && knightEvalLUT[27] == 380 && knightEvalLUT[1] == 280);

// The noise is drawn by the search and by the command loop's printout at the same time. The whole
// state is one counter: a draw claims the next counter value with a single atomic add and mixes
// it, so concurrent draws neither tear the state nor wait for each other.
std::atomic<uint64_t> rnd{0};

// Files and ranks by name, for the square sets.
using bitboards::FILE_A;
using bitboards::FILE_H;
constexpr uint64_t fileMask(int file) { return FILE_A << file; }
constexpr uint64_t rankMask(int rank) { return uint64_t(0xff) << (8 * rank); }

// Indexed by the ranks a pawn has advanced from its starting rank.
constexpr std::array<int, 6> pawnAdvanceHalves = []() consteval {
    std::array<int, 6> h{};
    for (size_t i = 0; i < h.size(); ++i) h[i] = halves(BONUS_PAWN_ADVANCE_LUT[i]);
    return h;
}
();

// Per side and square, the advance bonus of a pawn there; a pawn on its back or promotion rank
// (only a FEN makes one) scores like the nearest rank the table knows.
constexpr std::array<std::array<int, 64>, 2> pawnAdvanceBySquare = [] {
    std::array<std::array<int, 64>, 2> h{};
    for (int sq = 0; sq < 64; ++sq) {
        const int rank = sq / 8;
        h[WHITE][sq] = pawnAdvanceHalves[std::clamp(rank - 1, 0, 5)];
        h[BLACK][sq] = pawnAdvanceHalves[std::clamp(6 - rank, 0, 5)];
    }
    return h;
}();

// A side's pawns that earn or pay each pawn term; a pawn protected from both sides is in both
// protected sets.
struct PawnSets {
    uint64_t protectedLeft = 0, protectedRight = 0, doubled = 0, isolated = 0;
};

// The whole board as sets of squares, and the squares each colour's pieces cover.
struct Maps {
    PieceSets sets;
    uint64_t occupied;
    uint64_t covered[2] = {};
    PawnSets pawns[2];
    uint64_t attacks[64];  // by square, for the bishops and rooks only: no initial values
};

// The squares `side` covers; the bishops' and rooks' own lines are kept for their mobility.
void cover(Maps& m, SideType side) {
    using namespace bitboards;
    const PieceSets& sets = m.sets;
    const uint64_t occupied = m.occupied;
    uint64_t covered = pawnReach(sets.of(side, PAWN), side) | knightReach(sets.of(side, KNIGHT));
    if (sets.of(side, KING) != 0) covered |= jumpMasks.king[std::countr_zero(sets.of(side, KING))];
    for (uint64_t b = sets.of(side, BISHOP); b != 0; b &= b - 1) {
        const int sq = std::countr_zero(b);
        m.attacks[sq] = diagonalAttacks(sq, occupied);
        covered |= m.attacks[sq];
    }
    for (uint64_t r = sets.of(side, ROOK); r != 0; r &= r - 1) {
        const int sq = std::countr_zero(r);
        m.attacks[sq] = straightAttacks(sq, occupied);
        covered |= m.attacks[sq];
    }
    for (uint64_t q = sets.of(side, QUEEN); q != 0; q &= q - 1) {
        const int sq = std::countr_zero(q);
        covered |= diagonalAttacks(sq, occupied) | straightAttacks(sq, occupied);
    }
    m.covered[side] = covered;
}

// Only pawns on the ranks between the back ranks make another pawn doubled or keep it from being
// isolated.
template <SideType side>
PawnSets pawnSets(uint64_t pawns) {
    const uint64_t middle = pawns & ~(rankMask(0) | rankMask(7));
    PawnSets p;
    // Protection by own pawns diagonally behind, on the lower file and on the higher one.
    p.protectedLeft = pawns & (side == WHITE ? (pawns & ~FILE_H) << 9 : (pawns & ~FILE_H) >> 7);
    p.protectedRight = pawns & (side == WHITE ? (pawns & ~FILE_A) << 7 : (pawns & ~FILE_A) >> 9);
    // Doubled: an own pawn behind on the file, so only the front pawns of a file pay.
    uint64_t ahead = side == WHITE ? middle << 8 : middle >> 8;
    ahead |= side == WHITE ? ahead << 8 : ahead >> 8;
    ahead |= side == WHITE ? ahead << 16 : ahead >> 16;
    ahead |= side == WHITE ? ahead << 32 : ahead >> 32;
    p.doubled = pawns & ahead;
    // Isolated: no own pawn anywhere on a neighbouring file.
    uint64_t files = middle;
    files |= files >> 32;
    files |= files >> 16;
    files |= files >> 8;
    files &= 0xff;
    const uint64_t neighbours = ((files << 1) | (files >> 1)) & 0xff;
    p.isolated = pawns & ~(neighbours * FILE_A);
    return p;
}

Maps buildMaps(const Board& brd) {
    Maps m;
    m.sets = pieceSets(brd);
    m.occupied = m.sets.occupied();
    cover(m, WHITE);
    cover(m, BLACK);
    m.pawns[WHITE] = pawnSets<WHITE>(m.sets.of(WHITE, PAWN));
    m.pawns[BLACK] = pawnSets<BLACK>(m.sets.of(BLACK, PAWN));
    return m;
}

// What the terms of a piece read besides its square.
struct ScanContext {
    const Board& brd;
    const Maps& maps;
    uint64_t advancingFiles;  // where pawns earn their advance bonus
    bool earlyQueen;
    bool inCheck[2];  // by side: only the side to move can be
};

// The terms of the pieces, kind by kind, in the order the scan adds them; material and counts
// are taken from the piece sets apart. `sign` turns White's value of a term into the side's.

// The pawns on `set`. Each pawn term has one value for every pawn it applies to (the advance one
// per square), so a set of pawns adds what its pawns add one by one where the sum is exact; for a
// single pawn it is that pawn's terms in order. A term that does not apply adds 0, which changes
// no sum.
template <SideType side, class Sum>
inline void pawnTerms(const ScanContext& ctx, uint64_t set, Sum& s) {
    using bitboards::popCount;
    constexpr int sign = side == WHITE ? 1 : -1;
    const PawnSets& p = ctx.maps.pawns[side];
    int advance = 0;
    for (uint64_t x = set & ctx.advancingFiles; x != 0; x &= x - 1)
        advance += pawnAdvanceBySquare[side][std::countr_zero(x)];
    s.add(sign * advance);
    s.addTimes(sign * halves(PAWN_PROTECTED),
               popCount(set & p.protectedLeft) + popCount(set & p.protectedRight));
    s.addTimes(-sign * halves(PAWN_DOUBLED), popCount(set & p.doubled));
    s.addTimes(-sign * halves(PAWN_ISOLATED), popCount(set & p.isolated));
}

template <SideType side>
inline bool defended(const ScanContext& ctx, int sq) {
    return (ctx.maps.covered[side] >> sq) & 1;
}

template <SideType side, class Sum>
inline void knightTerms(const ScanContext& ctx, int sq, Sum& s) {
    constexpr int sign = side == WHITE ? 1 : -1;
    if (!defended<side>(ctx, sq)) s.add(-sign * halves(UNDEFENDED_MINOR));
}

template <SideType side, class Sum>
inline void bishopTerms(const ScanContext& ctx, int sq, Sum& s) {
    constexpr int sign = side == WHITE ? 1 : -1;
    const int seen = bitboards::popCount(ctx.maps.attacks[sq] & ~ctx.maps.occupied);
    s.addTimes(sign * halves(BISHOP_PER_SQUARE), seen);
    if (!defended<side>(ctx, sq)) s.add(-sign * halves(UNDEFENDED_MINOR));
}

template <SideType side, class Sum>
inline void rookTerms(const ScanContext& ctx, int sq, Sum& s) {
    using namespace bitboards;
    constexpr int sign = side == WHITE ? 1 : -1;
    // Up the file, down, right along the rank, left: on each line the empty squares seen, then the
    // piece that ends it, which connects when it is a rook of the same colour. A run of equal
    // terms adds up alike however it is split, so the squares seen go in one run up to each
    // connection, and the rest after the last.
    const uint64_t lines = ctx.maps.attacks[sq], empty = ~ctx.maps.occupied;
    const uint64_t ownRooks = ctx.maps.sets.of(side, ROOK);
    uint64_t seen = lines & empty;  // not added yet
    if (lines & ownRooks) {
        uint64_t linesSoFar = 0;
        for (const Direction d : {NORTH, SOUTH, EAST, WEST}) {
            linesSoFar |= rayMasks.ray[d][sq];
            if (!(lines & rayMasks.ray[d][sq] & ownRooks)) continue;
            s.addTimes(sign * halves(ROOK_PER_SQUARE), popCount(seen & linesSoFar));
            seen &= ~linesSoFar;
            s.add(sign * halves(ROOKS_CONNECTED));
        }
    }
    s.addTimes(sign * halves(ROOK_PER_SQUARE), popCount(seen));
    // A connected rook is covered by its partner, whose line ends on it: only a rook no piece
    // covers pays.
    if (!defended<side>(ctx, sq)) s.add(-sign * halves(UNDEFENDED_ROOK));
}

template <SideType side, class Sum>
inline void queenTerms(const ScanContext& ctx, int sq, Sum& s) {
    constexpr int sign = side == WHITE ? 1 : -1;
    constexpr int home = side == WHITE ? 3 : 59;  // d1, d8
    if (ctx.earlyQueen && sq != home) s.add(-sign * halves(EARLY_QUEEN));
    if (!defended<side>(ctx, sq)) s.add(-sign * halves(UNDEFENDED_QUEEN));
}

bool inCheck(const Board& brd, SideType side) {
    // The four check kinds are the last four move kinds.
    return brd.toMove == side && brd.lastMoveKind >= MOVETYPE_CHECK &&
           brd.lastMoveKind <= MOVETYPE_CHECK_WITH_PROMOTION_AND_CAPTURE;
}

template <SideType side, class Sum>
inline void kingTerms(const ScanContext& ctx, int /*sq*/, Sum& s) {
    constexpr int sign = side == WHITE ? 1 : -1;
    if (ctx.inCheck[side]) s.add(-sign * halves(IN_CHECK));
}

// The terms of every piece of `side` on `mask`, kind by kind: a sum in this order is only right
// while it is exact.
template <SideType side, class Sum>
void sideTerms(const ScanContext& ctx, uint64_t mask, Sum& s) {
    const PieceSets& sets = ctx.maps.sets;
    pawnTerms<side>(ctx, sets.of(side, PAWN) & mask, s);
    for (uint64_t x = sets.of(side, KNIGHT) & mask; x != 0; x &= x - 1)
        knightTerms<side>(ctx, std::countr_zero(x), s);
    for (uint64_t x = sets.of(side, BISHOP) & mask; x != 0; x &= x - 1)
        bishopTerms<side>(ctx, std::countr_zero(x), s);
    for (uint64_t x = sets.of(side, ROOK) & mask; x != 0; x &= x - 1)
        rookTerms<side>(ctx, std::countr_zero(x), s);
    for (uint64_t x = sets.of(side, QUEEN) & mask; x != 0; x &= x - 1)
        queenTerms<side>(ctx, std::countr_zero(x), s);
    if (sets.of(side, KING) & mask) kingTerms<side>(ctx, 0, s);
}

// The terms of one piece by kind: the one dispatch, for the sums that go piece by piece.
template <SideType side, class Sum>
inline void kindTerms(Kind kind, const ScanContext& ctx, int sq, Sum& s) {
    switch (kind) {
        case PAWN:
            return pawnTerms<side>(ctx, bitboards::bit(sq), s);
        case KNIGHT:
            return knightTerms<side>(ctx, sq, s);
        case BISHOP:
            return bishopTerms<side>(ctx, sq, s);
        case ROOK:
            return rookTerms<side>(ctx, sq, s);
        case QUEEN:
            return queenTerms<side>(ctx, sq, s);
        case KING:
            return kingTerms<side>(ctx, sq, s);
        default:
            return;
    }
}

// The terms of the piece on `sq`, one piece at a time in scan order.
template <class Sum>
void pieceTerms(const ScanContext& ctx, int sq, Sum& s) {
    const uint8_t piece = flatGrid(ctx.brd)[sq];
    if (isBlackLetter(piece))
        kindTerms<BLACK>(kindOf[piece], ctx, sq, s);
    else
        kindTerms<WHITE>(kindOf[piece], ctx, sq, s);
}

float shieldPenaltyAt(int moveNumber) {
    double x = (moveNumber - SHIELD_HALF_AT_MOVE) * SHIELD_STEEPNESS;
    double t = 1 - 1 / (std::exp(x) + 1);
    return float(t) * SHIELD_FULL;
}

// The same, looked up for the move numbers games reach. The table is filled on first use by the
// expression itself, with the move number hidden from the compiler, so that it holds exactly
// what the library's exp gives at run time (a value folded at compile time might round apart).
float shieldPenalty(int moveNumber) {
    static const std::array<float, 512> table = [] {
        std::array<float, 512> t{};
        for (int n = 0; n < int(t.size()); ++n) {
            const volatile int opaque = n;
            t[n] = shieldPenaltyAt(opaque);
        }
        return t;
    }();
    return moveNumber < int(table.size()) ? table[moveNumber] : shieldPenaltyAt(moveNumber);
}

// How many files beside and under a king on its first two ranks, off the centre files, lack a
// shield pawn of its colour.
int uncoveredShieldFiles(const Maps& maps, SideType side, int sq) {
    const int rank = sq >> 3, file = sq & 7;
    const int homeRank = side == WHITE ? 0 : 7;
    if (std::abs(rank - homeRank) > 1 || file == 3 || file == 4) return 0;
    const uint64_t pawns = maps.sets.of(side, PAWN);
    const int first = side == WHITE ? 1 : 5;  // the shield ranks: 1 and 2, or 5 and 6
    const unsigned coveredFiles =
        unsigned((pawns >> (first * 8)) | (pawns >> (first * 8 + 8))) & 0xff;
    const unsigned around = (0x7u << file >> 1) & 0xff;
    return bitboards::popCount(around & ~coveredFiles);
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
    // By file, the knights and bishops on their own back rank.
    unsigned whiteHomeMinors = 0;
    unsigned blackHomeMinors = 0;
};

ScanContext scanContext(const Board& brd, const Maps& maps) {
    const uint64_t centreFiles = fileMask(3) | fileMask(4);
    return ScanContext{brd,
                       maps,
                       brd.moveNumber >= ADVANCE_ALL_FILES_FROM_MOVE ? ~uint64_t(0) : centreFiles,
                       brd.moveNumber < EARLY_QUEEN_BEFORE_MOVE,
                       {inCheck(brd, WHITE), inCheck(brd, BLACK)}};
}

WITH_POPCNT_BUILD(Tally, pieceScan, (const Board& brd), (brd)) {
    const Maps maps = buildMaps(brd);
    const ScanContext ctx = scanContext(brd, maps);

    // Material and counts, whole numbers: any order gives the same sums.
    Tally t;
    int material[2] = {0, 0};
    for (SideType side : {WHITE, BLACK}) {
        const PieceSets& sets = maps.sets;
        for (uint64_t k = sets.of(side, KNIGHT); k != 0; k &= k - 1)
            material[side] += knightEvalLUT[std::countr_zero(k)];
        material[side] += bitboards::popCount(sets.of(side, PAWN)) * int(PAWN_VALUE) +
                          bitboards::popCount(sets.of(side, BISHOP)) * int(BISHOP_VALUE) +
                          bitboards::popCount(sets.of(side, ROOK)) * int(ROOK_VALUE) +
                          bitboards::popCount(sets.of(side, QUEEN)) * int(QUEEN_VALUE);
    }
    t.wmatval = float(material[WHITE]);
    t.bmatval = float(-material[BLACK]);
    const auto count = [&](SideType side) {
        return bitboards::popCount(maps.sets.side[side] & ~maps.sets.kind[KING]);
    };
    t.whiteCount = count(WHITE);
    t.blackCount = count(BLACK);
    t.whiteBishopCount = bitboards::popCount(maps.sets.of(WHITE, BISHOP));
    t.blackBishopCount = bitboards::popCount(maps.sets.of(BLACK, BISHOP));
    t.whiteHomeMinors = unsigned(maps.sets.of(WHITE, KNIGHT) | maps.sets.of(WHITE, BISHOP)) & 0xff;
    t.blackHomeMinors = unsigned((maps.sets.of(BLACK, KNIGHT) | maps.sets.of(BLACK, BISHOP)) >> 56);

    // The positional terms in scan order: rank by rank, file by file. They are whole or half
    // until a king's shield term makes the sum fractional; without one, any order gives the sum.
    const int kings[2] = {std::countr_zero(maps.sets.of(WHITE, KING)),
                          std::countr_zero(maps.sets.of(BLACK, KING))};
    int uncovered[2];
    for (const SideType side : {WHITE, BLACK})
        uncovered[side] = kings[side] < 64 ? uncoveredShieldFiles(maps, side, kings[side]) : 0;
    if (uncovered[WHITE] == 0 && uncovered[BLACK] == 0) {
        ExactSum exact;
        sideTerms<WHITE>(ctx, ~uint64_t(0), exact);
        sideTerms<BLACK>(ctx, ~uint64_t(0), exact);
        t.val = float(exact.sum) * 0.5f;
        return t;
    }

    // From the first shield term on, what follows is added to the float as the scan adds it,
    // term by term, piece by piece, every piece (one that adds nothing changes no sum, but
    // passing such pieces by saved under 2 % of a search, for a second copy of every term's
    // condition); before it, the sum is exact in halves.
    ExactSum exact;
    bool fractional = false;
    float val = 0;
    // Inlined by force: the popcount twin of this function inlines what it calls, but GCC may
    // first split a lambda and leave its tail out of line, built without the instruction.
    const auto addPieces = [&](uint64_t mask) __attribute__((always_inline)) {
        if (!fractional) {
            sideTerms<WHITE>(ctx, mask, exact);
            sideTerms<BLACK>(ctx, mask, exact);
            return;
        }
        OrderedSum ordered{val};
        for (uint64_t rest = maps.occupied & mask; rest != 0; rest &= rest - 1)
            pieceTerms(ctx, std::countr_zero(rest), ordered);
        val = ordered.val;
    };
    float shield = -1;             // computed once, and only when a file is uncovered
    uint64_t from = ~uint64_t(0);  // the squares not scanned yet
    const SideType lower = kings[WHITE] <= kings[BLACK] ? WHITE : BLACK;
    for (const SideType side : {lower, SideType(1 - lower)}) {
        const int sq = kings[side];
        if (uncovered[side] == 0) continue;
        // Everything before the king, then its check term, then the shield.
        addPieces(from & (bitboards::bit(sq) - 1));
        from &= ~((bitboards::bit(sq) << 1) - 1);
        const float sign = side == WHITE ? 1.0f : -1.0f;
        const bool check = ctx.inCheck[side];
        if (!fractional) {
            if (check) exact.add(-int(sign) * halves(IN_CHECK));
            val = float(exact.sum) * 0.5f;
            fractional = true;
        } else if (check) {
            val -= sign * IN_CHECK;
        }
        if (shield < 0) shield = shieldPenalty(brd.moveNumber);
        for (int i = 0; i < uncovered[side]; ++i) val -= sign * shield;
    }
    addPieces(from);
    t.val = val;
    return t;
}

float drawNoise() { return (2 * rndNext() - 1) * NOISE_CENTIPAWNS; }

}  // namespace

float positionalSum(const Board& brd) { return pieceScan(brd).val; }

float positionalSumInScanOrder(const Board& brd) {
    const Maps maps = buildMaps(brd);
    const ScanContext ctx = scanContext(brd, maps);
    OrderedSum sum{0};
    for (uint64_t rest = maps.occupied; rest != 0; rest &= rest - 1) {
        const int sq = std::countr_zero(rest);
        pieceTerms(ctx, sq, sum);
        // A king's shield term follows its own terms.
        for (const SideType side : {WHITE, BLACK}) {
            if (!((maps.sets.of(side, KING) >> sq) & 1)) continue;
            const float sign = side == WHITE ? 1.0f : -1.0f;
            const int uncovered = uncoveredShieldFiles(maps, side, sq);
            for (int i = 0; i < uncovered; ++i) sum.val -= sign * shieldPenalty(brd.moveNumber);
        }
    }
    return sum.val;
}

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

float GetMaterialOnlyEvaluation(const Board& brd) {
    // Every partial sum is a whole number far below 2^24, so summing in integers gives exactly the
    // float a running float sum would, without a branch per square.
    int sum = 0;
    for (const auto& row : brd.grid)
        for (uint8_t piece : row) sum += flatMaterialLUT[piece];
    return float(sum);
}

NoiselessEvaluation GetNoiselessEvaluation(const Board& brd) {
    // 1. The piece scan: every piece's terms, in the order rank by rank, file by file.
    const Tally t = pieceScan(brd);

    // 2. Whole-board terms, in a fixed order.
    float v = t.wmatval + t.bmatval + t.val;
    if (brd.moveNumber < DEVELOPMENT_BEFORE_MOVE) {
        // Any minor piece on its back rank counts, also one that has gone back there: file by
        // file, White's before Black's.
        for (unsigned files = t.whiteHomeMinors | t.blackHomeMinors; files; files &= files - 1) {
            const int file = std::countr_zero(files);
            if ((t.whiteHomeMinors >> file) & 1) v -= UNDEVELOPED;
            if ((t.blackHomeMinors >> file) & 1) v += UNDEVELOPED;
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
    if (t.whiteCount + t.blackCount == 0) return {0, false};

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

    return {v, true};
}

// 3. The noise keeps equal-looking moves from always resolving the same way.
float AddNoise(NoiselessEvaluation e) { return e.drawsNoise ? e.value + drawNoise() : e.value; }

float GetEvaluation(const Board& brd) { return AddNoise(GetNoiselessEvaluation(brd)); }

}  // namespace board
