// The FEN reader and the starting position: the only way a position enters the engine.
#pragma once

#include <optional>
#include <string_view>

#include "board/board.h"

namespace board {

// The two errors the FEN reader returns; callers print their text.
inline constexpr std::string_view FEN_PARSE_ERROR = "FEN parse error";
inline constexpr std::string_view FEN_INVALID_POSITION = "FEN invalid position";

struct FenResult {
    std::optional<Board> board;  // empty exactly when `error` is set
    std::string_view error;
};
FenResult FromFEN(std::string_view fen);
Board FromStartingPosition();

}  // namespace board
