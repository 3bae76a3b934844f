// The review's searches, the same in the page and on the command line: every position of a
// game searched to one depth by the engine's completed iterations ("go infinite", stopped
// once the wanted iteration has reported), so that the scores compared are of known depths
// and not of whatever a fixed time reached; then the judgement of the moves.
import {Chess} from "chess.js"

import {deepest, judgeGame} from "./review-judge.js"
import {parseInfo, uciToMove} from "./uci.js"

// The depth of the review's searches.
export const REVIEW_DEPTH = 6
// The least first estimate of a move's loss (see judgeGame) for which the position after the
// best move is searched to judge it.
const RECHECK = 0.05
// The depth of the searches that check a move against the best one.
export const CHECK_DEPTH = 6
// The checked losses for which the position after the move played is searched again to
// VERIFY_DEPTH and the move judged by that search, outside the positions where marks are capped
// anyway: from an inaccuracy up to a blunder. Depth 6 is least sure of those (its mistakes
// agreed with stockfish's 6 times in 10, its blunders 8 in 10, which deeper searches seldom
// change), and a move it puts just under a mistake may be one. Only the move played is searched
// deeper, which halves the cost: the searches compared are then of depths 6 and 8, both even,
// and from 6 to 8 neither side's chances drift (medians +0.01 after the move played, -0.01
// after the best move, on 146 moves), so the comparison stays fair.
const VERIFY = [0.1, 0.3]
export const VERIFY_DEPTH = 8

// The positions and moves of the game from `startFen` with `uci` moves: each position's FEN,
// number of legal moves and end by the rules; each move with its SAN, colour and FEN before.
export function gamePositions(startFen, uci) {
    const game = new Chess(startFen)
    const positions = [positionOf(game)]
    const moves = []
    for (const text of uci) {
        const fen = game.fen()
        const move = game.move(uciToMove(text))
        moves.push({uci: move.lan, san: move.san, color: move.color, fen})
        positions.push(positionOf(game))
    }
    return {positions, moves}
}

// The SAN of the moves `line` (UCI text) played from `fen`, as far as they are legal there.
export function sanLine(fen, line) {
    const game = new Chess(fen)
    const sans = []
    for (const text of line) {
        try {
            sans.push(game.move(uciToMove(text)).san)
        } catch {
            break
        }
    }
    return sans
}

function positionOf(game) {
    const end = game.isCheckmate() ? "checkmate" : game.isDraw() || game.isStalemate() ? "draw" : null
    return {fen: game.fen(), legal: game.moves().length, end, scores: {}, best: null}
}

// What one review search keeps of the engine's iterations: the score (side to move's view)
// and move of each completed one up to `depth`. `take(info)` says when to stop the search.
export class Iterations {
    constructor(depth) {
        this.depth = depth
        this.scores = {}
        this.bests = {}
        this.best = null
        this.stopped = false
    }

    // Takes a parsed "info" line; true when the wanted iteration is in and the search is to
    // be stopped. Lines after that (the engine repeats its last one on "stop") are left out.
    take(info) {
        if (this.stopped || !info || info.depth === null) return false
        this.scores[info.depth] = info.score
        this.best = info.pv[0] ?? this.best
        this.bests[info.depth] = this.best
        this.stopped = info.depth >= this.depth
        return this.stopped
    }

    result(bestmove) {
        return {scores: this.scores, bests: this.bests, best: this.best ?? bestmove}
    }
}

// A search function over an engine that speaks UCI line by line ({send(line), onLine(listener)
// returning its removal}): the position after `moves` (whose FEN is `fen`) searched to
// `depth` ("go infinite", stopped after that iteration), resolving with what Iterations keeps.
export function uciSearch(engine) {
    return ({startFen, moves, depth}) => new Promise((resolve) => {
        const iterations = new Iterations(depth)
        const off = engine.onLine((line) => {
            if (line === null) {
                off()
                resolve({...iterations.result(null), failed: "the engine exited"})
            } else if (line.startsWith("bestmove ")) {
                off()
                resolve(iterations.result(line.split(" ")[1]))
            } else if (iterations.take(parseInfo(line))) engine.send("stop")
        })
        const from = startFen === new Chess().fen() ? "startpos" : `fen ${startFen}`
        engine.send(moves.length ? `position ${from} moves ${moves.join(" ")}` : `position ${from}`)
        engine.send("go infinite")
    })
}

