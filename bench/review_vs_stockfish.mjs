// The review's marks against a strong referee: every game of bench/review-games.pgn reviewed
// by the annotator (the page's review, native engine) and every position searched by Debian's
// stockfish; prints how far the marks agree with the referee's judgement of the same moves.
//
//   node bench/review_vs_stockfish.mjs [--depth D] [--check D] [--verify D] [--former MS] [--jobs N]
//       [--keep FILE] [--variants] [GAMES.pgn]
//
// The referee's loss for a move is the mover's loss of winning chances between its scores of
// the positions before and after it (the same logistic as the review's); from 0.1 an
// inaccuracy, from 0.2 a mistake, from 0.3 a blunder. Its evaluations (depth 18, one thread
// each) are kept in bench/review-referee.tsv, so a rerun searches only new positions.
// --former MS judges with the review the page had before: a timed search of MS per position
// and drops in clipped centipawns. --jobs N engines at once (default 4). --variants also
// prints the figures of other ways of judging the same searches (other depths, one depth
// before and after the move, drops in pawns, no moves spared), to show what each part buys;
// --keep FILE keeps the searches in FILE and takes them from there on the next run. --check D
// checks suspect moves with searches of depth D, --verify D the mistakes and blunders found so
// with searches of depth D (defaults as the page).
import {spawn} from "node:child_process"
import {existsSync, readFileSync, writeFileSync} from "node:fs"
import {dirname, join} from "node:path"
import {createInterface} from "node:readline"
import {fileURLToPath} from "node:url"

import {readGame, splitGames, startEngine} from "../web/annotate.mjs"
import {isBookMove, judgeGame, MARKS, scoreAt, winningChances} from "../web/page/review-judge.js"

// The referee's classes of a move by its loss of winning chances, worst first.
const CLASSES = [[0.3, "blunder"], [0.2, "mistake"], [0.1, "inaccuracy"]]
import {CHECK_DEPTH, gamePositions, REVIEW_DEPTH, reviewGame, uciSearch, VERIFY_DEPTH} from "../web/page/review-search.js"

const REPO = join(dirname(fileURLToPath(import.meta.url)), "..")
const REFEREE = process.env.STOCKFISH ?? "/usr/games/stockfish"
const REFEREE_DEPTH = 18
const CACHE = join(REPO, "bench", "review-referee.tsv")

const args = process.argv.slice(2)
const option = (name, otherwise) => {
    const at = args.indexOf(name)
    return at < 0 ? otherwise : args.splice(at, 2)[1]
}
const depth = Number(option("--depth", REVIEW_DEPTH))
const checkDepth = Number(option("--check", Math.max(depth, CHECK_DEPTH)))
const verifyDepth = Number(option("--verify", VERIFY_DEPTH))
const former = option("--former", null)
const jobs = Number(option("--jobs", 4))
const keep = option("--keep", null)
const variants = args.includes("--variants") && args.splice(args.indexOf("--variants"), 1)
const file = args[0] ?? join(REPO, "bench", "review-games.pgn")

// Runs `work(engine, item)` for every item on `count` engines made by `make`, in turns.
async function pool(items, count, make, work) {
    const results = new Array(items.length)
    let next = 0
    const engines = await Promise.all(Array.from({length: Math.min(count, items.length)}, make))
    await Promise.all(engines.map(async (engine) => {
        while (next < items.length) {
            const i = next++
            results[i] = await work(engine, items[i], i)
        }
        await engine.close()
    }))
    return results
}

// Stockfish as a line engine, one thread each.
function startReferee() {
    const child = spawn(REFEREE, [], {stdio: ["pipe", "pipe", "inherit"]})
    const listeners = new Set()
    createInterface({input: child.stdout}).on("line", (line) => listeners.forEach((l) => l(line)))
    const send = (line) => child.stdin.write(line + "\n")
    send("setoption name Threads value 1")
    send("setoption name Hash value 64")
    return {
        evaluate(fen) {
            return new Promise((resolve) => {
                let score = null
                const listener = (line) => {
                    const m = / score (cp|mate) (-?\d+)(?! (lower|upper)bound)/.exec(line)
                    if (line.startsWith("info ") && m) score = {[m[1]]: Number(m[2])}
                    if (line.startsWith("bestmove ")) {
                        listeners.delete(listener)
                        resolve({score, best: line.split(" ")[1]})
                    }
                }
                listeners.add(listener)
                send(`position fen ${fen}`)
                send(`go depth ${REFEREE_DEPTH}`)
            })
        },
        close() {
            send("quit")
            return new Promise((done) => child.on("close", done))
        },
    }
}

