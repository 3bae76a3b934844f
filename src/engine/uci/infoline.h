// The UCI texts of a search: "info" and "bestmove" lines, the score they carry, and the
// printer that writes them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "board/board.h"
#include "engine/search/searchtypes.h"

namespace engine {

// The line after a completed iteration of depths `baseDepth`-`extendedDepth`.
std::string IterationLine(int64_t baseDepth, int64_t extendedDepth, float eval,
                          board::SideType toMove, uint64_t nodeCount, double duration,
                          uint16_t bestMove);

// The line for a move played without a search (book, single move, fallback):
// `eval` is the static value of the board the move makes, White's point of view.
std::string DepthOneLine(float eval, board::SideType toMove, std::string_view moveText);

std::string BestMoveLine(std::string_view moveText);

// The listener the UCI front end installs for a search of a position with `toMove`
// to move: every report becomes the line a GUI reads, handed to `writeLine`
// (PrintAndLog in the engine; tests collect the lines instead).
Listener UciPrinter(board::SideType toMove, std::function<void(std::string_view)> writeLine);

}  // namespace engine
