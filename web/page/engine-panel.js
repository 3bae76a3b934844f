// What KOVRA thinks, under "KOVRA thinks" and in the evaluation bar: it only draws the search's
// lines it is given (see searches.js), or a weaker level's weighing of its moves (levels.js);
// app.js says when they go.
import {formatScore, whiteScore} from "./searches.js"

const $ = (id) => document.getElementById(id)
const FIELDS = ["info-depth", "info-score", "info-move", "info-nodes", "info-nps"]

const count = (n) => (n >= 1e6 ? `${(n / 1e6).toFixed(1)} M` : n >= 1e3 ? `${Math.round(n / 1e3)} k` : `${n}`)

export function clearInfo() {
    for (const id of FIELDS) $(id).textContent = "–"
    $("thinking-note").textContent = ""
}

export function showInfo(info) {
    $("thinking-note").textContent = ""
    if (info.without) {
        // No search to tell of: the book's move, or the only one.
        clearInfo()
        $("info-depth").textContent = info.without
        $("info-move").textContent = info.move?.san ?? "–"
        return
    }
    $("info-depth").textContent = info.depth ?? "–"
    $("info-score").textContent = formatScore(info.score)
    $("info-move").textContent = info.move?.san ?? info.pv[0] ?? "–"
    $("info-nodes").textContent = info.nodes != null ? count(info.nodes) : "–"
    $("info-nps").textContent = info.nps != null ? count(info.nps) : "–"
}

// A picking level weighs every legal move of the position `fen` itself: it says so while it
// thinks, and what it made of them when it has moved (`thought` from levels.js's chooseMove).
// The score is the chosen move's as the level saw it (White's, as every score here), not the
// engine's verdict; there are no nodes to tell of.
export function showLevelThinking(level, moves) {
    clearInfo()
    $("thinking-note").textContent = `Level ${level} weighs its ${moves} moves…`
}

export function showLevelChoice(level, thought, fen) {
    if (thought.moves === 1) return showInfo({without: "only move", move: {san: thought.san}})
    clearInfo()
    const score = formatScore(whiteScore(thought.seen, fen.split(" ")[1]))
    $("info-depth").textContent = thought.depth
    $("info-score").textContent = score
    $("info-move").textContent = thought.san
    $("thinking-note").textContent =
        `Level ${level} weighed ${thought.moves} moves, each to depth ${thought.depth}, and chose ${thought.san} at ${score} as it saw it.`
}

// The bar's white part: half the bar at 0, nearly all of it at a few pawns up; null empties it.
export function showEval(score) {
    const bar = $("eval-bar")
    if (!score) {
        bar.querySelector(".white").style.height = "50%"
        bar.querySelector(".text").textContent = ""
        bar.setAttribute("aria-label", "Evaluation: none")
        return
    }
    let share
    if ("mate" in score) {
        const whiteWins = score.mate === 0 ? score.turn === "b" : score.mate > 0
        share = whiteWins ? 1 : 0
    } else share = 1 / (1 + Math.exp(-score.cp / 250))
    bar.querySelector(".white").style.height = `${(share * 100).toFixed(1)}%`
    const text = "mate" in score && score.mate === 0 ? "#" : formatScore(score)
    bar.querySelector(".text").textContent = text
    bar.setAttribute("aria-label", `Evaluation: ${text}`)
}
