// The position record, its value types and the accessors the search reads.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace board {

using SideType = uint8_t;
inline constexpr SideType WHITE = 0;
inline constexpr SideType BLACK = 1;

using CastlingRightType = uint8_t;  // bit set of the rights still held
inline constexpr CastlingRightType WQS = 1;
inline constexpr CastlingRightType WKS = 2;
inline constexpr CastlingRightType BQS = 4;
inline constexpr CastlingRightType BKS = 8;

using CastlingDoneType = uint8_t;  // bit set of the sides that have castled
inline constexpr CastlingDoneType WHITE_CASTLED = 1;
inline constexpr CastlingDoneType BLACK_CASTLED = 2;

// The kind of the move that produced a board; a checking move is its plain kind plus 4.
using LastMoveType = uint8_t;
inline constexpr LastMoveType MOVETYPE_UNKNOWN = 0;
inline constexpr LastMoveType MOVETYPE_QUIET = 1;
inline constexpr LastMoveType MOVETYPE_CAPTURE = 2;
inline constexpr LastMoveType MOVETYPE_PROMOTION = 3;
inline constexpr LastMoveType MOVETYPE_PROMOTION_WITH_CAPTURE = 4;
inline constexpr LastMoveType MOVETYPE_CHECK = 5;
inline constexpr LastMoveType MOVETYPE_CHECK_WITH_CAPTURE = 6;
inline constexpr LastMoveType MOVETYPE_CHECK_WITH_PROMOTION = 7;
inline constexpr LastMoveType MOVETYPE_CHECK_WITH_PROMOTION_AND_CAPTURE = 8;

// Move code: bits 0-2 target file, 3-5 target rank, 6-8 source file, 9-11 source
// rank, 12-14 promotion (0 none, 1 q, 2 r, 3 b, 4 n). NaMInt is the only code
// with bit 15 set and means "no move".
inline constexpr uint16_t NaMInt = 0xFFFF;

// Piece kinds; both colours share them, the colour is kept apart.
enum Kind : uint8_t { PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING, NO_KIND };
inline constexpr int KIND_COUNT = NO_KIND;

// Where every piece stands, as sets of squares (bit n is square n, rank * 8 + file): by colour and
// by kind (both colours together); a colour's pieces of one kind are the meet of the two. The move
// walk, the leaf count, the attack queries and the evaluation read these.
struct PieceSets {
    std::array<uint64_t, 2> side;
    std::array<uint64_t, KIND_COUNT> kind;

    uint64_t occupied() const { return side[WHITE] | side[BLACK]; }
    uint64_t of(SideType s, Kind k) const { return side[s] & kind[k]; }
    // The side's king square, the lowest when a test board holds several; 64 without one.
    int king(SideType s) const { return std::countr_zero(of(s, KING)); }

    bool operator==(const PieceSets&) const = default;
};

// A complete position plus the board it was made from. Boards are plain copies
// (the generator makes one per legal move), so the record stays trivially
// copyable. A square holds a FEN piece letter or 0; grid[0] is White's home rank
// and grid[r][0] the a-file. The same pieces as square sets come with the grid:
// each board gets them from its parent's and its move as it is made, which costs
// less than reading them off the grid wherever they are needed.
struct Board {
    // The repetition test walks this chain back through the game. Whoever holds a
    // board (a search frame, the game history) keeps its predecessors alive.
    const Board* parent;
    std::array<std::array<uint8_t, 8>, 8> grid;
    uint64_t hash;         // always equals ComputeHash of the board
    float moveOrderScore;  // the only field written after a board is made (by the tree walk)
    uint16_t moveNumber;
    uint16_t lastMove;
    CastlingRightType castlingRights;
    CastlingDoneType castlingDone;
    SideType toMove;
    int8_t enPassantTargetRank;  // -1 when there is no target
    int8_t enPassantTargetFile;
    LastMoveType lastMoveKind;
    uint8_t halfMoveClock;
    PieceSets pieces;  // always the grid's pieces (SetPiecesFromGrid, for a grid made by hand)

    // Field by field, the parent pointer and the ordering score included: the same board made
    // two ways (from the list or alone, by the generator or by ApplyMove) compares equal.
    bool operator==(const Board&) const = default;
};

// The fields the tree walk, its repetition test and the search driver read, and the one field
// the walk writes.
inline const Board* GetParent(const Board& brd) { return brd.parent; }
inline uint16_t GetLastMove(const Board& brd) { return brd.lastMove; }
inline LastMoveType GetLastMoveKind(const Board& brd) { return brd.lastMoveKind; }
inline SideType GetSideToMove(const Board& brd) { return brd.toMove; }
inline uint64_t GetHash(const Board& brd) { return brd.hash; }
inline float GetMoveOrderScore(const Board& brd) { return brd.moveOrderScore; }
inline uint8_t GetHalfMoveClock(const Board& brd) { return brd.halfMoveClock; }
inline void SetMoveOrderScore(Board& brd, float eval) { brd.moveOrderScore = eval; }

}  // namespace board
