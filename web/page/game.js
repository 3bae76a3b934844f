// The game on the page: where it started, its moves, its clocks, whose turn it is, which of its
// positions is shown and how it ended. Every change of the game is one of the methods below,
// and each is announced to the listeners (the page's views), which read the game and keep no
// copy of it.
import {Chess} from "chess.js"

import {Clock, DEFAULT_CONTROL, other, parseControl} from "./clock.js"
import {addMove, isMainLine, lineThrough, newNode, pathTo, promote, removeLine} from "./lines.js"
import {endByRules, pgnDate, START_FEN} from "./pgn.js"

export {START_FEN}
export const SIDE_NAME = {w: "White", b: "Black"}

// "e7e8q" as chess.js takes it.
export const lanMove = (text) => ({from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4]})
// A move as chess.js takes it: SAN or {from, to, promotion} as given, UCI text taken apart.
const asMove = (move) => (typeof move === "string" && /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(move) ? lanMove(move) : move)

// The game's positions are a tree (see lines.js): each holds the move that led to it, the
// position it came from and the moves made from it. The first of those continues the game; the
// others are side lines, which the analysis board adds.

export class Game {
    // `now` gives the time in ms for the clocks (the tests pass their own).
    constructor({now = () => performance.now()} = {}) {
        this.now = now
        this.listeners = new Set()
        this.mode = "play" // "play": against KOVRA; "analysis": both sides' moves by hand
        this.human = "w"
        this.clock = null // null: untimed
        this.end = null // {result, reason, text} once the game has ended
        this.going = false // a game against KOVRA, started and not ended
        this.suspended = false // kept from an earlier visit, waiting for the player's word
        this.headers = {}
        this.source = "game" // "game": played on this page; "file": read from PGN or FEN
        this.premove = null // {from, to}: the player's move for after KOVRA's
        this.review = null // the last review of these moves, as review.js gives it to the views
        this.setMoves(START_FEN, [])
    }

    // `listener(kind, detail)` after every change; kind is the method's name.
    onChange(listener) {
        this.listeners.add(listener)
        return () => this.listeners.delete(listener)
    }

    changed(kind, detail = {}) {
        for (const listener of [...this.listeners]) listener(kind, detail)
    }

    // --- reading the game -----------------------------------------------------------------

    // The positions of the game from its start: [start, after move 1, ...], without its side
    // lines.
    line() {
        const nodes = [this.root]
        while (nodes.at(-1).children.length) nodes.push(nodes.at(-1).children[0])
        return nodes
    }

    // chess.js's verbose moves of the game.
    get moves() {
        return this.line().slice(1).map((n) => n.move)
    }

    // The number of moves made to reach the shown position.
    get ply() {
        let ply = 0
        for (let n = this.shown; n.parent; n = n.parent) ply++
        return ply
    }

    get atEnd() {
        return this.shown.children.length === 0
    }

    // The side to move in the game's last position.
    get turn() {
        return this.chess.turn()
    }

    // A game against KOVRA that goes on (a kept one once the player continues it).
    get playing() {
        return this.going && !this.suspended
    }

    // A game against KOVRA with moves that a new game or an import would throw away.
    get inProgress() {
        return this.going && this.chess.history().length > 0
    }

    hasMoved(side) {
        return this.chess.history({verbose: true}).some((m) => m.color === side)
    }

    // The moves from the start to `at`: a position of the tree, or the game's position after
    // that many moves.
    movesTo(at = this.shown) {
        const nodes = typeof at === "number" ? this.line().slice(0, at + 1) : pathTo(at)
        return nodes.slice(1).map((n) => n.move)
    }

    // The position `at` (as movesTo's), with the moves before it (for repetitions).
    position(at = this.shown) {
        const position = new Chess(this.startFen)
        for (const move of this.movesTo(at)) position.move(move.san)
        return position
    }

    // What the engine is told of the position `at`: {startFen, moves (UCI), fen}.
    searchPosition(at = this.shown) {
        const moves = this.movesTo(at)
        return {startFen: this.startFen, moves: moves.map((m) => m.lan), fen: moves.at(-1)?.after ?? this.startFen}
    }

    // The game's last position, where its moves are made.
    get last() {
        return this.line().at(-1)
    }

    // Every position of the game, from the start: {fen, turn, moves (UCI, to reach it), end}
    // where `end` is the end by the rules on that position, or null.
    positions() {
        const position = new Chess(this.startFen)
        const found = [{fen: position.fen(), turn: position.turn(), moves: [], end: endByRules(position)}]
        for (const move of this.moves) {
            position.move(move.san)
            found.push({fen: position.fen(), turn: position.turn(), moves: found.at(-1).moves.concat(move.lan),
                end: endByRules(position)})
        }
        return found
    }

