// Legal successor boards of a position, in their fixed order, with every field brought up to date.
#include "board/movegenerator.h"

#include <cstdlib>

#include "board/hashing.h"
#include "board/legalmovewalk.h"
#include "board/movetext.h"

namespace board {

namespace {

constexpr uint64_t sideKeys = hashWHITE ^ hashBLACK;

// The check test of the position `v` sees, for the mover `side`.
CheckTest checkTest(const movegen::MoverView& v, SideType side) {
    CheckTest t;
    t.foeKingSq = std::countr_zero(v.safety.foeKing);
    if (t.foeKingSq > 63) return t;
    t.origins = attackOrigins(side, t.foeKingSq, v.occupied);
    t.discoverers = sliderLines(v.pieces, side, t.foeKingSq, v.occupied).blockers & v.own;
    return t;
}

// Makes the complete successor board of a legal move of `parent`.
struct SuccessorMaker {
    const Board& parent;
    SideType side;
    const CheckTest& checks;

    // Whether the piece that moved from `from` to `to`, of kind `placed` (not a promotion),
    // checks the foe king. The check squares hold after the move: `from` cannot lie between `to`
    // and the king, for the piece would then have checked it before. A discoverer gives check
    // unless it stays on its line.
    bool givesCheck(Kind placed, int from, int to) const {
        if ((checks.origins[placed] >> to) & 1) return true;
        if (!((checks.discoverers >> from) & 1)) return false;
        const Direction line = lineDirections.dir[checks.foeKingSq][from];
        return !((bitboards::rayMasks.ray[line][checks.foeKingSq] >> to) & 1);
    }

    // After castling and en passant, which move two pieces, and after a promotion, the whole
    // attack test on the new board; rare enough to stay out of line.
    [[gnu::noinline]] bool givesCheckAfterAll(const Board& nb) const {
        return isAttackedAt(pieceSets(nb), nb.toMove, checks.foeKingSq);
    }

    // Fields every successor shares: side, move number, rook corners, check kind.
    // `check` is 1 or 0 when the caller knows it, -1 to test the foe king's square.
    void finish(Board& nb, uint64_t hash, CastlingRightType lost, uint16_t code, LastMoveType kind,
                bool resetsClock, int check) const {
        const uint8_t* ng = flatGrid(nb);
        // A corner without its rook ends that castling for good, whoever moved.
        if (nb.castlingRights) {
            if (ng[0] != 'R') lost |= WQS;
            if (ng[7] != 'R') lost |= WKS;
            if (ng[56] != 'r') lost |= BQS;
            if (ng[63] != 'r') lost |= BKS;
        }
        hash ^= hashCastling[lost & nb.castlingRights];
        nb.castlingRights &= CastlingRightType(~lost);
        nb.parent = &parent;
        nb.toMove = side == WHITE ? BLACK : WHITE;
        nb.hash = hash ^ sideKeys;
        if (nb.toMove == WHITE) ++nb.moveNumber;
        nb.lastMove = code;
        nb.halfMoveClock = resetsClock ? 0 : uint8_t(parent.halfMoveClock + 1);
        if (check < 0) check = givesCheckAfterAll(nb);
        nb.lastMoveKind = check ? LastMoveType(kind + 4) : kind;
    }

    uint64_t epHashChange(int newEpSq) const {
        const uint64_t h = epKey(parent.enPassantTargetRank, parent.enPassantTargetFile);
        return newEpSq >= 0 ? h ^ hashep[newEpSq] : h;
    }

