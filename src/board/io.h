// Text in and out of the board: move text, FEN and the diagnostic printout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board/board.h"

namespace board {

// Long algebraic text ("e2e4", "e7e8q"); "(none)" for NaMInt.
std::string MoveToString(uint16_t move);
// Checks the form only; unreadable text gives NaMInt and a debug-log line.
uint16_t StringToMove(std::string_view move);

// The two errors the FEN reader returns; callers print their text.
inline constexpr std::string_view FEN_PARSE_ERROR = "FEN parse error";
inline constexpr std::string_view FEN_INVALID_POSITION = "FEN invalid position";

struct FenResult {
    std::optional<Board> board;  // empty exactly when `error` is set
    std::string_view error;
};
FenResult FromFEN(std::string_view fen);
Board FromStartingPosition();

// Multi-line diagnostic view; "nil board\n" for a null pointer.
std::string ToString(const Board* brd);

}  // namespace board
