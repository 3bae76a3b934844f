// What KOVRA thinks, under "KOVRA thinks" and in the evaluation bar: it only draws the search's
// lines it is given (see searches.js); app.js says when they go.
import {formatScore} from "./searches.js"

const $ = (id) => document.getElementById(id)
const FIELDS = ["info-depth", "info-score", "info-move", "info-nodes", "info-nps"]

const count = (n) => (n >= 1e6 ? `${(n / 1e6).toFixed(1)} M` : n >= 1e3 ? `${Math.round(n / 1e3)} k` : `${n}`)

export function clearInfo() {
    for (const id of FIELDS) $(id).textContent = "–"
}

export function showInfo(info) {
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