function readCache() {
    const cache = new Map()
    if (!existsSync(CACHE)) return cache
    for (const line of readFileSync(CACHE, "utf8").split("\n")) {
        const [fen, kind, value, best] = line.split("\t")
        if (best) cache.set(fen, {score: {[kind]: Number(value)}, best})
    }
    return cache
}

function writeCache(cache) {
    const lines = [...cache].sort(([a], [b]) => a.localeCompare(b))
        .map(([fen, {score, best}]) => [fen, ..."cp" in score ? ["cp", score.cp] : ["mate", score.mate], best].join("\t"))
    writeFileSync(CACHE, lines.join("\n") + "\n")
}

// The review the page had before: a timed search per position, its score in centipawns
// clipped to +-1000 from White's view, and a move marked by its drop in those.
async function formerReview(engine, {startFen, uci}, movetime) {
    const {positions, moves} = gamePositions(startFen, uci)
    const values = []
    for (const [i, position] of positions.entries()) {
        const white = position.fen.split(" ")[1] === "w"
        if (position.end) {
            values.push(position.end === "checkmate" ? (white ? -1000 : 1000) : 0)
            continue
        }
        const score = await new Promise((resolve) => {
            let last = null
            const off = engine.onLine((line) => {
                const m = / score (cp|mate) (-?\d+)/.exec(line)
                if (m) last = {[m[1]]: Number(m[2])}
                if (line.startsWith("bestmove ")) off(), resolve(last)
            })
            engine.send(`position fen ${startFen}${i ? ` moves ${uci.slice(0, i).join(" ")}` : ""}`)
            engine.send(`go movetime ${movetime}`)
        })
        const sign = white ? 1 : -1
        const cp = !score ? (values.at(-1) ?? 0) * sign
            : "mate" in score ? (score.mate > 0 ? 1000 : -1000) : Math.max(-1000, Math.min(1000, score.cp))
        values.push(sign * cp)
    }
    const marks = moves.map((move, i) => {
        const drop = move.color === "w" ? values[i] - values[i + 1] : values[i + 1] - values[i]
        return drop >= 350 ? "blunder" : drop >= 200 ? "mistake" : drop >= 100 ? "inaccuracy" : null
    })
    return {positions, moves, marks}
}

const games = splitGames(readFileSync(file, "utf8")).map(readGame)
const lines = games.map((game) => gamePositions(game.startFen, game.uci))

// 1. The referee's view of every position with play, from the cache or searched now.
const cache = readCache()
const wanted = [...new Set(lines.flatMap(({positions}) => positions.filter((p) => !p.end).map((p) => p.fen)))]
const missing = wanted.filter((fen) => !cache.has(fen))
if (missing.length) {
    process.stderr.write(`referee: ${missing.length} positions to search at depth ${REFEREE_DEPTH}\n`)
    let done = 0
    await pool(missing, jobs, startReferee, async (referee, fen) => {
        cache.set(fen, await referee.evaluate(fen))
        if (++done % 100 === 0) {
            process.stderr.write(`referee: ${done} of ${missing.length}\n`)
            writeCache(cache)
        }
    })
    writeCache(cache)
}

// 2. The review's marks for every game.
const started = Date.now()
// Kept searches are judged again, as the judgement may have changed since.
const rejudged = (review) => former ? review : {...review, ...judgeGame(review)}
const reviews = keep && existsSync(keep) ? JSON.parse(readFileSync(keep, "utf8")).map(rejudged)
    : await pool(games, jobs, () => startEngine(), async (engine, game) => {
        if (former) return formerReview(engine, game, Number(former))
        return reviewGame({...game, depth, checkDepth, verifyDepth, search: uciSearch(engine)})
    })
const seconds = (Date.now() - started) / 1000
if (keep && !existsSync(keep)) writeFileSync(keep, JSON.stringify(reviews))

// 3. The comparison, move by move, for the marks `markOf(review, i)` gives.
const refereeScore = (position) => position.end === "checkmate" ? {mate: 0}
    : position.end === "draw" ? {cp: 0} : cache.get(position.fen).score
const percent = (part, whole) => whole ? `${(100 * part / whole).toFixed(1)} %` : "-"