    // The plies that take back the player's last move and KOVRA's answer, or 0. Only a game
    // that goes on takes back: a game that has ended keeps its result.
    takeBackPlies() {
        if (!this.playing) return 0
        const moves = this.moves
        const last = moves.findLastIndex((m) => m.color === this.human)
        return last < 0 ? 0 : moves.length - last
    }

    // The game as the page keeps it between visits, or null for one not worth keeping.
    toSaved() {
        if (!this.inProgress) return null
        return {
            startFen: this.startFen,
            moves: this.moves.map((m) => m.lan),
            human: this.human,
            clock: this.clock?.toJSON() ?? null,
            headers: this.headers,
        }
    }

    // --- changing it ----------------------------------------------------------------------

    setMoves(startFen, moves) {
        this.startFen = startFen
        this.chess = new Chess(startFen) // the game's last position, with the moves to it
        this.root = newNode(null, null)
        this.shown = this.root
        for (const move of moves) this.append(move)
        this.review = null
    }

    // The game as a tree of lines read from PGN (see lines.js), shown at its last position.
    setTree(startFen, root) {
        this.setMoves(startFen, [])
        this.root = root
        for (const move of this.moves) this.chess.move(move.san)
        this.shown = this.last
    }

    // Adds `move` (SAN, UCI text or {from, to, promotion}) after the game's last position;
    // throws if it is not legal there.
    append(move) {
        const made = this.chess.move(asMove(move))
        const last = this.last
        const next = newNode(last, made)
        last.children.push(next)
        this.shown = next
        return made
    }

    // A new game against KOVRA from `startFen`, with the player's side `human` and the clock
    // `control` ("180+2", or "untimed").
    start({startFen = START_FEN, human = "w", control = DEFAULT_CONTROL} = {}) {
        const clock = parseControl(control)
        this.mode = "play"
        this.human = human
        this.setMoves(startFen, [])
        this.clock = clock && new Clock(clock.base, clock.increment, this.now)
        this.end = null
        this.going = true
        this.suspended = false
        this.premove = null
        this.headers = {Date: pgnDate(), TimeControl: this.clock ? this.clock.control : "-"}
        this.source = "game"
        this.changed("start")
    }

    // Makes `move` in the game, at its last position. In a game against KOVRA each side's
    // clock runs from that side's first move on; a timed move earns the increment. Returns
    // chess.js's move, or null when the mover's time had run out already.
    play(move, {byKovra = false} = {}) {
        if (this.mode === "play") {
            if (!this.playing) throw new Error("the game is not going on")
            if (this.tick()) return null
        }
        const mover = this.turn
        const timed = this.hasMoved(mover)
        const made = this.append(move)
        this.review = null
        if (!byKovra) this.premove = null
        if (this.mode === "analysis") {
            this.end = endByRules(this.chess)
            this.changed("play", {move: made})
            return made
        }
        if (this.clock) {
            this.clock.run(null)
            if (timed) this.clock.credit(mover)
            this.runClock()
        }
        const end = endByRules(this.chess)
        if (end) this.finish(end, "play", {move: made, byKovra})
        else this.changed("play", {move: made, byKovra})
        return made
    }

    // On the analysis board: `move` from the shown position. At the game's last position it
    // continues the game; elsewhere it goes on to the move when the tree has it already, or
    // starts a side line there, and the game's own moves stay as they are.
    playHere(move) {
        if (this.mode !== "analysis") throw new Error("moves by hand are for the analysis board")
        if (this.shown === this.last) return this.play(move)
        const made = this.position().move(asMove(move))
        this.shown = addMove(this.shown, made)
        this.changed("play", {move: made})
        return made
    }

    // Whether the shown position is in a side line, not on the game's own line.
    get inSideLine() {
        return !isMainLine(this.shown)
    }

    // The game's own moves up to the shown position, or up to where its side line leaves them.
    get gamePly() {
        let at = this.shown
        while (!isMainLine(at)) at = at.parent
        return pathTo(at).length - 1
    }

    // On the analysis board, the side line shown goes up one level (see lines.js). When it
    // becomes the game's own line, the game has its moves: its review goes, and its end is
    // the one by the rules of its new last position.
    promoteLine() {
        if (this.mode !== "analysis" || !this.inSideLine) return
        promote(this.shown)
        if (!this.inSideLine) {
            this.chess = new Chess(this.startFen)
            for (const move of this.moves) this.chess.move(move.san)
            this.review = null
            this.end = endByRules(this.chess)
        }
        this.changed("promoteLine")
    }