    [[gnu::always_inline]] void make(const Candidate& c, Board& nb) const {
        nb = parent;
        uint8_t* ng = flatGrid(nb);
        uint64_t hash = parent.hash ^ pieceKey(c.moved, c.from) ^ pieceKey(c.placed, c.to);
        if (c.captureSq >= 0) {
            const uint8_t captured = ng[c.captureSq];
            hash ^= pieceKey(captured, c.captureSq);
            ng[c.captureSq] = 0;
            movePieces(nb.pieces, c, side, kindOf[captured]);
        } else {
            movePieces(nb.pieces, c, side, NO_KIND);
        }
        ng[c.from] = 0;
        ng[c.to] = c.placed;
        hash ^= epHashChange(c.epSq);
        nb.enPassantTargetRank = int8_t(c.epSq >= 0 ? c.epSq >> 3 : -1);
        nb.enPassantTargetFile = int8_t(c.epSq >= 0 ? c.epSq & 7 : -1);
        const bool kingMove = upperCase(c.moved) == 'K';
        const CastlingRightType lost = kingMove ? (side == WHITE ? WQS | WKS : BQS | BKS) : 0;
        // Only the moved piece and the line it left can give check, except after en passant,
        // which also clears the taken pawn's square, and after a promotion, whose new piece may
        // see through the square its pawn left.
        const int check = (c.captureSq >= 0 && c.captureSq != c.to) || c.placed != c.moved
                              ? -1
                              : int(givesCheck(kindOf[c.placed], c.from, c.to));
        finish(nb, hash, lost, c.code, c.kind, c.resetsClock, check);
    }

    void makeCastling(const Candidate& king, Board& nb) const {
        nb = parent;
        uint8_t* ng = flatGrid(nb);
        const RookStep rookStep = castlingRook(king.from, king.to);
        const uint8_t rook = ng[rookStep.from];
        uint64_t hash = parent.hash ^ pieceKey(king.moved, king.from) ^
                        pieceKey(king.moved, king.to) ^ pieceKey(rook, rookStep.from) ^
                        pieceKey(rook, rookStep.to);
        ng[king.from] = 0;
        ng[king.to] = king.moved;
        ng[rookStep.from] = 0;
        ng[rookStep.to] = rook;
        castlePieces(nb.pieces, king, side);
        hash ^= epHashChange(-1);
        nb.enPassantTargetRank = -1;
        nb.enPassantTargetFile = -1;
        nb.castlingDone |= side == WHITE ? WHITE_CASTLED : BLACK_CASTLED;
        const CastlingRightType lost = side == WHITE ? WQS | WKS : BQS | BKS;
        finish(nb, hash, lost, king.code, MOVETYPE_QUIET, false, -1);
    }
};

// The capacity covers the richest position the FEN reader accepts; reaching it means the
// men-per-side limit was bypassed. A list without moves needs no foe king.
void checkRoomFor(int count, int oppKingSq) {
    if (count == MAX_VALID_MOVES) kovralog::Panic("too many moves");
    if (oppKingSq > 63) kovralog::Panic("no king");
}

// Turns each legal move of the walk into a complete successor board in `out`.
struct BoardBuilder {
    const Board& parent;
    BoardList& out;
    CheckTest checks{};

    void start(const movegen::MoverView& v) { checks = checkTest(v, parent.toMove); }

    Board& next() {
        checkRoomFor(out.count, checks.foeKingSq);
        return out.boards[out.count++];
    }

    SuccessorMaker maker() const { return {parent, parent.toMove, checks}; }
    [[gnu::always_inline]] void add(const Candidate& c) { maker().make(c, next()); }
    void castle(const Candidate& king) { maker().makeCastling(king, next()); }
};

// Keeps each legal move of the walk, with what tells whether it checks, for MakeSuccessor. The
// count and the king's square stay in the finder while the walk runs, where the compiler can
// keep them in registers: the list's bytes might alias them in memory.
struct MoveFinder {
    MoveList& out;
    int count = 0;
    int foeKingSq = 64;

    void start(const movegen::MoverView& v) {
        out.checks = checkTest(v, out.parent->toMove);
        foeKingSq = out.checks.foeKingSq;
    }