// Reviews the game from `startFen` with `uci` moves: `search` (as uciSearch makes) for each
// position with play; then for the position after the best move instead of each move that
// may have lost something, to `checkDepth`; then, for each move that check finds doubtful, the
// position after the move played again to `verifyDepth`.
// Up to `lanes` searches at once (`search` must take that many). `onProgress(done, total)`
// after each search, the positions' first. Resolves with the positions, moves and the
// judgement (verdicts and per-side summaries); null if `cancelled()` turned true.
export async function reviewGame({startFen, uci, depth = REVIEW_DEPTH, checkDepth = CHECK_DEPTH,
    verifyDepth = VERIFY_DEPTH, search, lanes = 1, onProgress = () => {}, cancelled = () => false}) {
    const {positions, moves} = gamePositions(startFen, uci)
    let total = positions.length
    let done = 0
    const searched = (moves, fen, toDepth) => search({startFen, moves, fen, depth: toDepth})
    await inLanes(lanes, cancelled, positions.map((position, i) => async () => {
        if (!position.end) Object.assign(position, await searched(uci.slice(0, i), position.fen, depth))
        if (!cancelled()) onProgress(++done, total)
    }))
    if (cancelled()) return null
    // The searches of the position after the best move before move i (unless `playedOnly`),
    // and of the one after the move played if it has not been searched as deep, to `toDepth`:
    // each a task of its own.
    const comparison = (toDepth, playedOnly) => ({i, best}) => {
        const played = positions[i + 1]
        const tasks = []
        if (!playedOnly) {
            const line = [...uci.slice(0, i), best]
            const [after] = gamePositions(startFen, line).positions.slice(-1)
            const alternative = {move: best, scores: {}, bests: {}, end: after.end}
            positions[i].alternative = alternative
            if (!after.end) {
                tasks.push(async () => {
                    const found = await searched(line, after.fen, toDepth)
                    Object.assign(alternative, {scores: found.scores, bests: found.bests})
                })
            }
        }
        if (!played.end && deepest(played.deeper ?? played) < toDepth) {
            tasks.push(async () => {
                played.deeper = {scores: (await searched(uci.slice(0, i + 1), played.fen, toDepth)).scores}
            })
        }
        return tasks
    }
    // Runs the comparisons of the moves judgeGame finds worth them, as `wanted(verdict)` says.
    const compare = async (toDepth, wanted, playedOnly = false) => {
        const tasks = judgeGame({positions, moves, depth}).verdicts
            .map((verdict, i) => ({...verdict, i})).filter(wanted).flatMap(comparison(toDepth, playedOnly))
        total += tasks.length
        await inLanes(lanes, cancelled, tasks.map((task) => async () => {
            await task()
            if (!cancelled()) onProgress(++done, total)
        }))
    }
    await compare(checkDepth, (verdict) => !verdict.why && verdict.best && verdict.loss >= RECHECK)
    if (cancelled()) return null
    if (verifyDepth > checkDepth) {
        await compare(verifyDepth, ({checked, capped, loss}) => checked && !capped && loss >= VERIFY[0] && loss < VERIFY[1], true)
    }
    if (cancelled()) return null
    return {positions, moves, depth, checkDepth, verifyDepth, ...judgeGame({positions, moves, depth})}
}

// One search function over several (`searches`, each taking one search at a time): each search
// runs on one that is free. For reviewGame with as many lanes.
export function searchPool(searches) {
    const idle = [...searches]
    return async (wanted) => {
        const search = idle.pop()
        try {
            return await search(wanted)
        } finally {
            idle.push(search)
        }
    }
}

// Runs the `tasks` (functions that return a promise), `lanes` at a time, in order; none is
// started once `cancelled()` holds.
async function inLanes(lanes, cancelled, tasks) {
    let next = 0
    await Promise.all(Array.from({length: Math.min(lanes, tasks.length)}, async () => {
        while (next < tasks.length && !cancelled()) await tasks[next++]()
    }))
}
