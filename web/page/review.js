// Game review on the page: the review's searches (review-search.js) run through the page's
// engine and engines of the review's own, the judgement's marks, best moves and evaluations
// for the views, and the graph of the scores from White's side.
import {evalText, MARK_TEXT, shownScore, whiteView} from "./review-judge.js"
import {Iterations, reviewGame, sanLine, searchPool} from "./review-search.js"
import {formatScore, Searches, whiteScore} from "./searches.js"
import {Engine} from "./uci.js"

// How many searches a review runs at once, each on an engine of its own (a search uses one
// core): the page's engine and up to three more, leaving a core for the page itself. With
// three the same 29-position game took 9.8-15.4 s in Chromium, the verifying depth-8
// searches of its last moves running on alone; with four, 9.2-9.6 s.
const LANES = Math.max(1, Math.min(4, (globalThis.navigator?.hardwareConcurrency ?? 1) - 1))

const CLIP = 1000 // centipawns: mates and larger scores are drawn at the edge

// A score as clipped centipawns from White's side; a mate in 0 means the side to move is mated.
export function clipped(score, turn) {
    if ("mate" in score) {
        if (score.mate === 0) return turn === "w" ? -CLIP : CLIP
        return score.mate > 0 ? CLIP : -CLIP
    }
    return Math.max(-CLIP, Math.min(CLIP, score.cp))
}

// The review's search function over the page's searches: "go infinite", stopped once the
// wanted iteration has reported (see Iterations).
function pageSearch(searches) {
    return ({startFen, moves, fen, depth}) => new Promise((resolve) => {
        const iterations = new Iterations(depth)
        const turn = fen.split(" ")[1]
        searches.start({
            kind: "review",
            position: {startFen, moves, fen},
            go: "infinite",
            // The searches give White's view; the review wants the side to move's.
            onInfo: (info) => {
                if (iterations.take({...info, score: whiteScore(info.score, turn)})) searches.stop()
            },
            onBest: (move) => resolve(iterations.result(move.lan)),
        })
    })
}

// What the views show of a finished review: per move its mark, the best move's SAN for a
// marked one and the evaluation after it; per position the graph's value; per side the counts.
function forViews({positions, moves, verdicts, sides, depth}) {
    return {
        marks: verdicts.map((v) => v.mark),
        // The best line (SAN: the best move, then the reply to it where known) of a marked move.
        lines: verdicts.map((v, i) => (v.mark && v.best ? sanLine(moves[i].fen, v.line) : null)),
        // As the move list shows them ("+0.35", "#-2"), and as PGN's [%eval] writes them.
        evaluations: verdicts.map((v) => (v.evaluation && v.evaluation.mate !== 0 ? formatScore(v.evaluation) : null)),
        evals: verdicts.map((v) => (v.evaluation && evalText(v.evaluation)) || null),
        values: positions.map((p) => {
            const turn = p.fen.split(" ")[1]
            const score = shownScore(p, depth)
            return score ? clipped(whiteView(score, turn) ?? score, turn) : 0
        }),
        sides,
    }
}

export class Review {
    // `searches` are the page's; `onFault(text)` hears of faults of the review's own engines.
    constructor(searches, onFault) {
        this.searches = searches
        this.onFault = onFault
        this.pool = null // the searches a review runs on, the page's first; made for each review
        this.running = false
        this.runs = 0 // a stopped run's late answers are dropped: only the last one counts
    }

    // The page's searches and those of the review's own engines, started for the review; an
    // engine that does not start is left out.
    async engines() {
        this.pool ??= Promise.all(Array.from({length: LANES - 1}, async () => {
            const engine = new Engine()
            engine.onLine((line) => line === null && this.onFault("a review engine exited"))
            engine.send("uci")
            await engine.waitFor((line) => line === "uciok")
            return new Searches(engine, this.onFault)
        }).map((started) => started.catch(() => null)))
            .then((own) => [this.searches, ...own.filter(Boolean)])
        return this.pool
    }

    // Reviews the game from `startFen` with `uci` moves; `onProgress(text)` as it goes and
    // `onDone(review)` with what the views show (see forViews).
    async run({startFen, uci, onProgress, onDone}) {
        this.running = true
        const run = ++this.runs
        const cancelled = () => run !== this.runs || !this.running
        let positions = 0
        const pool = await this.engines()
        if (cancelled()) return
        reviewGame({
            startFen,
            uci,
            search: searchPool(pool.map(pageSearch)),
            lanes: pool.length,
            cancelled,
            onProgress: (done, total) => {
                if (cancelled()) return
                positions ||= uci.length + 1
                onProgress(done <= positions ? `Reviewing: ${done} of ${positions} positions`
                    : `Reviewing: checking moves, ${done - positions} of ${total - positions} searches`)
            },
        }).then((review) => {
            if (!review || cancelled()) return
            this.running = false
            this.release()
            onDone(forViews(review))
        })
    }

    stop() {
        if (!this.running) return
        this.running = false
        this.searches.cancelAll()
        this.release()
    }

    // Ends the review's own engines, whose memory a phone wants back.
    release() {
        const pool = this.pool
        this.pool = null
        pool?.then((searches) => searches.slice(1).forEach(({engine}) => engine.terminate()))
    }
}

// "1 inaccuracy, 0 mistakes, 2 blunders" and the accuracy of one side's summary.
export function sideText({inaccuracy, mistake, blunder, accuracy}) {
    const count = (n, one, many) => `${n} ${n === 1 ? one : many}`
    return `${count(inaccuracy, "inaccuracy", "inaccuracies")}, ${count(mistake, "mistake", "mistakes")}, ` +
        `${count(blunder, "blunder", "blunders")}` + (accuracy === null ? "" : `; accuracy ${Math.round(accuracy)} %`)
}

// The words of a marked move (its FEN before) with its best line, SAN: "Blunder (??). Best was
// g6, then 4. Nf3."
export function markText(mark, line, fen) {
    const words = `${mark[0].toUpperCase()}${mark.slice(1)} (${MARK_TEXT[mark]}).`
    if (!line?.length) return words
    if (line.length === 1) return `${words} Best was ${line[0]}.`
    const [number, turn] = [Number(fen.split(" ")[5]), fen.split(" ")[1]]
    const reply = turn === "w" ? `${number}… ${line[1]}` : `${number + 1}. ${line[1]}`
    return `${words} Best was ${line[0]}, then ${reply}.`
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