function compare(markOf) {
    const count = {moves: 0, marks: 0, inaccuracy: 0, mistake: 0, blunder: 0}
    const referee = {inaccuracy: 0, mistake: 0, blunder: 0, best: 0}
    const figures = {strongMarks: 0, strongRight: 0, blundersCaught: 0, onOnly: 0, onBook: 0, onBest: 0}
    for (const [g, review] of reviews.entries()) {
        const {positions, moves} = review
        moves.forEach((move, i) => {
            const loss = winningChances(refereeScore(positions[i])) + winningChances(refereeScore(positions[i + 1]))
            const verdict = CLASSES.find(([least]) => loss >= least)?.[1] ?? null
            const mark = markOf(review, i)
            const best = cache.get(positions[i].fen).best === move.uci
            count.moves++
            if (verdict) referee[verdict]++
            if (best) referee.best++
            if (mark) count.marks++, count[mark]++
            if (mark === "mistake" || mark === "blunder") {
                figures.strongMarks++
                if (verdict) figures.strongRight++
            }
            if (verdict === "blunder" && (mark === "mistake" || mark === "blunder")) figures.blundersCaught++
            if (mark && lines[g].positions[i].legal === 1) figures.onOnly++
            if (mark && isBookMove(move.fen, move.uci)) figures.onBook++
            if (mark && best) figures.onBest++
        })
    }
    return {count, referee, figures}
}

const {count, referee, figures} = compare((review, i) => former ? review.marks[i] : review.verdicts[i].mark)
const checks = (r) => `checked at ${r.checkDepth}` + (r.verifyDepth > r.checkDepth ? `, verified at ${r.verifyDepth}` : "")
console.log(`review: ${former ? `former, ${former} ms a position` : `depth ${depth}, ${checks(reviews[0])}`}, ` +
    `${seconds.toFixed(0)} s ` +
    `on ${Math.min(jobs, games.length)} engines`)
console.log(`games ${games.length}, moves ${count.moves}; referee (stockfish depth ${REFEREE_DEPTH}): ` +
    `${referee.blunder} blunders, ${referee.mistake} mistakes, ${referee.inaccuracy} inaccuracies, ` +
    `${referee.best} moves its best`)
console.log(`review: ${count.marks} marks (${count.blunder} ??, ${count.mistake} ?, ${count.inaccuracy} ?!)`)
console.log(`? and ?? marks on moves the referee rates at least an inaccuracy: ` +
    `${figures.strongRight} of ${figures.strongMarks}, ${percent(figures.strongRight, figures.strongMarks)} (target >= 90 %)`)
console.log(`referee's blunders marked ? or ??: ${figures.blundersCaught} of ${referee.blunder}, ` +
    `${percent(figures.blundersCaught, referee.blunder)} (target >= 60 %)`)
console.log(`marks on only moves: ${figures.onOnly}, on book moves: ${figures.onBook} (target 0)`)
console.log(`marks on the referee's best moves: ${figures.onBest} of ${referee.best}, ` +
    `${percent(figures.onBest, referee.best)} (target <= 2 %)`)

// 4. Other ways of judging the same searches: the position before at depth `before`, the one
// after at `after`; losses in winning chances or in clipped centipawns; moves spared or not.
if (variants && !former) {
    const clip = (score) => "mate" in score ? (score.mate > 0 ? 1000 : -1000) : Math.max(-1000, Math.min(1000, score.cp))
    const judge = ({before, after, pawns = false, spare = true}) => (review, i) => {
        const {positions, moves} = review
        const move = moves[i]
        if (spare && (positions[i].legal === 1 || isBookMove(move.fen, move.uci) ||
            positions[i].bests?.[before] === move.uci)) return null
        const a = scoreAt(positions[i], before)
        const b = scoreAt(positions[i + 1], after)
        if (!a || !b) return null
        if (pawns) {
            const drop = clip(a) + clip(b)
            return drop >= 350 ? "blunder" : drop >= 200 ? "mistake" : drop >= 100 ? "inaccuracy" : null
        }
        const loss = winningChances(a) + winningChances(b)
        return MARKS.find(([least]) => loss >= least)?.[1] ?? null
    }
    const deepest = Math.max(...reviews.flatMap((r) => r.positions.flatMap((p) => Object.keys(p.scores).map(Number))))
    const rows = []
    for (let d = 3; d <= deepest; d++) {
        rows.push([`depth ${d} before, ${d - 1} after`, judge({before: d, after: d - 1})])
        rows.push([`depth ${d} before and after`, judge({before: d, after: d})])
    }
    rows.push([`depth ${deepest}/${deepest - 1}, drops in pawns`, judge({before: deepest, after: deepest - 1, pawns: true})])
    rows.push([`depth ${deepest}/${deepest - 1}, no move spared`, judge({before: deepest, after: deepest - 1, spare: false})])
    console.log("\nvariant: marks, ?/?? right, blunders caught, on only+book, on best")
    for (const [name, markOf] of rows) {
        const {count: c, referee: r, figures: f} = compare(markOf)
        console.log(`${name}: ${c.marks}, ${percent(f.strongRight, f.strongMarks)} of ${f.strongMarks}, ` +
            `${percent(f.blundersCaught, r.blunder)}, ${f.onOnly}+${f.onBook}, ${percent(f.onBest, r.best)}`)
    }
}
