// Game review: every position of a game searched for a fixed time, the scores drawn as a
// graph from White's side, and the moves that lost much marked.
const CLIP = 1000 // centipawns: mates and larger scores are drawn at the edge
// The drop in the mover's score (centipawns, clipped) that marks a move.
const DROPS = [
    [350, "blunder"],
    [200, "mistake"],
    [100, "inaccuracy"],
]

// A score as clipped centipawns from White's side; a mate in 0 means the side to move is mated.
export function clipped(score, turn) {
    if ("mate" in score) {
        if (score.mate === 0) return turn === "w" ? -CLIP : CLIP
        return score.mate > 0 ? CLIP : -CLIP
    }
    return Math.max(-CLIP, Math.min(CLIP, score.cp))
}

// The verdict on each move from the values of the positions before and after it.
export function verdicts(values, moves) {
    return moves.map((move, i) => {
        const drop = move.color === "w" ? values[i] - values[i + 1] : values[i + 1] - values[i]
        return DROPS.find(([least]) => drop >= least)?.[1] ?? null
    })
}

export class Review {
    constructor(searches) {
        this.searches = searches
        this.running = false
    }

    // Searches the positions of the game (the game's `positions`, reached by chess.js's
    // verbose `moves`) one after another for `movetime` ms; `onProgress(done, total)` after
    // each, `onDone(values, marks)` at the end. Positions the rules have ended are valued by
    // the rules.
    run({positions, moves, movetime, onProgress, onDone}) {
        this.running = true
        const values = []
        const total = positions.length
        const next = () => {
            if (!this.running) return
            const i = values.length
            if (i === total) {
                this.running = false
                return onDone(values, verdicts(values, moves))
            }
            const position = positions[i]
            if (position.end) {
                values.push(position.end.reason === "checkmate" ? clipped({mate: 0}, position.turn) : 0)
                onProgress(values.length, total)
                return next()
            }
            const search = this.searches.start({
                kind: "review",
                position,
                go: `movetime ${movetime}`,
                onBest: () => {
                    values.push(search.last ? clipped(search.last.score, "w") : (values.at(-1) ?? 0))
                    onProgress(values.length, total)
                    next()
                },
            })
        }
        next()
    }

    stop() {
        if (!this.running) return
        this.running = false
        this.searches.cancelAll()
    }
}

const WIDTH = 300
const HEIGHT = 100
const SVG = "http://www.w3.org/2000/svg"

function svg(name, attributes) {
    const element = document.createElementNS(SVG, name)
    for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value)
    return element
}

// Draws the graph of `values` (one per position) in `container`, with a mark on each
// judged move; `onPick(ply)` for a click on the graph or a mark.
export function drawGraph(container, {values, marks, ply, onPick}) {
    const last = Math.max(1, values.length - 1)
    const x = (i) => (i / last) * WIDTH
    const y = (v) => HEIGHT / 2 - (v / CLIP) * (HEIGHT / 2)
    const graph = svg("svg", {
        viewBox: `0 0 ${WIDTH} ${HEIGHT}`,
        preserveAspectRatio: "none",
        class: "graph",
        role: "img",
        "aria-label": "Evaluation graph of the game, White's advantage upwards",
    })
    const line = values.map((v, i) => `${x(i).toFixed(1)},${y(v).toFixed(1)}`)
    graph.append(svg("rect", {x: 0, y: 0, width: WIDTH, height: HEIGHT, class: "black-side"}))
    graph.append(svg("polygon", {points: `0,${HEIGHT} ${line.join(" ")} ${WIDTH},${HEIGHT}`, class: "white-side"}))
    graph.append(svg("line", {x1: 0, y1: HEIGHT / 2, x2: WIDTH, y2: HEIGHT / 2, class: "middle"}))
    graph.append(svg("line", {x1: x(ply), y1: 0, x2: x(ply), y2: HEIGHT, class: "shown"}))
    marks.forEach((mark, i) => {
        if (!mark) return
        const dot = svg("circle", {cx: x(i + 1), cy: y(values[i + 1]), r: 4, class: `mark ${mark}`})
        dot.dataset.ply = i + 1
        dot.append(svg("title", {}))
        dot.firstChild.textContent = `${mark} at move ${Math.floor(i / 2) + 1}`
        graph.append(dot)
    })
    graph.addEventListener("click", (event) => {
        const target = event.target.closest?.("circle.mark")
        if (target) return onPick(Number(target.dataset.ply))
        const box = graph.getBoundingClientRect()
        onPick(Math.round(((event.clientX - box.left) / box.width) * last))
    })
    container.replaceChildren(graph)
}
