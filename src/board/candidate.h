// A legal move as the generator finds it: what its lists hold and what the move walk makes
// boards and leaf counts from.
#pragma once

#include <cstdint>

#include "board/board.h"

namespace board {

// One legal move as the generator finds it, before its board is made. Small, since a list of
// them is written for every node.
struct Candidate {
    int8_t from, to;
    uint8_t moved, placed;  // placed differs from moved only for a promotion
    int8_t captureSq;       // square whose piece leaves the board, -1 when the target was empty
    LastMoveType kind;      // one of the four plain kinds
    bool resetsClock;       // pawn move or capture
    int8_t epSq;            // the new en-passant target, -1 for none
    uint16_t code;
};

}  // namespace board
