// The review's judgement of a game's moves, from the engine's scores of its positions: each
// move's loss of winning chances, its mark, the best move instead, per-side counts and
// accuracy, and the annotated PGN. Pure: the searches are made elsewhere.
//
// A position's entry holds what its search found, scores from the side to move's view:
//   {legal: number of legal moves, scores: {[depth]: {cp} | {mate}}, bests: {[depth]: the
//    iteration's move (UCI text)}, best: the deepest iteration's move, end: null |
//    "checkmate" | "draw" for a position without play, alternative: {move, scores, bests,
//    end} the search of the position after the best move, where one was made, deeper: {scores} a
//    deeper search of the position, where checking the move before it wanted one}

// Scores become the side to move's winning chances in [-1, 1] by this logistic of the
// centipawns; a mate is certain either way.
const CHANCE_SLOPE = 0.00368208
// The least loss of winning chances for each mark, worst first. A referee's inaccuracy starts
// at 0.1; the engine's losses of 0.1-0.15 agreed with stockfish's on 33 % of the moves so
// marked (its depth-6 judgement is that noisy), so those are left unmarked. A mistake starts a
// little below the referee's 0.2, at a loss verified at depth 8 (see review-search.js): on our
// 36 games, from 0.18 the ? and ?? marks caught 42.7 % of stockfish's blunders, from 0.2
// 36.8 %, and stockfish rated 70.2 % and 73.5 % of them at least inaccuracies.
export const MARKS = [
    [0.3, "blunder"],
    [0.18, "mistake"],
    [0.15, "inaccuracy"],
]
export const NAGS = {blunder: 4, mistake: 2, inaccuracy: 6}
export const MARK_TEXT = {blunder: "??", mistake: "?", inaccuracy: "?!"}

// The engine's own first moves, as its book plays them (placement and side to move of the
// position, then the replies): a move from here is theory, never a fault.
const BOOK = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w": [
        "e2e4", "d2d4", "g1f3", "c2c4", "g2g3", "b2b3", "f2f4", "b1c3", "b2b4", "e2e3"],
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b": ["c7c5", "e7e5", "e7e6", "c7c6", "d7d6"],
    "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b": ["g8f6", "d7d5", "e7e6", "f7f5", "d7d6"],
    "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b": ["g8f6", "d7d5", "c7c5", "g7g6", "f7f5"],
    "rnbqkbnr/pppppppp/8/8/2P5/8/PP1PPPPP/RNBQKBNR b": ["g8f6", "e7e5", "e7e6", "c7c5", "c7c6"],
}

export function isBookMove(fen, uci) {
    const [placement, turn, castling] = fen.split(" ")
    return castling === "KQkq" && (BOOK[`${placement} ${turn}`]?.includes(uci) ?? false)
}

// The side to move's winning chances for a score {cp} or {mate}, its centipawns taken `scale`
// times; a mate in 0 is being mated.
export function winningChances(score, scale = 1) {
    if ("mate" in score) return score.mate > 0 ? 1 : -1
    return 2 / (1 + Math.exp(-CHANCE_SLOPE * scale * score.cp)) - 1
}

const VALUES = {p: 1, n: 3, b: 3, r: 5, q: 9}

// The material of a FEN's placement, both sides (78 at the start), and its pieces other than
// pawns and kings.
export function material(fen) {
    let total = 0
    let pieces = 0
    for (const letter of fen.split(" ")[0].toLowerCase()) {
        const value = VALUES[letter] ?? 0
        total += value
        if (value > 1) pieces++
    }
    return {total, pieces}
}

// The engine's centipawns as the referee's: with less material on the board the engine's
// scores are smaller than stockfish's for the same chances (the scale that fits its depth-6
// scores to stockfish's by material: x0.85 on a full board, x1.2 at 40, x1.4 on a bare one).
export function chanceScale(fen) {
    return 1.4 - (0.55 * Math.min(material(fen).total, 78)) / 78
}

// A mistake or a blunder is shown as an inaccuracy where the engine's depth-6 judgement agreed
// with stockfish's too rarely: with at most this many pieces left (39 % of such marks were
// right), and when the mover's chances before were at most LOST already (40 %).
const FEW_PIECES = 4
const LOST = -0.5

