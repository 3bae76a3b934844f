// KOVRA's playing levels. The engine itself has one strength, set by its search time; the
// weaker levels are made here. They search every legal move shallowly (the position after
// the move, stopped after a fixed iteration), and pick among them the way a weaker player
// does: they sometimes overlook the reply that refutes a move (and hang a piece), sometimes
// overlook what a move wins (a capture, a mate, the only defence of an attacked piece), and
// choose among the moves that look about equal by a softmax of their scores. The top
// numbered level is the engine's own search at a fixed time a move; above it, the full level
// plays on its clock.
//
// The same module serves the page (through its Web Worker engine) and the native UCI engine
// of level-engine.mjs, with which each level's rating is measured in a tournament manager.
import {Chess} from "chess.js"

import {parseInfo} from "./uci.js"

// `rating` is the level's measured rating on stockfish's UCI_Elo scale (see the README).
// Picking levels: `depth` of each candidate's search (the engine's iteration number),
// `temperature` of the softmax in centipawns, `blunder` the chance per losing move that its
// refutation is overlooked, `miss` the chance per winning move that its gain is overlooked.
// Searching levels: `movetime` in milliseconds.
export const LEVELS = [
    {level: 1, rating: 250, depth: 4, temperature: 104, blunder: 0.153, miss: 0.34},
    {level: 2, rating: 450, depth: 4, temperature: 85, blunder: 0.122, miss: 0.272},
    {level: 3, rating: 600, depth: 4, temperature: 69, blunder: 0.097, miss: 0.216},
    {level: 4, rating: 800, depth: 4, temperature: 54, blunder: 0.072, miss: 0.16},
    {level: 5, rating: 950, depth: 4, temperature: 45, blunder: 0.058, miss: 0.128},
    {level: 6, rating: 1200, depth: 4, temperature: 32, blunder: 0.036, miss: 0.08},
    {level: 7, rating: 1450, depth: 4, temperature: 10, blunder: 0, miss: 0},
    {level: 8, rating: 1750, movetime: 500},
]

export function levelName(level) {
    const {rating} = LEVELS[level - 1]
    return `Level ${level} (about ${rating})`
}

// The full level's pace in a game without clocks.
export const UNTIMED_MOVETIME = 5000

// The rest of the "go" command for the levels that search the position itself: `level` is
// the level choice's value (a level number, or "clock" for the full level), `clock` the
// game's (null when untimed). The full level plays on its own clock, or, in a game without
// clocks, at a pace of its own.
export function goCommand(level, clock) {
    if (level !== "clock") return `movetime ${LEVELS[level - 1].movetime}`
    if (!clock) return `movetime ${UNTIMED_MOVETIME}`
    clock.charge()
    const ms = (side) => Math.max(0, Math.round(clock.left[side]))
    return `wtime ${ms("w")} btime ${ms("b")} winc ${clock.increment} binc ${clock.increment}`
}

// Scores of mates on the centipawn scale: above any material count, nearer mates higher.
const MATE = 30000
const mateScore = (moves) => (moves > 0 ? MATE - moves : -MATE - moves)

// A move's score for the side that plays it: the search of the position after it is from the
// opponent's side. `{mate: 0}` is the opponent checkmated.
function moverScore(score) {
    if ("mate" in score) return score.mate === 0 ? MATE : -mateScore(score.mate)
    return -score.cp
}

// The searches a level needs, over engines that speak UCI line by line: `engine.send(line)`
// and `engine.onLine(listener)`, which calls the listener with each line and with null when the
// engine exits, and returns a function that removes it. The page's engine and the native one
// of level-engine.mjs both offer that. Each engine runs one request at a time; with several,
// requests run side by side (a shallow search mostly waits on the engine's polling, not on
// its processor).
export class LevelSearcher {
    constructor(...engines) {
        this.free = engines
        this.waiting = [] // requests for an engine, oldest first
    }

    async withEngine(job) {
        const engine = this.free.pop() ?? (await new Promise((resolve) => this.waiting.push(resolve)))
        try {
            return await job(engine)
        } finally {
            const next = this.waiting.shift()
            if (next) next(engine)
            else this.free.push(engine)
        }
    }