    [[gnu::always_inline]] void add(const Candidate& c) {
        checkRoomFor(count, foeKingSq);
        out.moves[count++] = c;
    }
    void castle(const Candidate& king) { add(king); }
};

}  // namespace

void GetValidMoves(const Board& brd, BoardList& out) {
    out.count = 0;
    BoardBuilder builder{brd, out};
    walkLegalMoves(brd, builder);
}

void FindValidMoves(const Board& brd, MoveList& out) {
    out.parent = &brd;
    out.count = 0;
    MoveFinder finder{out};
    walkLegalMoves(brd, finder);
    out.count = finder.count;
}

void MakeSuccessor(const MoveList& moves, int i, Board& out) {
    const Board& parent = *moves.parent;
    const SuccessorMaker maker{parent, parent.toMove, moves.checks};
    const Candidate& c = moves.moves[i];
    // A king's step of two files is a castling, and only that.
    if (upperCase(c.moved) == 'K' && std::abs(c.to - c.from) == 2)
        maker.makeCastling(c, out);
    else
        maker.make(c, out);
}

namespace {

// The walk's legality sets, counted a kind at a time: the same moves as the walk hands over,
// without visiting them one by one. One king: the count's boards come from the FEN reader,
// which admits no second one.
[[gnu::always_inline]] inline int countMoves(const movegen::MoverView& v) {
    using namespace movegen;
    const PieceSets& s = v.pieces;
    const PawnMoves pawns = pawnMoves(v);
    // From the rank before the last, each pawn move is four promotions.
    const uint64_t promoting = v.side == WHITE ? 0xffULL << 48 : 0xffULL << 8;
    int count = popCount(pawns.single) + popCount(pawns.twice) + popCount(pawns.left) +
                popCount(pawns.right);
    if ((pawns.single | pawns.left | pawns.right) & promoting)
        count += 3 * (popCount(pawns.single & promoting) + popCount(pawns.left & promoting) +
                      popCount(pawns.right & promoting));
    for (uint64_t p = s.of(v.side, KNIGHT); p; p &= p - 1)
        count += popCount(pieceMoves(v, KNIGHT, std::countr_zero(p)));
    for (uint64_t p = s.of(v.side, BISHOP); p; p &= p - 1)
        count += popCount(pieceMoves(v, BISHOP, std::countr_zero(p)));
    for (uint64_t p = s.of(v.side, ROOK); p; p &= p - 1)
        count += popCount(pieceMoves(v, ROOK, std::countr_zero(p)));
    for (uint64_t p = s.of(v.side, QUEEN); p; p &= p - 1)
        count += popCount(pieceMoves(v, QUEEN, std::countr_zero(p)));
    count += popCount(pieceMoves(v, KING, v.kingSq)) + popCount(uint64_t(castlings(v, v.kingSq)));
    if (v.epSq >= 0) count += enPassantCount(v);
    return count;
}

// Counts the moves of every successor without making its board: the successor's piece sets and
// en-passant target follow from the parent's and the move. Its castling rights may stay the
// parent's: the mover's are not asked, and the other side loses one only when its rook leaves
// the corner, where the castling test looks for it.
struct SuccessorCounter {
    const uint8_t* parentGrid;
    SideType side;
    // Set by start, before the first move. Left unwritten until then: clearing it
    // cost an ending's count about a twentieth of its time.
    movegen::MoverView parent;
    TwoPlies counts{};

    explicit SuccessorCounter(const Board& brd) : parentGrid(flatGrid(brd)), side(brd.toMove) {}

    void start(const movegen::MoverView& v) { parent = v; }

    void count(const PieceSets& after, int epSq) {
        ++counts.children;
        counts.grandchildren += uint64_t(
            countMoves(movegen::moverView(after, opposite(side), parent.castlingRights, epSq)));
    }

    [[gnu::always_inline]] void add(const Candidate& c) {
        PieceSets after = parent.pieces;
        movePieces(after, c, side, c.captureSq >= 0 ? kindOf[parentGrid[c.captureSq]] : NO_KIND);
        count(after, c.epSq);
    }

    void castle(const Candidate& king) {
        PieceSets after = parent.pieces;
        castlePieces(after, king, side);
        count(after, -1);
    }
};

}  // namespace

WITH_POPCNT_BUILD(int, countValidMoves, (const Board& brd), (brd)) {
    return countMoves(movegen::moverView(brd));
}

WITH_POPCNT_BUILD(TwoPlies, countTwoPlies, (const Board& brd), (brd)) {
    SuccessorCounter counter{brd};
    walkLegalMoves(brd, counter);
    return counter.counts;
}

std::optional<Board> ApplyMove(const Board& brd, std::string_view moveStr) {
    const uint16_t code = StringToMove(moveStr);
    if (code != NaMInt) {
        BoardList successors;
        GetValidMoves(brd, successors);
        for (const Board& b : successors)
            if (b.lastMove == code) return b;
    }
    // A rejected move is the caller's to handle; the log keeps the trace.
    if (kovralog::enableDebugLog) kovralog::DebugLog("PANIC: invalid move");
    return std::nullopt;
}

}  // namespace board
