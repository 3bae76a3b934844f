// Any text as a FEN: the reader either refuses it with one of its two errors or
// gives a board on which the hash, the move generator and the move text agree.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "board/eval.h"
#include "board/fen.h"
#include "board/movegenerator.h"
#include "invariants.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    board::Seed(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view fen(reinterpret_cast<const char*>(data), size);
    const board::FenResult read = board::FromFEN(fen);
    if (!read.board) {
        fuzzcheck::Expect(
            read.error == board::FEN_PARSE_ERROR || read.error == board::FEN_INVALID_POSITION,
            "a refused FEN without one of the two errors");
        return 0;
    }
    fuzzcheck::Expect(read.error.empty(), "an accepted FEN with an error");
    fuzzcheck::CheckReadBoard(*read.board);
    return 0;
}