// The score of a position's search at `depth`, or of its deepest iteration below that;
// positions without play are scored by the rules.
export function scoreAt(position, depth) {
    if (position.end === "checkmate") return {mate: 0}
    if (position.end === "draw") return {cp: 0}
    const depths = Object.keys(position.scores).map(Number).filter((d) => d <= depth)
    if (!depths.length) return null
    return position.scores[Math.max(...depths)]
}

// The score to show for a position: the mean of its searches at `depth` and one less, whose
// swing between odd and even depths (half a pawn, typically) would otherwise make the shown
// scores zigzag from move to move; a mate as found at `depth`.
export function shownScore(position, depth) {
    const deep = scoreAt(position, depth)
    const shallow = scoreAt(position, depth - 1)
    if (!deep || !shallow || "mate" in deep || "mate" in shallow || position.end) return deep
    return {cp: Math.round((deep.cp + shallow.cp) / 2)}
}

// A move's accuracy in per cent from the mover's loss of winning chances (as a share of the
// whole game's 0-100 % scale): 100 for no loss, falling off exponentially.
export function moveAccuracy(loss) {
    const percent = 103.1668 * Math.exp(-0.04354 * loss * 50) - 3.1668
    return Math.max(0, Math.min(100, percent))
}

// The verdict on every move of a game. `positions` has one entry per position (the start,
// then after each move), `moves` the moves played ({uci, san, color, fen: the FEN before}),
// `depth` the depth of the positions' searches.
//
// A move is judged against the best move of the position before it, both positions after
// them searched alike (`alternative`: the search of the position after the best move; `deeper`:
// the position after the move played searched deeper than `depth`), so the comparison is of
// two searches of depths of the same parity, with the same side to move: the engine's score
// swings between odd and even depths, and a position's own score is not comparable with one
// after a move. Until that search is made, the position before at `depth` and the one after
// at `depth` - 1 give a first estimate, which picks the moves worth it.
// A move with no alternative, a book move and the engine's own choice are never marked.
export function judgeGame({positions, moves, depth}) {
    const verdicts = moves.map((move, i) => {
        const before = positions[i]
        const after = positions[i + 1]
        const best = before.bests?.[depth] ?? before.best ?? null
        const verdict = {
            loss: 0,
            mark: null,
            best,
            // White's view of the position after the move.
            evaluation: whiteView(shownScore(after, depth), move.color === "w" ? "b" : "w"),
            why: null,
            checked: false,
            capped: false, // in a position where a mistake or a blunder is shown as an inaccuracy
            // The best move and, where its position was searched, the engine's reply to it.
            line: best ? [best] : [],
        }
        if (before.legal === 1) verdict.why = "only move"
        else if (isBookMove(move.fen, move.uci)) verdict.why = "book"
        else if (best === move.uci) verdict.why = "best"
        if (verdict.why) return verdict
        const alternative = before.alternative?.move === best ? before.alternative : null
        // The two positions compared after a check, each at the deepest depth it was searched
        // to (the move played may have been searched deeper to verify a doubtful loss), as long
        // as the two depths have the same parity; otherwise both at the shallower one, since the
        // scores swing between odd and even depths.
        const compared = alternative && [alternative, after.deeper ? {...after, ...after.deeper} : after]
        const reach = compared && compared.filter((p) => !p.end).map(deepest)
        const shallower = reach && reach.length === 2 && (reach[0] - reach[1]) % 2 !== 0 ? Math.min(...reach) : null
        const depthOf = (p) => shallower ?? deepest(p)
        const horizon = reach && (shallower ?? Math.max(0, ...reach))
        // The mover's chances after the best move less those after the move played, all on the
        // scale of the position before the move.
        const scale = chanceScale(move.fen)
        const [ifBest, played] = alternative
            ? compared.map((p) => scoreAt(p, depthOf(p))).map((s) => s && -winningChances(s, scale))
            : [scoreAt(before, depth), scoreAt(after, depth - 1)].map((s, k) => s && (k ? -1 : 1) * winningChances(s, scale))
        if (ifBest === null || played === null) return verdict
        verdict.checked = alternative !== null
        if (alternative) verdict.depth = horizon
        // The engine's answer to the best move, as the search after it found it.
        const reply = alternative?.bests?.[depthOf(alternative)] ?? null
        if (reply) verdict.line = [best, reply]
        verdict.loss = Math.max(0, ifBest - played)
        verdict.mark = MARKS.find(([least]) => verdict.loss >= least)?.[1] ?? null
        const start = scoreAt(before, depth)
        verdict.capped = material(move.fen).pieces <= FEW_PIECES || (start !== null && winningChances(start, scale) <= LOST)
        if (verdict.mark && verdict.mark !== "inaccuracy" && verdict.capped) verdict.mark = "inaccuracy"
        return verdict
    })
    return {verdicts, sides: {w: sideSummary(verdicts, moves, "w"), b: sideSummary(verdicts, moves, "b")}}
}