    // Runs `go` on `position` ("position ..." line) and resolves with {move, info}: the
    // "bestmove" move and the first info line for which `enough(info)` holds, after which the
    // search is stopped, or the last one.
    run(position, go, enough = () => false) {
        return this.withEngine((engine) => new Promise((resolve, reject) => {
            let chosen = null
            let last = null
            const off = engine.onLine((line) => {
                if (line === null) {
                    off()
                    reject(new Error("the engine exited"))
                } else if (line.startsWith("info ")) {
                    const info = parseInfo(line)
                    if (!info) return
                    last = info
                    if (!chosen && enough(info)) {
                        chosen = info
                        engine.send("stop")
                    }
                } else if (line.startsWith("bestmove")) {
                    off()
                    resolve({move: line.split(" ")[1], info: chosen ?? last})
                }
            })
            engine.send(position)
            engine.send(go)
        }))
    }

    // The score of `position` for its side to move after the iteration `depth` of an unlimited
    // search (the engine then stops); a root without moves answers after its first iteration.
    async score(position, depth) {
        const {info} = await this.run(position, "go infinite", (i) => i.depth >= depth)
        return info.score
    }

    // The engine's move after `movetime` ms, and its score.
    async play(position, movetime) {
        const {move, info} = await this.run(position, `go movetime ${movetime}`)
        return {move, score: info?.score ?? null}
    }
}

export function positionLine(startFen, moves) {
    return moves.length ? `position fen ${startFen} moves ${moves.join(" ")}` : `position fen ${startFen}`
}

const uci = (move) => move.from + move.to + (move.promotion ?? "")

// The legal moves of the game that starts at `startFen` and continues with `moves`, each as
// {uci, san, captured, ...} (chess.js's moves).
export function legalMoves(startFen, moves) {
    const game = new Chess(startFen)
    for (const m of moves) game.move({from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4]})
    return game.moves({verbose: true})
}

// A picking level's choice among moves with the scores `scores` (centipawns for the mover,
// mates as ±MATE): the index chosen, drawn with `random` (uniform in [0, 1)).
export function pick(level, scores, random = Math.random) {
    return weigh(LEVELS[level - 1], scores, random).index
}

// The choice, and the scores as the level saw them.
function weigh(l, scores, random) {
    const sorted = [...scores].sort((a, b) => a - b)
    const median = sorted[Math.floor(sorted.length / 2)]
    // Against the common run of moves, a move that loses may look like one of them, its
    // refutation unseen; and so may a move that gains, what it wins (or saves) unseen.
    const seen = scores.map((s) => {
        if (s < median - 100 && random() < l.blunder) return median
        if (s > median + 100 && random() < l.miss) return median
        return s
    })
    const top = Math.max(...seen)
    const weights = seen.map((s) => Math.exp((s - top) / l.temperature))
    let r = random() * weights.reduce((a, b) => a + b, 0)
    for (const [index, w] of weights.entries()) {
        r -= w
        if (r < 0) return {index, seen}
    }
    return {index: weights.length - 1, seen}
}

// A mover's score on the centipawn scale as the engine gives it from here: {cp} or {mate}. A
// mate after the move is one move longer from here; a mate against it is as long.
function engineScore(value) {
    if (value > MATE - 1000) return {mate: MATE - value + 1}
    if (value < 1000 - MATE) return {mate: -(MATE + value)}
    return {cp: value || 0} // 0, not the -0 of a turned 0
}

// The level's move in the game that starts at `startFen` and continues with `moves` (UCI
// text), or null when the game is over: {move (UCI text), score (the position's score for the
// side to move, as the engine gives it, {cp} or {mate}), thought}. A picking level's `thought`
// is what it made of the position, for the player to see: how many moves it weighed, to which
// depth, and the move it chose (SAN) with its score as the level saw it, an overlooked
// refutation or gain unseen; a searching level has none.
export async function chooseMove(level, startFen, moves, searcher, random = Math.random) {
    const l = LEVELS[level - 1]
    const legal = legalMoves(startFen, moves)
    if (legal.length === 0) return null
    if (l.movetime) return {...(await searcher.play(positionLine(startFen, moves), l.movetime)), thought: null}
    if (legal.length === 1) {
        return {move: uci(legal[0]), score: null, thought: {moves: 1, depth: 0, san: legal[0].san, seen: null}}
    }
    const scores = await Promise.all(legal.map(async (m) => {
        const after = new Chess(m.after)
        if (after.isCheckmate()) return MATE
        if (after.isStalemate() || after.isInsufficientMaterial()) return 0
        return moverScore(await searcher.score(positionLine(startFen, [...moves, uci(m)]), l.depth))
    }))
    const {index, seen} = weigh(l, scores, random)
    const thought = {moves: legal.length, depth: l.depth, san: legal[index].san, seen: engineScore(seen[index])}
    return {move: uci(legal[index]), score: engineScore(Math.max(...scores)), thought}
}
