// Legal successor boards of a position, always in the same order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "board/board.h"
#include "board/candidate.h"

namespace board {

// The most legal moves any position the FEN reader accepts can have: at most
// sixteen men a side, so fifteen pieces of at most 27 moves each plus a king
// with eight steps and two castlings.
inline constexpr int MAX_VALID_MOVES = 15 * 27 + 8 + 2;

// Successor storage the caller owns and reuses: no allocation per node.
struct BoardList {
    std::array<Board, MAX_VALID_MOVES> boards;
    int count = 0;

    Board* begin() { return boards.data(); }
    Board* end() { return boards.data() + count; }
    const Board* begin() const { return boards.data(); }
    const Board* end() const { return boards.data() + count; }
    int size() const { return count; }
    bool empty() const { return count == 0; }
    Board& operator[](int i) { return boards[i]; }
    const Board& operator[](int i) const { return boards[i]; }
};

// Fills `out` with the successors of `brd`, replacing what it held; each
// successor's parent points at `brd`, so `brd` must outlive them.
void GetValidMoves(const Board& brd, BoardList& out);

// What tells whether a move checks the foe king, worked out once per position: per kind, the
// squares from which a piece of the mover's of that kind attacks the foe king, and the mover's
// pieces whose step off their line to it lets a slider of theirs attack it. Both are true of
// every successor whose move empties only the square it leaves. The foe king's square is 64 on a
// board without one.
struct CheckTest {
    int foeKingSq = 64;
    std::array<uint64_t, KIND_COUNT> origins{};
    uint64_t discoverers = 0;
};

// The legal moves of a position in the generator's order, found but not made into boards yet:
// a caller that may stop early makes each successor only when it needs it. Storage the caller
// owns and reuses, like BoardList.
struct MoveList {
    const Board* parent = nullptr;
    CheckTest checks;
    std::array<Candidate, MAX_VALID_MOVES> moves;
    int count = 0;

    int size() const { return count; }
    bool empty() const { return count == 0; }
};

// Fills `out` with the legal moves of `brd`, replacing what it held; `brd` must outlive the
// list and the boards made from it.
void FindValidMoves(const Board& brd, MoveList& out);
// Makes the `i`th move of `moves` into `out`: the board GetValidMoves puts at place `i`.
void MakeSuccessor(const MoveList& moves, int i, Board& out);

// The successor that the move text produces (its parent is `brd`), or nothing
// for unreadable or illegal text; a rejection is logged as "PANIC: invalid move"
// without ending the process.
std::optional<Board> ApplyMove(const Board& brd, std::string_view moveStr);

// The number of legal successors of a board with one king a side, without building them.
int countValidMoves(const Board& brd);

// The number of legal successors and of theirs, without building them.
struct TwoPlies {
    uint64_t children, grandchildren;
};
TwoPlies countTwoPlies(const Board& brd);

}  // namespace board
