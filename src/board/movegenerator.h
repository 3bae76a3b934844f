// Legal successor boards of a position, always in the same order.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "board/board.h"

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