// The deepest iteration of a position's search; none for a position without play.
export const deepest = (position) => Math.max(0, ...Object.keys(position.scores).map(Number))

// A score from the side to move's view (`turn`) as White's.
export function whiteView(score, turn) {
    if (!score) return null
    const sign = turn === "w" ? 1 : -1
    if (!("mate" in score)) return {cp: sign * score.cp}
    // A mate in 0 has no sign of its own: the side to move is the one mated.
    return score.mate === 0 ? {mate: 0, winner: turn === "w" ? "b" : "w"} : {mate: sign * score.mate}
}

// Counts of each mark and the accuracy of one side: the mean of its moves' accuracies.
function sideSummary(verdicts, moves, color) {
    const own = verdicts.filter((_, i) => moves[i].color === color)
    const summary = {moves: own.length, inaccuracy: 0, mistake: 0, blunder: 0, accuracy: null}
    for (const verdict of own) if (verdict.mark) summary[verdict.mark]++
    if (own.length) summary.accuracy = own.reduce((sum, v) => sum + moveAccuracy(v.loss), 0) / own.length
    return summary
}

// An evaluation as PGN's [%eval] writes it: pawns from White's view, or #N for a mate; none
// for a checkmated position, which the result already tells.
export function evalText(score) {
    if ("mate" in score) return score.mate === 0 ? null : `#${score.mate}`
    return (score.cp / 100).toFixed(2)
}

// The words after a reviewed move's SAN: its mark as a NAG, then a comment with its
// evaluation (text as evalText writes it) as [%eval] and, for a marked move, the best move.
export function annotationWords({mark, evaluation, best}) {
    const words = mark ? [`$${NAGS[mark]}`] : []
    const notes = evaluation ? [`[%eval ${evaluation}]`] : []
    if (mark && best) notes.push(`${capitalised(mark)}. Best was ${best}.`)
    if (notes.length) words.push(`{${notes.join(" ")}}`)
    return words
}

// The best line instead of `move` (its FEN before and colour), SAN moves from the best one,
// as a side line: "(3... g6 4. Nf3)".
export function bestLineWords(move, line) {
    const number = Number(move.fen.split(" ")[5])
    const words = [`${number}${move.color === "w" ? "." : "..."}`]
    line.forEach((san, k) => {
        const white = (move.color === "w") === (k % 2 === 0)
        if (k && white) words.push(`${number + (k + (move.color === "w" ? 0 : 1)) / 2}.`)
        words.push(san)
    })
    words[0] = `(${words[0]}`
    words[words.length - 1] += ")"
    return words
}

// The move text of an annotated game: each move with its annotation words and, for a marked
// move, the best line as a side line. `sanLineOf(i, line)` names the moves of `line` (UCI
// text) from the position before move i.
export function annotatedMoves({moves, verdicts, sanLineOf}) {
    const words = []
    let interrupted = true // by a comment or a side line: Black's next move gets its number
    moves.forEach((move, i) => {
        const number = Number(move.fen.split(" ")[5])
        if (move.color === "w") words.push(`${number}.`)
        else if (interrupted) words.push(`${number}...`)
        words.push(move.san)
        const verdict = verdicts[i]
        const line = verdict.mark && verdict.best ? sanLineOf(i, verdict.line) : []
        const best = line[0] ?? null
        const evaluation = verdict.evaluation && evalText(verdict.evaluation)
        const notes = annotationWords({mark: verdict.mark, evaluation, best})
        words.push(...notes)
        if (best) words.push(...bestLineWords(move, line))
        interrupted = notes.some((word) => word.startsWith("{")) || best !== null
    })
    return words
}

const capitalised = (text) => text[0].toUpperCase() + text.slice(1)
