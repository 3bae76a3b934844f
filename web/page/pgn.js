// Games as PGN text and back, and positions from FEN text. A game here is
// {startFen, moves (SAN), headers, result, termination}.
import {Chess} from "./vendor/chess.js/chess.js"

export const START_FEN = new Chess().fen()

const pad = (n) => String(n).padStart(2, "0")

export function pgnDate(date = new Date()) {
    return `${date.getFullYear()}.${pad(date.getMonth() + 1)}.${pad(date.getDate())}`
}

const quote = (text) => String(text).replace(/\\/g, "\\\\").replace(/"/g, '\\"')

// The PGN of `game`; the termination's words close the move text as a comment.
export function toPgn(game) {
    // The seven tags every PGN game has come first, in their order.
    const headers = {Event: "?", Site: "?", Date: pgnDate(), Round: "-", White: "?", Black: "?", Result: "*"}
    Object.assign(headers, game.headers, {Result: game.result})
    if (game.startFen !== START_FEN) {
        headers.SetUp = "1"
        headers.FEN = game.startFen
    }
    const lines = Object.entries(headers).map(([key, value]) => `[${key} "${quote(value)}"]`)
    const position = new Chess(game.startFen)
    const words = []
    for (const san of game.moves) {
        const [, , , , , number] = position.fen().split(" ")
        if (position.turn() === "w") words.push(`${number}.`)
        else if (words.length === 0) words.push(`${number}...`)
        words.push(san)
        position.move(san)
    }
    if (game.termination) words.push(`{${game.termination}}`)
    words.push(game.result)
    // Lines of at most 80 characters, as PGN asks.
    const text = []
    let line = ""
    for (const word of words) {
        if (line && line.length + 1 + word.length > 80) {
            text.push(line)
            line = word
        } else line = line ? `${line} ${word}` : word
    }
    text.push(line)
    return `${lines.join("\n")}\n\n${text.join("\n")}\n`
}

// A game from PGN text; throws an Error saying what is wrong.
export function fromPgn(text) {
    if (!text.trim()) throw new Error("The PGN is empty.")
    // A file of several games: the first is taken (a game's tags follow a blank line).
    const games = text.trim().split(/\r?\n[ \t]*\r?\n(?=[ \t]*\[)/)
    const chess = new Chess()
    try {
        chess.loadPgn(games[0])
    } catch (error) {
        throw new Error(`Not a PGN game: ${error.message}`)
    }
    const headers = chess.getHeaders()
    const moves = chess.history()
    if (moves.length === 0 && !headers.FEN && !/\[\w+\s+"/.test(text)) {
        throw new Error("Not a PGN game: no moves and no headers.")
    }
    const startFen = headers.FEN ?? START_FEN
    const result = ["1-0", "0-1", "1/2-1/2"].includes(headers.Result) ? headers.Result : "*"
    const comment = chess.getComments().at(-1)
    const termination = comment && comment.fen === chess.fen() ? comment.comment : null
    const kept = {}
    for (const key of ["Event", "Site", "Date", "Round", "White", "Black", "TimeControl", "Termination"]) {
        if (headers[key]) kept[key] = headers[key]
    }
    return {startFen, moves, headers: kept, result, termination, games: games.length}
}

// A position from FEN text; throws an Error saying what is wrong.
export function fromFen(text) {
    const fen = text.trim().replace(/\s+/g, " ")
    if (!fen) throw new Error("The FEN is empty.")
    let position
    try {
        position = new Chess(fen)
    } catch (error) {
        throw new Error(`Not a valid FEN: ${error.message}`)
    }
    return {startFen: position.fen(), moves: [], headers: {}, result: "*", termination: null}
}

// PGN or FEN, told apart by their look: a FEN is one line of six fields with slashes.
export function fromText(text) {
    const trimmed = text.trim()
    if (/^\S*\//.test(trimmed) && !trimmed.includes("[")) return fromFen(trimmed)
    return fromPgn(trimmed)
}
