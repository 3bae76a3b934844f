// The static evaluation: the value of every term, the material count, colour symmetry and noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/eval.h"
#include "board/evalinternal.h"
#include "board/fen.h"
#include "board/piecesets.h"
#include "fixtures/boards.h"
#include "fixtures/epd.h"
#include "support/repin.h"

namespace {

using board::Board;

// The replay in withoutNoise works because the same seed gives the same first draw.
constexpr uint64_t fixedSeed = 0x5eed;
// A draw u from 0 up to, but not including, 1 becomes noise of (2u - 1) * 3, so u = 0.25 gives
// -1.5.
constexpr float noiseAmplitude = 3;
// What is left of float rounding once the replayed noise is taken off again.
constexpr float replayTolerance = 1e-3f;

// The evaluation with its noise taken off: the draw is replayed from the same seed.
float withoutNoise(const Board& b) {
    // The generator is seeded twice: the first draw is read here, and the second seeding makes the
    // evaluation draw that same number. Without it the evaluation would use the second draw. The
    // board must not be bare kings, which take no draw and would have noise removed that was never
    // added.
    board::Seed(fixedSeed);
    const float u = board::rndNext();
    board::Seed(fixedSeed);
    return board::GetEvaluation(b) - (2 * u - 1) * noiseAmplitude;
}

// Rights are a set of bits, so 0 is a real value meaning none; a negative number cannot be
// mistaken for one.
constexpr int keepRights = -1;

// `expected` is seen from White's side whoever is to move: a lone White king facing a pawn scores
// negative with Black to move. The last three fields hold state that the rows set on the board
// after reading its FEN.
struct EvalCase {
    const char* name;
    const char* fen;
    float expected;
    board::LastMoveType lastMoveKind = board::MOVETYPE_UNKNOWN;
    board::CastlingDoneType castlingDone = 0;
    int castlingRights = keepRights;
};

// Most rows pit White's pieces against a Black a7 pawn (-100, +10 isolated), so that no side is
// left with a lone king unless the row is about that.
constexpr float S1 = 49.84908f, S20 = 44.03986f, S30 = 25, S40 = 5.960146f, S50 = 0.8993105f;
// Expected values are written as sums so each term can be traced. After 1.e4 the 39 is 14 for the
// pawn's advance and 25 for the bishop's five squares, 5 each. Between moves 1 and 20 the shield
// rows go from 115 to 121 because the g3 pawn's 6 points for advancing start at move 20, while the
// missing shield pawn costs less: 44.04 instead of 49.85.
const EvalCase evalCases[] = {
    {"start position: every term cancels",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
    {"after 1.e4: e-pawn advance 14, f1 bishop sees five squares",
     "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 39},
    {"lone Black king on the edge, kings seven apart", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
     100 - 10 + 10 * (9.9f - 7)},
    {"lone White king on the edge", "4k3/4p3/8/8/8/8/8/4K3 b - - 0 1",
     -(100 - 10 + 10 * (9.9f - 7))},
    {"lone Black king in the centre, undefended rook", "8/8/8/3k4/8/8/8/R3K3 w - - 0 40",
     500 + 15 - 12.5f + 10 * (9.9f - 4.1231056f) - 30},
    {"shield at move 1: g1 king misses the h-pawn", "4k3/p7/8/8/8/6P1/5P2/6K1 w - - 0 1", 115 - S1},
    {"shield at move 20, every pawn now advances", "4k3/p7/8/8/8/6P1/5P2/6K1 w - - 0 20",
     121 - S20},
    {"shield at move 30", "4k3/p7/8/8/8/6P1/5P2/6K1 w - - 0 30", 121 - S30},
    {"shield at move 40", "4k3/p7/8/8/8/6P1/5P2/6K1 w - - 0 40", 121 - S40},
    {"shield at move 50", "4k3/p7/8/8/8/6P1/5P2/6K1 w - - 0 50", 121 - S50},
    {"Black g8 king without any shield, undefended a8 knight", "n5k1/8/8/8/8/8/P7/4K3 w - - 0 30",
     100 - 260 - 10 + 7.5f + 3 * S30},
    {"king on its third rank has no shield", "4k3/p7/8/8/8/6K1/P7/8 w - - 0 30", 0},
    {"doubled pawns: only the front one pays", "4k3/p7/8/8/8/4P3/4P3/4K3 w - - 0 1",
     200 - 100 + (0 - 10) + (6 - 10 - 10) + 10},
    {"tripled pawns pay 20", "4k3/p7/8/8/4P3/4P3/4P3/4K3 w - - 0 1",
     300 - 100 + (0 - 10) + (6 - 10 - 10) + (14 - 10 - 10) + 10},
    {"protected pawn with a neighbour", "4k3/p7/8/8/8/3P4/4P3/4K3 w - - 0 30", 121},
    {"a-pawn before move 20 does not advance", "4k3/p7/8/8/P7/8/8/4K3 w - - 0 19", 0},
    {"a-pawn from move 20 on advances", "4k3/p7/8/8/P7/8/8/4K3 w - - 0 20", 14},
    {"connected rooks: 15 each, no defence test", "4k3/p7/8/8/8/8/R6R/4K3 w - - 0 30",
     1000 - 100 + 31.5f + 34.5f + 10},
    {"rook defended by its king", "4k3/p7/8/8/8/8/8/4KR2 w - - 0 30", 500 - 100 + 13.5f + 10},
    {"queen at home before move 10", "4k3/p7/8/8/8/8/8/3QK3 w - - 0 9", 810},
    {"queen out before move 10", "4k3/p7/8/8/8/8/3Q4/4K3 w - - 0 9", 785},
    {"queen out at move 10", "4k3/p7/8/8/8/8/3Q4/4K3 w - - 0 10", 810},
    {"undefended queen", "4k3/p7/8/8/8/8/8/Q3K3 w - - 0 10", 900 - 100 - 22.5f + 10},
    {"undeveloped knight before move 20", "4k3/p7/8/8/8/8/8/1N2K3 w - - 0 19",
     280 - 100 - 7.5f + 10 - 15},
    {"knight on its back rank at move 20", "4k3/p7/8/8/8/8/8/1N2K3 w - - 0 20",
     280 - 100 - 7.5f + 10},
    {"undeveloped Black knight", "1n2k3/8/8/8/8/8/P7/4K3 w - - 0 19", 100 - 280 - 10 + 7.5f + 15},
    {"knight in the centre is worth 380", "4k3/p7/8/8/3N4/8/8/4K3 w - - 0 30",
     380 - 100 - 7.5f + 10},
    {"knight in the corner is worth 260", "4k3/p7/8/8/8/8/8/N3K3 w - - 0 30",
     260 - 100 - 7.5f + 10},
    {"knight on c2 is worth 340", "4k3/p7/8/8/8/8/2N5/4K3 w - - 0 30", 340 - 100 - 7.5f + 10},
    {"knight a1 against a lone king, move 1", "4k3/8/8/8/8/8/8/N3K3 w - - 0 1",
     260 - 7.5f - 15 + 10 * (9.9f - 7)},
    {"bishop pair, mobility, one bishop undefended", "4k3/p7/8/8/8/8/8/2B1KB2 w - - 0 30",
     600 - 100 + 35 + 35 - 7.5f + 25 + 10},
    {"side to move in check after a checking move", "4k3/p7/8/8/8/8/P7/4K3 w - - 0 30", -30,
     board::MOVETYPE_CHECK},
    {"in check after a checking promotion with capture", "4k3/p7/8/8/8/8/P7/4K3 w - - 0 30", -30,
     board::MOVETYPE_CHECK_WITH_PROMOTION_AND_CAPTURE},
    {"a plain promotion with capture is no check", "4k3/p7/8/8/8/8/P7/4K3 w - - 0 30", 0,
     board::MOVETYPE_PROMOTION_WITH_CAPTURE},
    {"Black in check", "4k3/p7/8/8/8/8/P7/4K3 b - - 0 30", 30, board::MOVETYPE_CHECK_WITH_CAPTURE},
    {"check read from FEN carries no move kind", "4k3/p7/8/8/8/8/P7/r3K3 w - - 0 30",
     100 - 600 + (-10 - 4.5f + 12.5f + 10)},
    {"White castled", "4k3/p7/8/8/8/8/P7/4K3 w - - 0 30", 75 + 25, 0, board::WHITE_CASTLED},
    {"Black castled", "4k3/p7/8/8/8/8/P7/4K3 w - - 0 30", -75 - 25, 0, board::BLACK_CASTLED},
    {"both castled", "4k3/p7/8/8/8/8/P7/4K3 w - - 0 30", 0, 0,
     board::WHITE_CASTLED | board::BLACK_CASTLED},
    {"White keeps a castling right", "4k3/p7/8/8/8/8/P7/4K3 w - - 0 30", 25, 0, 0, board::WKS},
    {"Black keeps a castling right", "4k3/p7/8/8/8/8/P7/4K3 w - - 0 30", -25, 0, 0, board::BQS},
    // Pawns on the back and promotion ranks come only from a FEN; they score like the nearest
    // rank the advance table knows.
    {"White pawn on the eighth rank", "4k2P/p7/8/8/8/8/8/4K3 w - - 0 30", 100 + 50 - 10 - 100 + 10},
    {"White e-pawn on the first rank before move 20", "4k3/p7/8/8/8/8/8/3KP3 w - - 0 1", 0},
    {"Black pawn on the first rank", "4k3/8/8/8/8/8/P7/p3K3 w - - 0 30", 100 - 100 - 50 - 10 + 10},
    {"Black pawn on the eighth rank", "p3k3/8/8/8/8/8/P7/4K3 w - - 0 30", 0},
};

// The noise is taken off before comparing, so a row fails only when a term has changed by more
// than rounding.
TEST(Evaluation, TermsHaveTheirWorkedValues) {
    for (const EvalCase& c : evalCases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.fen);
        Board b = fixtures::ReadFEN(c.fen);
        b.lastMoveKind = c.lastMoveKind;
        b.castlingDone = c.castlingDone;
        // Other rows keep the rights that came with their FEN.
        if (c.castlingRights != keepRights)
            b.castlingRights = board::CastlingRightType(c.castlingRights);
        const float value = withoutNoise(b);
        EXPECT_NEAR(value, c.expected, replayTolerance);
        // Written as a negated "within tolerance" so that a NaN, for which every ordered
        // comparison is false, also counts as a miss. The call passes on the difference, not the
        // new value.
        if (!(std::fabs(value - c.expected) <= replayTolerance))
            testsupport::RepinAdd(__FILE__, c.name, 2, value - c.expected);
    }
}

// With no noise added, the result can be compared exactly.
TEST(Evaluation, BareKingsAreExactlyZeroAndDrawNoNoise) {
    Board b = fixtures::ReadFEN("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    board::Seed(fixedSeed);
    const float firstDraw = board::rndNext();
    board::Seed(fixedSeed);
    EXPECT_EQ(board::GetEvaluation(b), 0.0f);
    // The evaluation ran on a fresh seed, so the next draw is still the first one. Had it drawn a
    // number and thrown it away, the second would appear here.
    EXPECT_EQ(board::rndNext(), firstDraw);
}

TEST(Evaluation, NoiseSpansMinusThreeToThreeAndRepeatsForASeed) {
    // All terms cancel in the start position, so each value collected below is the noise alone.
    Board b = fixtures::ReadFEN("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    board::Seed(fixedSeed);
    std::vector<float> values;
    for (int i = 0; i < 20000; ++i) values.push_back(board::GetEvaluation(b));
    auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    // The lower bound is inclusive and the upper one exclusive, like the draw itself: u = 0 gives
    // exactly -3, while 3 would need u = 1.
    EXPECT_GE(*lo, -noiseAmplitude);
    EXPECT_LT(*hi, noiseAmplitude);
    // Each of these fails for a uniform source only with odds far below one in 10^100.
    EXPECT_LT(*lo, -2.9f);
    // Passing 2.9 needs u above 59/60. The odds that 20000 uniform draws all miss that are
    // (59/60)^20000, about 10^-146.
    EXPECT_GT(*hi, 2.9f);

    // Seeding again must replay the sequence from its start, not just its first value.
    board::Seed(fixedSeed);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(board::GetEvaluation(b), values[size_t(i)]);
}

struct MaterialCase {
    const char* fen;
    float expected;
};
// Here pieces have one value each: rook, bishop and queen give 500 + 300 + 900 = 1700, and a full
// Black set against a bare king gives -3900. The full evaluation instead rates a knight from 260
// to 380 by its square.
const MaterialCase materialCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
    {"4k3/8/8/8/8/8/8/N3K3 w - - 0 1", 300},  // a flat 300, wherever the knight stands
    {"4k3/8/8/8/3N4/8/8/4K3 w - - 0 1", 300},
    {"4k3/8/8/8/8/8/8/RB1QK3 w - - 0 1", 1700},
    {"rnbqkbnr/pppppppp/8/8/8/8/8/4K3 b kq - 0 1", -3900},
    {"4k3/pppppppp/8/8/8/8/PPPPPPP1/4K3 w - - 0 30", -100},
};

// No seeding is needed, and whole numbers of this size are exact in a float, so plain equality
// holds.
TEST(Evaluation, MaterialOnlyCountsFlatValuesWithoutNoise) {
    for (const MaterialCase& c : materialCases) {
        SCOPED_TRACE(c.fen);
        Board b = fixtures::ReadFEN(c.fen);
        EXPECT_EQ(board::GetMaterialOnlyEvaluation(b), c.expected);
    }
}

// The same position with the colours swapped: ranks mirrored, letters, side, rights and kind moved
// to the other colour.
Board mirrored(const Board& b) {
    // The copy carries over what has no colour, such as the move number, the kind of the last move
    // and the en-passant file.
    Board m = b;
    for (int r = 0; r < 8; ++r) {
        for (int f = 0; f < 8; ++f) {
            // Ranks are read from `b`, not from the copy, which would already be overwritten in
            // its lower half when the upper half is filled. Files stay as they are. An empty
            // square matches neither letter range and remains 0.
            uint8_t piece = b.grid[7 - r][f];
            if (piece >= 'a' && piece <= 'z')
                piece = uint8_t(piece - 'a' + 'A');
            else if (piece >= 'A' && piece <= 'Z')
                piece = uint8_t(piece - 'A' + 'a');
            m.grid[r][f] = piece;
        }
    }
    m.toMove = b.toMove == board::WHITE ? board::BLACK : board::WHITE;
    // White's two rights and Black's two sit in neighbouring pairs of bits that change places: 1
    // becomes 4, 4 becomes 1, and 15 stays 15.
    m.castlingRights =
        board::CastlingRightType(((b.castlingRights & 3) << 2) | (b.castlingRights >> 2));
    m.castlingDone = board::CastlingDoneType(((b.castlingDone & 1) << 1) | (b.castlingDone >> 1));
    // -1 means no target and must stay -1; mirrored it would become 8. A real target on rank index
    // 2 moves to 5.
    if (b.enPassantTargetRank != -1) m.enPassantTargetRank = int8_t(7 - b.enPassantTargetRank);
    // The copied piece sets still describe the old grid, so they are rebuilt once the new grid is
    // complete.
    board::SetPiecesFromGrid(m);
    return m;
}

TEST(Evaluation, SwappingColoursNegatesTheValue) {
    std::vector<std::string> fens = fixtures::ReadEpdFens(KOVRA_TEST_DATA_DIR "/bench.epd");
    // The worked rows add their boards only; their special move kinds and castling fields are not
    // applied here.
    for (const EvalCase& c : evalCases) fens.emplace_back(c.fen);
    ASSERT_GE(fens.size(), 30u);
    for (const std::string& fen : fens) {
        SCOPED_TRACE(fen);
        Board b = fixtures::ReadFEN(fen);
        // The check kind brings in a penalty for the side to move, which must change sign along
        // with the side.
        for (board::LastMoveType kind : {board::MOVETYPE_UNKNOWN, board::MOVETYPE_CHECK}) {
            b.lastMoveKind = kind;
            // Each call seeds anew and removes its own noise, so what remains can differ by
            // rounding alone; the material count below has no noise and is compared exactly.
            EXPECT_NEAR(withoutNoise(mirrored(b)), -withoutNoise(b), replayTolerance);
            EXPECT_EQ(board::GetMaterialOnlyEvaluation(mirrored(b)),
                      -board::GetMaterialOnlyEvaluation(b));
        }
    }
}

// Arguments are rank and file of one square, then of the other. Corner to corner is 7 ranks and 7
// files: 49 + 49 = 98 under the root. The 17 is d5 to e1, the 4.1231056 used in the evaluation
// table's lone-king row.
TEST(Distance, IsTheStraightLineBetweenSquareCentres) {
    EXPECT_EQ(board::distance(0, 0, 7, 7), float(std::sqrt(98.0)));
    EXPECT_EQ(board::distance(0, 4, 7, 4), 7.0f);
    EXPECT_EQ(board::distance(4, 3, 0, 4), float(std::sqrt(17.0)));
    EXPECT_EQ(board::distance(2, 2, 2, 2), 0.0f);
}

}  // namespace
