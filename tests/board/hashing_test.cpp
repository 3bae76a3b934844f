// The position hash: the key tables, the from-scratch hash and the key-by-key updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/hashing.h"
#include "board/piecesets.h"

namespace {

using board::Board;

// A board from rows of rank 8 down to rank 1, '.' for empty squares.
Board boardFrom(const char* const rows[8], board::SideType toMove, board::CastlingRightType rights,
                int epRank = -1, int epFile = -1) {
    // Value-initialised, so the fields not set below start out the same on each board this builds.
    Board b{};
    // Row i fills rank index 7 - i: rows[0], written as rank 8, goes to grid[7], and rows[7] to
    // grid[0].
    for (int i = 0; i < 8; ++i)
        for (int f = 0; f < 8; ++f) b.grid[7 - i][f] = rows[i][f] == '.' ? 0 : uint8_t(rows[i][f]);
    b.toMove = toMove;
    b.castlingRights = rights;
    b.enPassantTargetRank = int8_t(epRank);
    b.enPassantTargetFile = int8_t(epFile);
    // The piece sets are read off the grid, so it has to be complete by now.
    board::SetPiecesFromGrid(b);
    // Comes last because the side, the rights and the en-passant target all enter the hash; a
    // field set after this would leave b.hash stale.
    b.hash = board::ComputeHash(b);
    return b;
}

const char* const startRows[8] = {"rnbqkbnr", "pppppppp", "........", "........",
                                  "........", "........", "PPPPPPPP", "RNBQKBNR"};
const char* const afterE4Rows[8] = {"rnbqkbnr", "pppppppp", "........", "........",
                                    "....P...", "........", "PPPP.PPP", "RNBQKBNR"};
constexpr board::CastlingRightType all = board::WQS | board::WKS | board::BQS | board::BKS;

// The other tests only compare keys with keys and would pass with different distinct values. These
// literals are what notices a changed table.
TEST(HashKeys, FixedKeysHaveTheirValues) {
    EXPECT_EQ(board::hashP[0], 0x61d15ccc55d0343dULL);
    EXPECT_EQ(board::hashk[0], 0xf2422178a2d5e09cULL);
    EXPECT_EQ(board::hashep[0], 0xa2e7987d2f20c372ULL);
    EXPECT_EQ(board::hashWQS, 0x602caaf2fae152e4ULL);
    EXPECT_EQ(board::hashBLACK, 0x67cf61068a33a0b6ULL);
}

// The total is 13 tables of 64 squares, which is 832, plus four castling keys and two side keys.
// Two equal keys would cancel under XOR and hide a difference between positions.
TEST(HashKeys, All838KeysArePairwiseDistinct) {
    std::vector<uint64_t> keys;
    for (const auto* table :
         {&board::hashP, &board::hashN, &board::hashB, &board::hashR, &board::hashQ, &board::hashK,
          &board::hashp, &board::hashn, &board::hashb, &board::hashr, &board::hashq, &board::hashk,
          &board::hashep})
        keys.insert(keys.end(), table->begin(), table->end());
    keys.insert(keys.end(), {board::hashWQS, board::hashWKS, board::hashBQS, board::hashBKS,
                             board::hashWHITE, board::hashBLACK});
    ASSERT_EQ(keys.size(), 838u);
    // Sorting brings equal keys next to each other, so one pass of adjacent_find is enough; it
    // returns end() when no neighbours match.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

TEST(Hashing, SideToMoveSwapsExactlyTheSideKeys) {
    Board white = boardFrom(startRows, board::WHITE, all);
    Board black = boardFrom(startRows, board::BLACK, all);
    EXPECT_EQ(black.hash, white.hash ^ board::hashWHITE ^ board::hashBLACK);
    Board toggled = white;
    // The toggle XORs both side keys at once, so it needs no direction and a second call undoes
    // the first.
    board::ToggleSideInHash(toggled);
    EXPECT_EQ(toggled.hash, black.hash);
    board::ToggleSideInHash(toggled);
    EXPECT_EQ(toggled.hash, white.hash);
}

TEST(Hashing, DoublePawnStepMatchesItsKeys) {
    Board start = boardFrom(startRows, board::WHITE, all);
    Board afterE4 = boardFrom(afterE4Rows, board::BLACK, all, 2, 4);
    // Keys are indexed rank * 8 + file, from zero: the pawn leaves e2 (12), lands on e4 (28) and
    // sets the target e3 (20).
    uint64_t expected = start.hash ^ board::hashP[1 * 8 + 4] ^ board::hashP[3 * 8 + 4] ^
                        board::hashep[2 * 8 + 4] ^ board::hashWHITE ^ board::hashBLACK;
    EXPECT_EQ(afterE4.hash, expected);

    // The same change made key by key, in the order the generator makes it.
    Board made = start;
    // Called while the pawn is still on the grid: the call names only the square, so the piece has
    // to be read from there. Clearing the square first would leave its key in the hash.
    board::RemovePieceFromHash(made, 1, 4);
    made.grid[1][4] = 0;
    board::AddPieceToHash(made, 3, 4, 'P');
    made.grid[3][4] = 'P';
    // Also before the fields change, since the old target is known only from the board and its key
    // has to come out as the new one goes in.
    board::UpdateEPInHash(made, 2, 4);
    made.enPassantTargetRank = 2;
    made.enPassantTargetFile = 4;
    board::ToggleSideInHash(made);
    made.toMove = board::BLACK;
    EXPECT_EQ(made.hash, afterE4.hash);
    // Recomputing from the fields shows that the grid, target and side edits agree with the key
    // updates.
    EXPECT_EQ(board::ComputeHash(made), afterE4.hash);
}

TEST(Hashing, UpdatesWithNothingToChangeLeaveTheHash) {
    Board b = boardFrom(startRows, board::WHITE, board::WKS);
    uint64_t before = b.hash;
    board::UpdateEPInHash(b, -1, -1);
    EXPECT_EQ(b.hash, before);
    // XOR would add the key of a right that is not held, so the request has to be cut down to the
    // rights on the board, here WKS alone.
    board::RemoveCastlingRightFromHash(b, board::WQS | board::BKS);  // rights not held
    EXPECT_EQ(b.hash, before);
    board::RemovePieceFromHash(b, 4, 4);  // empty square
    EXPECT_EQ(b.hash, before);
    board::AddPieceToHash(b, 4, 4, 'x');  // not a piece letter
    EXPECT_EQ(b.hash, before);
}

TEST(Hashing, CastlingRightsAndEnPassantTargetsAreKeyed) {
    Board none = boardFrom(startRows, board::WHITE, 0);
    Board allRights = boardFrom(startRows, board::WHITE, all);
    EXPECT_EQ(allRights.hash,
              none.hash ^ board::hashWQS ^ board::hashWKS ^ board::hashBQS ^ board::hashBKS);
    // Only the hash changes here; the comparison does not depend on the castlingRights field.
    board::RemoveCastlingRightFromHash(allRights, all);
    EXPECT_EQ(allRights.hash, none.hash);

    Board ep = boardFrom(afterE4Rows, board::BLACK, all, 2, 4);
    Board noEp = boardFrom(afterE4Rows, board::BLACK, all);
    EXPECT_NE(ep.hash, noEp.hash);
    // The target -1, -1 has no key of its own, so this only takes the old target's key out.
    board::UpdateEPInHash(ep, -1, -1);
    EXPECT_EQ(ep.hash, noEp.hash);
}

TEST(Hashing, ClocksAndHistoryDoNotCount) {
    Board a = boardFrom(startRows, board::WHITE, all);
    Board b = a;
    b.moveNumber = 40;
    b.halfMoveClock = 17;
    b.castlingDone = board::WHITE_CASTLED;
    b.lastMove = 0x31C;
    b.lastMoveKind = board::MOVETYPE_CHECK;
    b.moveOrderScore = 12.5f;
    b.parent = &a;
    // b.hash was copied from a, so comparing the two fields would prove nothing; the hash has to
    // be computed again from the changed board.
    EXPECT_EQ(board::ComputeHash(b), a.hash);
}

}  // namespace
