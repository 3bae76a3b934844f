// The evaluation's results pinned to the bit: a faster evaluation must add its fractional terms
// (shield, king distances, noise) exactly where they are added now, and draw the noise exactly
// as often.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ios>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/eval.h"
#include "board/movegenerator.h"
#include "testboards.h"
#include "fixtures/boards.h"
#include "fixtures/epd.h"
#include "support/repin.h"

namespace {

using board::Board;

constexpr uint64_t fixedSeed = 0x5eed;

struct BitsCase {
    const char* fen;
    uint32_t bits;  // of the first evaluation after seeding with fixedSeed
    board::LastMoveType lastMoveKind = board::MOVETYPE_UNKNOWN;
    board::CastlingDoneType castlingDone = 0;
};

// Boards whose terms mix whole numbers, halves and the fractional ones.
const BitsCase bitsCases[] = {
    // The shield term at several move numbers, beside rooks on open lines and loose minors.
    {"r4rk1/pp3p1p/2n5/8/3N4/8/PP3P2/2R2RK1 w - - 0 1", 0xc3131db1},
    {"r4rk1/pp3p1p/2n5/8/3N4/8/PP3P2/2R2RK1 b - - 0 12", 0xc311efe3},
    {"r4rk1/pp3p1p/2n5/8/3N4/8/PP3P2/2R2RK1 w - - 0 25", 0xc305d1e1},
    {"r4rk1/pp3p1p/2n5/8/3N4/8/PP3P2/2R2RK1 b - - 0 33", 0xc2e5f7dc},
    {"r4rk1/pp3p1p/2n5/8/3N4/8/PP3P2/2R2RK1 w - - 0 47", 0xc2c5c36b},
    {"r4rk1/pp3p1p/2n5/8/3N4/8/PP3P2/2R2RK1 w - - 0 90", 0xc2c288d1},
    {"1k1r3r/ppp2q2/2n5/8/8/5B2/5PPP/1Q3RK1 w - - 0 18", 0xc4199115, board::MOVETYPE_CHECK},
    {"2kr3r/1pp5/p1n5/8/8/8/PP6/K1R4R b - - 0 28", 0xc3d8ea90, board::MOVETYPE_CHECK,
     board::WHITE_CASTLED | board::BLACK_CASTLED},
    // Lone kings: distances through the square root, to the border and between the kings.
    {"8/8/8/4k3/8/8/2Q5/K7 w - - 0 50", 0x445d576b},
    {"k7/8/8/8/8/5R2/8/7K b - - 0 60", 0x43fcde7b},
    {"8/2k5/8/8/3K4/8/5q2/8 w - - 0 45", 0xc463a1ef},
    {"8/8/3k4/8/8/2BN4/8/6K1 w - - 0 70", 0x443877e4},
    {"8/8/8/8/8/2k5/8/1K2r3 w - - 0 80", 0xc419ba70, board::MOVETYPE_CHECK},
    // Rooks and queens on open lines, connected or loose.
    {"3r1rk1/1q3pp1/7p/8/8/8/1Q3PPP/2R2RK1 w - - 0 30", 0xc1444541},
    {"r3k2r/8/8/2q5/3Q4/8/8/R3K2R w Kq - 0 5", 0x411bbabf},
    {"4k3/8/2r5/8/8/5R2/8/R3K3 b Q - 0 33", 0x44032eeb},
    // Undefended minors, developed and not.
    {"4k3/1b3n2/8/3N4/8/2B5/8/4K3 w - - 0 25", 0x42867758},
    {"rn2kb1r/8/8/8/8/8/8/RNB1KB1R w KQkq - 0 7", 0x43a75dd6},
    // Full boards from play.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0xc0311504},
    {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8", 0xc3584454},
    {"2b2rk1/1p1qnpp1/1R1p1n1p/r1p1p2P/P1P5/B1NPP1P1/4QPB1/4R1K1 b - - 2 29", 0x4195ee60},
};

std::string hex(uint64_t bits) {
    std::ostringstream s;
    s << "0x" << std::hex << bits;
    return s.str();
}

TEST(EvaluationBits, TableRowsGiveTheirExactBits) {
    for (const BitsCase& c : bitsCases) {
        SCOPED_TRACE(c.fen);
        Board b = fixtures::ReadFEN(c.fen);
        b.lastMoveKind = c.lastMoveKind;
        b.castlingDone = c.castlingDone;
        board::Seed(fixedSeed);
        const float value = board::GetEvaluation(b);
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        EXPECT_EQ(hex(bits), hex(c.bits)) << "value " << value;
        if (bits != c.bits) testsupport::RepinField(__FILE__, c.fen, 1, testsupport::Hex32(bits));
    }
}

// Every board two plies below each bench position, evaluated one after the other from one seed:
// the bits of every value and the number of noise draws between them go into one fingerprint.
constexpr uint64_t benchFingerprint = 0x5319fe602d47f18dULL;

TEST(EvaluationBits, BoardsBelowTheBenchPositionsKeepTheirFingerprint) {
    const std::vector<std::string> fens = fixtures::ReadEpdFens(KOVRA_TEST_DATA_DIR "/bench.epd");
    ASSERT_FALSE(fens.empty());
    board::Seed(fixedSeed);
    uint64_t fingerprint = 0;
    uint64_t evaluated = 0;
    const auto fold = [&](const Board& b) {
        const uint32_t bits = std::bit_cast<uint32_t>(board::GetEvaluation(b));
        fingerprint = (fingerprint ^ bits) * 0x100000001b3ULL;
        ++evaluated;
    };
    // 66 KB each: kept off the stack.
    auto children = std::make_unique<board::BoardList>();
    auto grandchildren = std::make_unique<board::BoardList>();
    for (const std::string& fen : fens) {
        const Board root = fixtures::ReadFEN(fen);
        fold(root);
        board::GetValidMoves(root, *children);
        for (const Board& child : *children) {
            fold(child);
            board::GetValidMoves(child, *grandchildren);
            for (const Board& grandchild : *grandchildren) fold(grandchild);
        }
    }
    EXPECT_EQ(evaluated, 33010u);
    EXPECT_EQ(hex(fingerprint), hex(benchFingerprint));
    if (fingerprint != benchFingerprint)
        testsupport::RepinConstant(__FILE__, "benchFingerprint", testsupport::Hex64(fingerprint));
}

}  // namespace
