// The tree walk: depth-limited alpha-beta over complete boards, with draws, mates and the caches.
#include "engine/search/abwalk.h"

#include <algorithm>
#include <array>
#include <cfloat>

#include "board/attacks.h"
#include "board/eval.h"
#include "board/movegenerator.h"
#include "engine/search/score.h"
#include "kovralog/log.h"

namespace engine {

namespace {

using board::Board;
using board::BoardList;
// The fields the walk reads of a board, and the one it writes.
using board::GetHalfMoveClock;
using board::GetHash;
using board::GetLastMove;
using board::GetLastMoveKind;
using board::GetMoveOrderScore;
using board::GetParent;
using board::GetSideToMove;
using board::SetMoveOrderScore;

// Ordering pays off only where at least two plies remain below a node. Beyond
// this depth the cheaper material count is good enough to order by.
constexpr int64_t fullEvalOrderingMaxPlies = 7;
constexpr float bestMoveOrderingBonus = 5000.0f;
constexpr int64_t orderingMinRemainingPlies = 2;
constexpr int drawHalfMoveClock = 100;

// Ordering bonus by the kind of the move that made a successor: forcing moves first.
constexpr std::array<float, 9> kindBonus = {
    -25.0f,  // MOVETYPE_UNKNOWN
    -25.0f,  // MOVETYPE_QUIET
    50.0f,   // MOVETYPE_CAPTURE
    100.0f,  // MOVETYPE_PROMOTION
    150.0f,  // MOVETYPE_PROMOTION_WITH_CAPTURE
    200.0f,  // MOVETYPE_CHECK
    250.0f,  // MOVETYPE_CHECK_WITH_CAPTURE
    300.0f,  // MOVETYPE_CHECK_WITH_PROMOTION
    350.0f,  // MOVETYPE_CHECK_WITH_PROMOTION_AND_CAPTURE
};
static_assert(board::MOVETYPE_CHECK_WITH_PROMOTION_AND_CAPTURE == kindBonus.size() - 1);

// Sorts by `before`, leaving successors that tie in the order the generator made them, so
// that every build searches the same tree whatever its library's sort does with ties. The
// successors' positions in the list are sorted, with the position itself deciding a tie,
// and the boards are then moved once each into their places.
template <typename Before>
void sortKeepingTies(BoardList& boards, Before before) {
    const int n = boards.size();
    std::array<uint16_t, board::MAX_VALID_MOVES> order;
    for (int i = 0; i < n; ++i) order[i] = static_cast<uint16_t>(i);
    std::sort(order.begin(), order.begin() + n, [&](uint16_t a, uint16_t b) {
        if (before(boards[a], boards[b])) return true;
        return !before(boards[b], boards[a]) && a < b;
    });
    // Place k takes the board from place order[k]: follow each cycle of moves with one board
    // held aside, marking the places filled.
    for (int start = 0; start < n; ++start) {
        if (order[start] == start) continue;
        const Board held = boards[start];
        int k = start;
        while (order[k] != start) {
            const int from = order[k];
            boards[k] = boards[from];
            order[k] = static_cast<uint16_t>(k);
            k = from;
        }
        boards[k] = held;
        order[k] = static_cast<uint16_t>(k);
    }
}

// Scores every successor cheaply, favouring the remembered best move and forcing
// moves, and sorts so that the side to move sees its most promising move first.
void orderSuccessors(WalkState& search, const Board& brd, BoardList& boards, int64_t depth) {
    const bool whiteToMove = GetSideToMove(brd) == board::WHITE;
    const float sign = whiteToMove ? 1.0f : -1.0f;
    // No entry reads as move code 0 (a1a1), which no legal move has.
    const uint16_t* cached = search.bestMoveCache.Find(GetHash(brd));
    const uint16_t cachedMove = cached != nullptr ? *cached : 0;
    const bool fullEval = depth <= fullEvalOrderingMaxPlies;
    if (fullEval) {
        for (const Board& s : boards) search.evalCache.Prefetch(s);
    }
    for (Board& s : boards) {
        float weight =
            fullEval ? search.evalCache.Evaluate(s) : board::GetMaterialOnlyEvaluation(s);
        if (GetLastMove(s) == cachedMove) weight += bestMoveOrderingBonus * sign;
        const board::LastMoveType kind = GetLastMoveKind(s);
        weight += sign * kindBonus[kind < kindBonus.size() ? kind : 0];
        SetMoveOrderScore(s, weight);
    }
    if (whiteToMove) {
        sortKeepingTies(boards, [](const Board& a, const Board& b) {
            return GetMoveOrderScore(a) > GetMoveOrderScore(b);
        });
    } else {
        sortKeepingTies(boards, [](const Board& a, const Board& b) {
            return GetMoveOrderScore(a) < GetMoveOrderScore(b);
        });
    }
}

// At the nominal depth only lines ending in a forcing move go on, and never past the extended
// depth: the board at `depth` is a leaf, valued by the evaluation alone.
bool isLeaf(const Board& brd, int64_t depth, int64_t baseDepth, int64_t extendedDepth) {
    return depth >= baseDepth &&
           (GetLastMoveKind(brd) == board::MOVETYPE_QUIET || depth >= extendedDepth);
}

// The walk of a leaf: its evaluation. A stopped walk unwinds at once; its values mean nothing
// and count nothing. The parent's loop calls this directly for a leaf successor.
WalkResult leafWalk(WalkState& search, const Board& brd) {
    if (search.signalStop.load(std::memory_order_relaxed)) return {0, 0.0f, board::NaMInt};
    return {1, search.evalCache.Evaluate(brd), board::NaMInt};
}

}  // namespace

bool isThreeFold(const Board& brd) {
    const uint64_t hash = GetHash(brd);
    int prevHalfMoveClock = GetHalfMoveClock(brd);
    int repeated = 0;
    const Board* current = &brd;
    // Same side to move only: step back two plies at a time.
    while (true) {
        const Board* parent = GetParent(*current);
        if (parent == nullptr) return false;
        const Board* grandparent = GetParent(*parent);
        if (grandparent == nullptr) return false;
        // A capture or pawn move in between: nothing earlier can repeat.
        if (GetHalfMoveClock(*grandparent) > prevHalfMoveClock) return false;
        if (GetHash(*grandparent) == hash && ++repeated == 2) return true;
        prevHalfMoveClock = GetHalfMoveClock(*grandparent);
        current = grandparent;
    }
}

WalkResult abwalk(WalkState& search, const Board& brd, int64_t depth, int64_t baseDepth,
                  int64_t extendedDepth, float alpha, float beta) {
    // 1. A leaf is valued by its evaluation (leafWalk).
    if (isLeaf(brd, depth, baseDepth, extendedDepth)) return leafWalk(search, brd);

    // 2. A stopped walk unwinds at once; its values mean nothing and count nothing.
    if (search.signalStop.load(std::memory_order_relaxed)) return {0, 0.0f, board::NaMInt};

    // 3. Draw by the fifty-move rule or by threefold repetition.
    if (GetHalfMoveClock(brd) >= drawHalfMoveClock || isThreeFold(brd)) {
        return {1, 0.0f, board::NaMInt};
    }

    // 4. Successors; none means checkmate or stalemate. A node that orders them needs them
    //    all at once; elsewhere a cutoff often comes early, and each board is made only when
    //    the loop is about to reach it.
    const bool ordered = depth <= baseDepth - orderingMinRemainingPlies;
    WalkState::Successors& successors = search.SuccessorsAt(depth);
    BoardList& boards = successors.boards;
    board::MoveList& moves = successors.moves;
    int count;
    if (ordered) {
        board::GetValidMoves(brd, boards);
        count = boards.size();
    } else {
        board::FindValidMoves(brd, moves);
        count = moves.size();
    }
    if (count == 0) {
        const board::SideType toMove = GetSideToMove(brd);
        const auto [kingRank, kingFile] = board::FindKing(brd, toMove);
        const float value =
            board::IsAttacked(brd, toMove, kingRank, kingFile) ? MatedValue(toMove, depth) : 0.0f;
        return {1, value, board::NaMInt};
    }

    // 5. Ordering, only where it can pay for itself.
    if (ordered)
        orderSuccessors(search, brd, boards, depth);
    else
        board::MakeSuccessor(moves, 0, boards[0]);

    // 6. Successors one by one. White maximises, Black minimises; the window narrows
    //    on the mover's side only, so the recursive call always gets (alpha, beta).
    const bool whiteToMove = GetSideToMove(brd) == board::WHITE;
    const int64_t remaining = baseDepth - depth;
    const bool storeValues = depth <= std::min(baseDepth - 1, tCacheMaxPlies);
    float value = whiteToMove ? -FLT_MAX : FLT_MAX;
    int best = -1;
    uint64_t aggcnt = 0;
    for (int i = 0; i < count; ++i) {
        const Board& successor = boards[i];
        // The caches are probed at random: their slots for the next successor are on their
        // way while this one's subtree is searched.
        if (i + 1 < count) {
            if (!ordered) board::MakeSuccessor(moves, i + 1, boards[i + 1]);
            search.tCache.Prefetch(GetHash(boards[i + 1]));
            search.evalCache.Prefetch(boards[i + 1]);
        }
        float v;
        uint64_t n = 0;
        const tCacheVal* cachedVal = search.tCache.Find(GetHash(successor));
        if (cachedVal != nullptr && cachedVal->subTreeDepth >= remaining) {
            v = MateFromNodeToRoot(cachedVal->eval, depth + 1);
            ++search.tCacheHit;
        } else {
            ++search.tCacheMiss;
            const WalkResult r =
                isLeaf(successor, depth + 1, baseDepth, extendedDepth)
                    ? leafWalk(search, successor)
                    : abwalk(search, successor, depth + 1, baseDepth, extendedDepth, alpha, beta);
            n = r.cnt;
            v = r.value;
            if (storeValues) {
                search.tCache.Put(GetHash(successor), tCacheVal{MateFromRootToNode(v, depth + 1),
                                                                static_cast<int32_t>(remaining)});
            }
        }
        // The first strictly better successor wins: among equals the earlier one stays.
        if (whiteToMove) {
            if (v > value) best = i;
            value = std::max(value, v);
            aggcnt += n;
            alpha = std::max(alpha, value);
            if (value >= beta) break;
        } else {
            if (v < value) best = i;
            value = std::min(value, v);
            aggcnt += n;
            beta = std::min(beta, value);
            if (value <= alpha) break;
        }
    }
    // Every value a successor returns is finite and inside the start bounds.
    if (best < 0) kovralog::Panic("abwalk: no best successor");
    const uint16_t bestMove = GetLastMove(boards[best]);

    // 7. Remember the best move where later iterations order by it.
    if (depth <= std::min(baseDepth - orderingMinRemainingPlies, bestMoveCacheMaxPlies)) {
        search.bestMoveCache.Put(GetHash(brd), bestMove);
    }

    return {aggcnt, value, bestMove};
}

}  // namespace engine
