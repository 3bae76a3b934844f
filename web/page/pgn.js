// Games as PGN text and back, and positions from FEN text. A game here is {startFen, moves
// (SAN), headers, end}, where `end` is how the game ended ({result, reason, text}, see
// game.js) or null for a game still going; and `root`, the tree of its moves with their side
// lines (see lines.js), for a game that has them.
import {Chess} from "chess.js"

import {lineThrough, movetextWords, newNode, readMoves} from "./lines.js"

export const START_FEN = new Chess().fen()

const pad = (n) => String(n).padStart(2, "0")

export function pgnDate(date = new Date()) {
    return `${date.getFullYear()}.${pad(date.getMonth() + 1)}.${pad(date.getDate())}`
}

// What PGN's Termination tag says of each way a game ends.
const TERMINATION = {abort: "abandoned", time: "time forfeit", "time-draw": "time forfeit"}
const TERMINATION_REASON = {"abandoned": "abort", "time forfeit": "time"}
const RESULTS = ["1-0", "0-1", "1/2-1/2"]
export const RESULT_WORDS = {"1-0": "White wins", "0-1": "Black wins", "1/2-1/2": "Draw"}

const quote = (text) => String(text).replace(/\\/g, "\\\\").replace(/"/g, '\\"')

// The PGN of `game`; the end's words close the move text as a comment. `extras(node)` may
// give words to write after a move (a review's NAGs and comments).
export function toPgn(game, extras = () => []) {
    const result = game.end?.result ?? "*"
    // The seven tags every PGN game has come first, in their order.
    const headers = {Event: "?", Site: "?", Date: pgnDate(), Round: "-", White: "?", Black: "?", Result: "*"}
    Object.assign(headers, game.headers, {Result: result})
    delete headers.Termination
    const termination = game.end && (TERMINATION[game.end.reason] ?? game.headers?.Termination ?? "normal")
    if (termination) headers.Termination = termination
    if (game.startFen !== START_FEN) {
        headers.SetUp = "1"
        headers.FEN = game.startFen
    }
    const words = movetextWords(game.root ?? lineOf(game.startFen, game.moves), extras)
    // A comment cannot hold a closing brace.
    if (game.end?.text) words.push(`{${game.end.text.replace(/}/g, ")")}}`)
    words.push(result)
    return pgnText(headers, words)
}

// A game's PGN text from its tags and the words of its move text, in lines of at most 80
// characters, as PGN asks.
export function pgnText(tags, words) {
    const lines = Object.entries(tags).map(([key, value]) => `[${key} "${quote(value)}"]`)
    const text = []
    let line = ""
    for (const word of words) {
        if (line && line.length + 1 + word.length > 80) {
            text.push(line)
            line = word
        } else line = line ? `${line} ${word}` : word
    }
    if (line) text.push(line)
    return `${lines.join("\n")}\n\n${text.join("\n")}\n`
}

// The tree of one line of moves (SAN) from `startFen`.
function lineOf(startFen, moves) {
    const position = new Chess(startFen)
    const root = newNode(null, null)
    let at = root
    for (const san of moves) {
        const next = newNode(at, position.move(san))
        at.children.push(next)
        at = next
    }
    return root
}

// The tokens of a game's move text: {type: "move" | "number" | "comment" | "nag" | "open" |
// "close" | "result", text}. Throws an Error for text that is none of them.
function tokens(movetext) {
    const found = []
    const pattern = /\s+|;[^\n]*|\{([^}]*)\}?|\$\d+|[!?]{1,2}|\(|\)|(?:1-0|0-1|1\/2-1\/2|\*)(?=\s|$)|\d+\.+|[^\s{}();$]+/gy
    while (pattern.lastIndex < movetext.length) {
        const at = pattern.lastIndex
        const match = pattern.exec(movetext)
        if (!match) throw new Error(`The move text has a stray "${movetext[at]}".`)
        const text = match[0]
        if (/^\s/.test(text) || text.startsWith(";")) continue
        if (text.startsWith("{")) {
            if (!text.endsWith("}")) throw new Error("A comment is opened with { but never closed with }.")
            found.push({type: "comment", text: match[1].trim()})
        } else if (text.startsWith("$") || /^[!?]/.test(text)) found.push({type: "nag", text})
        else if (text === "(") found.push({type: "open", text})
        else if (text === ")") found.push({type: "close", text})
        else if (/^(1-0|0-1|1\/2-1\/2|\*)$/.test(text)) found.push({type: "result", text})
        else if (/^\d+\.+$/.test(text)) found.push({type: "number", text})
        else found.push({type: "move", text: text.replace(/^\d+\.+/, "").replace(/[!?]+$/, "")})
    }
    return found
}

