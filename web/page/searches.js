// The engine's searches as the page sees them. The engine answers every "go" with one
// "bestmove", in order, and a new "go" waits until the running search has answered; so
// the oldest search not yet answered is the one the "info" lines are about. A search
// that is no longer wanted is cancelled: it is told to stop and its lines are dropped.
import {Chess} from "chess.js"

import {START_FEN} from "./pgn.js"
import {parseInfo, uciToMove} from "./uci.js"

// "position" for the game that starts at `startFen` and continues with `moves` (UCI text).
export function positionCommand(startFen, moves) {
    const from = startFen === START_FEN ? "startpos" : `fen ${startFen}`
    return moves.length ? `position ${from} moves ${moves.join(" ")}` : `position ${from}`
}

// A score from the side to move's view as White's: {cp} or {mate}, signs turned.
export function whiteScore(score, turn) {
    const sign = turn === "w" ? 1 : -1
    return "mate" in score ? {mate: sign * score.mate} : {cp: sign * score.cp}
}

export function formatScore(score) {
    if (!score) return "–"
    if ("mate" in score) return `#${score.mate}`
    return (score.cp / 100).toFixed(2).replace(/^(?=\d)/, "+")
}

export class Searches {
    // `onFault(text)` hears of every answer against the protocol.
    constructor(engine, onFault) {
        this.engine = engine
        this.onFault = onFault
        this.queue = [] // one entry per "go" still to be answered, oldest first
        engine.onLine((line) => {
            if (line?.startsWith("info ")) this.info(line)
            else if (line?.startsWith("bestmove ")) this.bestMove(line.split(" ")[1])
        })
    }

    // Starts a search of `position` ({startFen, moves (UCI), fen}: the game's searchPosition);
    // `go` is the rest of the "go" line. `onInfo(info)` gets each scored info line with the
    // score as White's and the first move in SAN; `onBest(move)` the answer as chess.js's move.
    start({kind, position: {startFen, moves, fen}, go, onInfo = () => {}, onBest = () => {}}) {
        const search = {kind, fen, cancelled: false, onInfo, onBest, last: null}
        this.queue.push(search)
        this.engine.send(positionCommand(startFen, moves))
        this.engine.send(`go ${go}`)
        return search
    }

    // Every search still running is told to stop; their answers will be dropped.
    cancelAll() {
        const live = this.queue.filter((s) => !s.cancelled)
        for (const search of live) search.cancelled = true
        if (live.length) this.engine.send("stop")
    }

    // Stops the live search, whose answer is still taken.
    stop() {
        if (this.live()) this.engine.send("stop")
    }

    live() {
        return this.queue.find((s) => !s.cancelled) ?? null
    }

    get idle() {
        return this.queue.length === 0
    }

    info(line) {
        const search = this.queue[0]
        const info = parseInfo(line)
        if (!search || search.cancelled || !info) return
        const position = new Chess(search.fen)
        info.score = whiteScore(info.score, position.turn())
        info.move = null
        info.without = null
        try {
            info.move = new Chess(search.fen).move(uciToMove(info.pv[0]))
        } catch {
            // an info line without a legal first move still has its depth and score
        }
        // The engine answers from its book, or with the only legal move, without a search: one
        // node at depth 1.
        if (info.depth === 1 && info.nodes === 1) info.without = position.moves().length > 1 ? "book" : "only move"
        search.last = info
        search.onInfo(info)
    }

    bestMove(text) {
        const search = this.queue.shift()
        if (!search) return this.onFault(`"bestmove ${text}" answers no "go"`)
        let move = null
        try {
            move = new Chess(search.fen).move(uciToMove(text))
        } catch {
            move = null
        }
        if (!move) return this.onFault(`"bestmove ${text}" is not a legal move in ${search.fen}`)
        if (!search.cancelled) search.onBest(move)
    }
}
