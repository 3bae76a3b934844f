// Invariants over boards and their successors, shared by the fuzz targets.
#include "invariants.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/eval.h"
#include "board/evalinternal.h"
#include "board/hashing.h"
#include "board/legalmovewalk.h"
#include "board/movegenerator.h"
#include "board/movetext.h"
#include "board/printout.h"
#include "engine/search/book.h"

namespace fuzzcheck {

void Fail(std::string_view what) {
    // The view need not end in a NUL byte, so the precision bounds what is printed.
    std::fprintf(stderr, "invariant broken: %.*s\n", int(what.size()), what.data());
    std::abort();
}

void ExpectSameSums(const board::Board& brd) {
    const float fast = board::positionalSum(brd), plain = board::positionalSumInScanOrder(brd);
    // Comparing bytes is stricter than ==: 0.0 and -0.0 would count as different, and two NaNs
    // with the same bits as equal. CheckReadBoard therefore tests separately that the evaluation
    // is finite.
    Expect(std::memcmp(&fast, &plain, sizeof fast) == 0,
           "the evaluation's fast sum differs from the scan-order sum");
}

void CheckReadBoard(const board::Board& brd) {
    Expect(brd.hash == board::ComputeHash(brd), "hash of a read board differs from ComputeHash");
    // A read board is the root of its game; walks back through the parent links stop at this null.
    Expect(brd.parent == nullptr, "a read board has a parent");
    Expect(brd.lastMove == board::NaMInt, "a read board has a last move");
    Expect(brd.lastMoveKind == board::MOVETYPE_UNKNOWN, "a read board has a move kind");
    Expect(brd.castlingDone == 0 && brd.moveOrderScore == 0, "a read board is not fresh");
    Expect(brd.moveNumber >= 1, "a read board has move number 0");
    // Either both coordinates are -1 or both lie in 0 to 7. Rank 2 with file -1 satisfies neither
    // condition and fails.
    const bool noTarget = brd.enPassantTargetRank == -1 && brd.enPassantTargetFile == -1;
    const bool onBoard = brd.enPassantTargetRank >= 0 && brd.enPassantTargetRank < 8 &&
                         brd.enPassantTargetFile >= 0 && brd.enPassantTargetFile < 8;
    Expect(noTarget || onBoard, "en-passant target half set or off the board");
    Expect(std::isfinite(board::GetEvaluation(brd)), "evaluation not finite");
    ExpectSameSums(brd);
    Expect(board::ToString(&brd).find('\n') != std::string::npos, "printout without a line");
    const std::string bookMove = engine::getBookMove(brd);
    // An empty string means the book has no answer, which is allowed; any other text must be
    // accepted by ApplyMove on this same board.
    Expect(bookMove.empty() || board::ApplyMove(brd, bookMove).has_value(), "illegal book move");
    CheckSuccessors(brd);
}

void CheckSuccessors(const board::Board& brd) {
    board::BoardList successors;
    board::GetValidMoves(brd, successors);
    Expect(successors.size() <= board::MAX_VALID_MOVES, "more successors than the list holds");
    Expect(board::countValidMoves(brd) == successors.size(),
           "the leaf count differs from the list");
    // Summed one successor at a time, as an independent figure to hold against countTwoPlies
    // below.
    uint64_t grandchildren = 0;
    for (const board::Board& next : successors)
        grandchildren += uint64_t(board::countValidMoves(next));
    board::MoveList moves;
    board::FindValidMoves(brd, moves);
    Expect(moves.size() == successors.size(), "the moves found differ from the list");
    // The comparison is by index, so the move list and the board list must agree in order as well
    // as in content.
    for (int i = 0; i < moves.size() && i < successors.size(); ++i) {
        board::Board made{};
        board::MakeSuccessor(moves, i, made);
        Expect(made == successors[i], "a board made alone differs from the list's");
    }
    const board::TwoPlies twoPlies = board::countTwoPlies(brd);
    Expect(
        twoPlies.children == uint64_t(successors.size()) && twoPlies.grandchildren == grandchildren,
        "the two-ply count differs from the successors' leaf counts");
    for (int i = 0; i < successors.size(); ++i) {
        const board::Board& next = successors[i];
        // This compares addresses, not boards: the successors refer to the caller's own board,
        // which must stay in place while they are used.
        Expect(next.parent == &brd, "successor does not point at its parent");
        ExpectSameSums(next);
        Expect(next.hash == board::ComputeHash(next), "incremental hash differs from ComputeHash");
        const board::PieceSets fromGrid = board::pieceSets(board::flatGrid(next));
        Expect(next.pieces.side == fromGrid.side && next.pieces.kind == fromGrid.kind,
               "a successor's piece sets differ from its grid");
        Expect(next.toMove != brd.toMove, "side to move not swapped");
        Expect(next.lastMove != board::NaMInt, "successor without a move");
        Expect(next.lastMoveKind >= board::MOVETYPE_QUIET &&
                   next.lastMoveKind <= board::MOVETYPE_CHECK_WITH_PROMOTION_AND_CAPTURE,
               "successor with a move kind out of range");
        // The mover is brd.toMove, which in the successor is the side that is not to move.
        const auto [kingRank, kingFile] = board::FindKing(next, brd.toMove);
        Expect(!board::IsAttacked(next, brd.toMove, kingRank, kingFile),
               "a legal move leaves the mover's king attacked");
        const auto [foeRank, foeFile] = board::FindKing(next, next.toMove);
        // Relies on the order of the move kinds: those from MOVETYPE_CHECK upwards are the ones
        // that give check. The equality catches both a missed check and a falsely claimed one.
        Expect(board::IsAttacked(next, next.toMove, foeRank, foeFile) ==
                   (next.lastMoveKind >= board::MOVETYPE_CHECK),
               "a successor's check kind disagrees with the attack test");
        // Looking only at earlier entries tests each pair once, so 20 successors take 190
        // comparisons. Promotions of one pawn on one square share both squares and must still
        // differ in code.
        for (int j = 0; j < i; ++j)
            Expect(successors[j].lastMove != next.lastMove, "two successors with one move code");

        const std::string text = board::MoveToString(next.lastMove);
        Expect(board::StringToMove(text) == next.lastMove, "move text does not round-trip");
        const std::optional<board::Board> applied = board::ApplyMove(brd, text);
        // Expect aborts on failure, so the dereference on the next line is reached only with a
        // board present.
        Expect(applied.has_value(), "ApplyMove refuses a generated move");
        Expect(*applied == next, "ApplyMove gives another board than the generator");
    }
}

}  // namespace fuzzcheck