// A game from PGN text; throws an Error saying, in plain words, what is wrong and where.
export function fromPgn(text) {
    if (!text.trim()) throw new Error("The box is empty: paste a PGN game or a FEN position.")
    // A file of several games: the first is taken (a game's tags follow a blank line).
    const games = text.trim().split(/\r?\n[ \t]*\r?\n(?=[ \t]*\[)/)
    const headers = {}
    const tag = /^\s*\[\s*(\w+)\s+"((?:[^"\\]|\\.)*)"\s*\]/
    let rest = games[0]
    for (let match; (match = tag.exec(rest));) {
        headers[match[1]] = match[2].replace(/\\(.)/g, "$1")
        rest = rest.slice(match[0].length)
    }
    if (/^\s*\[/.test(rest)) {
        const line = rest.trim().split("\n")[0]
        throw new Error(`This tag is not of the form [Name "value"]: ${line.slice(0, 60)}`)
    }
    let position
    try {
        position = new Chess(headers.FEN ?? START_FEN)
    } catch (error) {
        throw new Error(`The game's FEN tag is not a position: ${error.message}`)
    }
    const startFen = position.fen()
    const found = tokens(rest)
    const {root} = readMoves(found, startFen)
    const moves = lineThrough(root).slice(1).map((node) => node.move.san)
    for (const san of moves) position.move(san)
    // The game's own comment after its last move, and its result, outside the side lines.
    let comment = null
    let result = headers.Result
    let depth = 0
    for (const token of found) {
        if (token.type === "open") depth++
        else if (token.type === "close") depth--
        else if (depth > 0) continue
        else if (token.type === "comment") comment = token.text
        else if (token.type === "result") result = token.text
        else if (token.type === "move") comment = null
    }
    if (moves.length === 0 && Object.keys(headers).length === 0) {
        throw new Error("This is neither a PGN game (no tags, no moves) nor a FEN position.")
    }
    const kept = {}
    for (const key of ["Event", "Site", "Date", "Round", "White", "Black", "TimeControl", "Termination"]) {
        if (headers[key]) kept[key] = headers[key]
    }
    const end = importedEnd(position, RESULTS.includes(result) ? result : "*", comment, headers.Termination)
    return {startFen, moves, root, headers: kept, end, games: games.length}
}

// How an imported game ended: by the rules on its last position, else by its result, with
// the words of its last comment where it has one.
function importedEnd(position, result, comment, termination) {
    const byRules = endByRules(position)
    if (byRules) return {...byRules, text: comment ?? byRules.text}
    const reason = TERMINATION_REASON[termination] ?? "other"
    // A game without a result has not ended, unless it says it was called off.
    if (result === "*") return reason === "abort" ? {result, reason, text: comment ?? "Game aborted"} : null
    return {result, reason, text: comment ?? RESULT_WORDS[result]}
}

// The end of the game on `position` (chess.js, with the moves that led there) by the rules,
// or null.
export function endByRules(position) {
    if (position.isCheckmate()) {
        const winner = position.turn() === "w" ? "Black" : "White"
        return {result: winner === "White" ? "1-0" : "0-1", reason: "checkmate", text: `Checkmate: ${winner} wins`}
    }
    const draw = (reason, text) => ({result: "1/2-1/2", reason, text})
    if (position.isStalemate()) return draw("stalemate", "Stalemate: draw")
    if (position.isThreefoldRepetition()) return draw("repetition", "Draw by repetition")
    if (position.isDrawByFiftyMoves()) return draw("fifty-moves", "Draw by the fifty-move rule")
    if (position.isInsufficientMaterial()) return draw("material", "Draw: insufficient material")
    return null
}

// A position from FEN text; throws an Error saying what is wrong.
export function fromFen(text) {
    const fen = text.trim().replace(/\s+/g, " ")
    let position
    try {
        position = new Chess(fen)
    } catch (error) {
        // chess.js names the field at fault ("Invalid FEN: ..."): kept, without its prefix.
        throw new Error(`This FEN is not a position: ${error.message.replace(/^Invalid FEN: /, "")}`)
    }
    return {startFen: position.fen(), moves: [], headers: {}, end: endByRules(position), games: 1}
}

// PGN or FEN, told apart by their look: a FEN is one line of six fields with slashes.
export function fromText(text) {
    const trimmed = text.trim()
    if (/^\S*\//.test(trimmed) && !trimmed.includes("[")) return fromFen(trimmed)
    return fromPgn(trimmed)
}