    // On the analysis board, the shown move of a side line and the moves after it are dropped;
    // the position before it is shown.
    deleteLine() {
        if (this.mode !== "analysis" || !this.inSideLine) return
        this.shown = removeLine(this.shown)
        this.changed("deleteLine")
    }

    // The moves after the shown position are dropped.
    cut() {
        const keep = this.ply
        while (this.chess.history().length > keep) this.chess.undo()
        this.shown.children = []
        this.review = null
    }

    // The running side, if any: the side to move, once it has made its first move.
    runClock() {
        this.clock?.run(this.playing && this.hasMoved(this.turn) ? this.turn : null)
    }

    // Looks at the clock: a side whose time has run out loses, or draws when the other side
    // cannot mate. Returns whether the game ended.
    tick() {
        if (!this.playing || !this.clock) return false
        const loser = this.clock.flagged()
        if (!loser) return false
        const [lost, won] = [SIDE_NAME[loser], SIDE_NAME[other(loser)]]
        if (canMate(this.chess, other(loser))) {
            this.finish({result: loser === "w" ? "0-1" : "1-0", reason: "time", text: `${lost} lost on time: ${won} wins`})
        } else {
            this.finish({result: "1/2-1/2", reason: "time", text: `${lost} ran out of time, but ${won} cannot mate: draw`})
        }
        return true
    }

    finish(end, kind = "finish", detail = {}) {
        this.end = end
        this.going = false
        this.clock?.run(null)
        this.premove = null
        this.changed(kind, detail)
    }

    resign() {
        if (!this.playing || this.moves.length < 2) return
        const [lost, won] = [SIDE_NAME[this.human], SIDE_NAME[other(this.human)]]
        this.finish({result: this.human === "w" ? "0-1" : "1-0", reason: "resign", text: `${lost} resigns: ${won} wins`},
            "resign")
    }

    // Before each side has moved a game can be called off, without a result.
    abort() {
        if (!this.playing || this.moves.length >= 2) return
        this.finish({result: "*", reason: "abort", text: "Game aborted"}, "abort")
    }

    takeBack() {
        const plies = this.takeBackPlies()
        if (!plies) return
        this.shown = this.line().at(-1 - plies)
        this.cut()
        this.premove = null
        this.runClock()
        this.changed("takeBack")
    }

    // Shows `target`: a position of the tree, or the one after that many moves (clamped) on
    // the line the shown position is on, side line or not.
    show(target) {
        let shown = target
        if (typeof target === "number") {
            const line = lineThrough(this.shown)
            shown = line[Math.max(0, Math.min(target, line.length - 1))]
        }
        if (shown === this.shown) return
        this.shown = shown
        this.changed("show")
    }

    setPremove(premove) {
        this.premove = premove
        this.changed("premove")
    }

    setReview(review) {
        this.review = review
        this.changed("review")
    }

    // The analysis board, for a game that is not going on; leaving it comes back to the same
    // moves and the same end.
    analyse() {
        if (this.playing || this.mode === "analysis") return
        this.mode = "analysis"
        this.suspended = false
        this.changed("analyse")
    }

    leaveAnalysis() {
        if (this.mode !== "analysis") return
        this.mode = "play"
        this.changed("leaveAnalysis")
    }

    // A game read from PGN or FEN (see pgn.js), on the analysis board; with its side lines
    // when it has the tree of them.
    load({startFen, moves, root, headers, end}) {
        if (root) this.setTree(startFen, root)
        else this.setMoves(startFen, moves)
        this.mode = "analysis"
        this.clock = null
        this.end = end
        this.going = false
        this.suspended = false
        this.premove = null
        this.headers = headers
        this.source = "file"
        this.changed("load")
    }

    // A game kept from an earlier visit (see toSaved): shown, its clocks stopped, until the
    // player continues it. Throws on a kept game that does not replay.
    restore(saved) {
        const clock = saved.clock ? Clock.fromJSON(saved.clock, this.now) : null
        if (!["w", "b"].includes(saved.human)) throw new Error("a kept game without the player's side")
        this.setMoves(saved.startFen, saved.moves)
        this.mode = "play"
        this.human = saved.human
        this.clock = clock
        this.end = null
        this.going = true
        this.suspended = true
        this.premove = null
        this.headers = saved.headers ?? {}
        this.source = "game"
        this.changed("restore")
    }

    resume() {
        if (!this.suspended) return
        this.suspended = false
        this.runClock()
        this.changed("resume")
    }
}

// Whether `side` has the material to mate at all: more than a king, or a king and one bishop
// or knight.
export function canMate(position, side) {
    const pieces = position.board().flat().filter((p) => p && p.color === side && p.type !== "k")
    return !(pieces.length === 0 || (pieces.length === 1 && "bn".includes(pieces[0].type)))
}
