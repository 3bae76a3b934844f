// The words of the status line under the board, from the game and what the page is doing: the
// one place that says whose move it is, how the game ended, what is being viewed or searched.
import {endByRules} from "./pgn.js"

export const NO_ISOLATION = "The engine cannot start: the server must send the headers " +
    "Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: require-corp."

// "Viewing move 12… Nf6" for the position after `move` (chess.js's), shown while the game is
// elsewhere; null is the start.
export function viewingWords(move) {
    if (!move) return "Viewing the start position"
    const number = move.before.split(" ")[5]
    return `Viewing move ${number}${move.color === "b" ? "…" : "."} ${move.san}`
}

// [words, whether they tell of an end or a fault]. `isolated`: whether the engine can start;
// `faults`: the engine's faults; `note`: a passing word of the page's, which the game's next
// change clears; `reviewing`, `hinting`: whether a review or a hint search runs.
export function statusWords(game, {isolated = true, faults = [], note = null, reviewing = false, hinting = false} = {}) {
    if (!isolated) return [NO_ISOLATION, true]
    if (faults.length) return [`Engine fault: ${faults.at(-1)}`, true]
    if (note) return [note, false]
    if (game.suspended) return ["A game in progress was kept: continue it or abandon it.", false]
    if (game.mode === "analysis") {
        const end = endByRules(game.position())
        if (end) return [end.text, false]
        if (reviewing) return ["Reviewing the game…", false]
        return ["Analysis: KOVRA searches the shown position", false]
    }
    if (!game.atEnd) return [viewingWords(game.shown.move), false]
    if (game.end) return [game.end.text, true]
    if (!game.playing) return ["", false]
    if (hinting) return ["KOVRA is looking for your best move…", false]
    return [game.turn === game.human ? "Your move" : "KOVRA is thinking…", false]
}
