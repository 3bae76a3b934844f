// The playing levels: every level plays a legal move in positions of every kind, weighs its
// candidates from the mover's side, and errs as much as its place in the ladder says; with
// a scripted engine, and with the native one where it is built.
import assert from "node:assert/strict"
import {spawn} from "node:child_process"
import {existsSync} from "node:fs"
import {dirname, join} from "node:path"
import {createInterface} from "node:readline"
import {after, before, describe, test} from "node:test"
import {fileURLToPath} from "node:url"

import {chooseMove, legalMoves, LevelSearcher, LEVELS, levelName, pick} from "../../page/levels.js"
const REPO = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "..")
const NATIVE = process.env.KOVRA_NATIVE ?? join(REPO, "build", "release", "src", "kovra")

// Positions of every kind a level must handle, with the moves already played from them.
const POSITIONS = [
    {name: "the start", fen: "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", moves: []},
    {name: "after moves, Black to move", fen: "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", moves: ["e2e4", "e7e5", "g1f3"]},
    {name: "a mate in one on offer", fen: "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", moves: []},
    {name: "castling both ways", fen: "r3k2r/pppq1ppp/2n1bn2/4p3/4P3/2N1BN2/PPPQ1PPP/R3K2R w KQkq - 0 1", moves: []},
    {name: "en passant", fen: "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", moves: []},
    {name: "promotions, one with capture", fen: "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", moves: []},
    {name: "in check", fen: "4k3/8/8/8/8/8/3q4/R3K3 w Q - 0 1", moves: []},
    {name: "one legal move", fen: "7k/8/8/8/8/8/6q1/7K w - - 0 1", moves: []},
    {name: "a move into stalemate on offer", fen: "k7/8/1Q6/8/8/8/8/K7 w - - 0 1", moves: []},
]

// A fake engine that scores the position after a candidate by its last move, from the side
// to move there: `scores[move]` centipawns ({mate: n} for mates), 0 for moves not listed.
function scriptedEngine(scores = {}) {
    const listeners = new Set()
    let last = null
    let running = false
    const emit = (line) => queueMicrotask(() => [...listeners].forEach((l) => l(line)))
    return {
        sent: [],
        send(line) {
            this.sent.push(line)
            const words = line.split(" ")
            if (words[0] === "position") last = words.at(-1)
            else if (line === "go infinite") {
                running = true
                const s = scores[last] ?? 0
                const score = typeof s === "object" ? `mate ${s.mate}` : `cp ${s}`
                for (const depth of [2, 3, 4, 5]) emit(`info depth ${depth} seldepth 9 multipv 1 score ${score} nodes 10 nps 10 pv a1a2`)
            } else if (words[0] === "go") {
                emit("info depth 5 seldepth 9 multipv 1 score cp 12 nodes 10 nps 10 pv e2e4")
                emit("bestmove e2e4")
            } else if (line === "stop" && running) {
                running = false
                emit("bestmove a1a2")
            }
        },
        onLine(listener) {
            listeners.add(listener)
            return () => listeners.delete(listener)
        },
    }
}

// Deterministic uniform numbers in [0, 1).
function seeded(seed) {
    return () => {
        seed = (seed + 0x6d2b79f5) | 0
        let t = Math.imul(seed ^ (seed >>> 15), 1 | seed)
        t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296
    }
}

const uciOf = (m) => m.from + m.to + (m.promotion ?? "")
const picking = LEVELS.filter((l) => !l.movetime).map((l) => l.level)

test("levels run from 1 to full strength, each named with its rating", () => {
    assert.ok(LEVELS.length >= 8)
    LEVELS.forEach((l, i) => assert.equal(l.level, i + 1))
    for (let i = 1; i < LEVELS.length; i++) assert.ok(LEVELS[i].rating > LEVELS[i - 1].rating)
    assert.match(levelName(1), /^Level 1 \(about \d+\)$/)
})

test("every picking level plays a legal move in every position (scripted engine)", async () => {
    for (const level of picking) {
        for (const [i, {name, fen, moves}] of POSITIONS.entries()) {
            const engine = scriptedEngine()
            const choice = await chooseMove(level, fen, moves, new LevelSearcher(engine), seeded(level * 100 + i))
            assert.ok(legalMoves(fen, moves).map(uciOf).includes(choice.move), `level ${level}, ${name}: ${choice.move}`)
        }
    }
})

test("a finished game has no move", async () => {
    const mated = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3"
    for (const {level} of LEVELS) assert.equal(await chooseMove(level, mated, [], new LevelSearcher(scriptedEngine())), null)
})

test("a position with one legal move is answered without a search", async () => {
    const engine = scriptedEngine()
    const choice = await chooseMove(1, "7k/8/8/8/8/8/6q1/7K w - - 0 1", [], new LevelSearcher(engine))
    assert.equal(choice.move, "h1g2")
    assert.deepEqual(engine.sent, [])
})

// What a level made of the position, for the page's panel: the moves it weighed, the move it
// chose and that move's score as the level saw it; with the position's real best score beside.
test("a picking level tells what it weighed and how it saw its move", async () => {
    const KING = "7k/7p/8/8/8/8/8/K7 w - - 0 1" // Ka2, Kb2, Kb1
    // Uniform numbers in turn, for draws that must fall one way.
    const drawn = (...values) => () => values.shift() ?? assert.fail("more draws than planned")
    const cases = [
        {name: "a mate in one", level: picking.at(-1), fen: TACTICS.fen, scores: TACTICS.scores, random: seeded(1),
            score: {mate: 1}, thought: {moves: 43, depth: 4, san: "Qxf7#", seen: {mate: 1}}},
        {name: "a mate in two, from the engine's mate score", level: picking.at(-1), fen: KING, scores: {a1b1: {mate: -1}},
            random: seeded(1), score: {mate: 2}, thought: {moves: 3, depth: 4, san: "Kb1", seen: {mate: 2}}},
        // Kb2 loses 500; the level overlooks it (first draw) and chooses among three equal moves.
        {name: "a refutation overlooked", level: 1, fen: KING, scores: {a1b2: 500}, random: drawn(0, 0.5),
            score: {cp: 0}, thought: {moves: 3, depth: 4, san: "Kb2", seen: {cp: 0}}},
        {name: "one legal move", level: 1, fen: "7k/8/8/8/8/8/6q1/7K w - - 0 1", scores: {}, random: seeded(1),
            score: null, thought: {moves: 1, depth: 0, san: "Kxg2", seen: null}},
    ]
    for (const {name, level, fen, scores, random, score, thought} of cases) {
        const choice = await chooseMove(level, fen, [], new LevelSearcher(scriptedEngine(scores)), random)
        assert.deepEqual({score: choice.score, thought: choice.thought}, {score, thought}, name)
    }
    // A searching level's own search is shown as the engine's lines; it has no weighing to tell.
    const searching = LEVELS.find((l) => l.movetime).level
    assert.equal((await chooseMove(searching, TACTICS.fen, [], new LevelSearcher(scriptedEngine()))).thought, null)
})

// Qxf7 mates at once; Qxe5+ wins a pawn; Qh4 (and the rest) is quiet; Qxh7 loses the queen.
const TACTICS = {
    fen: "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    scores: {h5e5: -100, h5h7: 900, h5h6: 0, h5h4: 0},
}

describe("choosing among the candidates", () => {
    // How often each move is chosen by `level` over `n` seeded draws of the tactics position.
    async function tally(level, n) {
        const counts = {}
        for (let i = 0; i < n; i++) {
            const engine = scriptedEngine(TACTICS.scores)
            const {move} = await chooseMove(level, TACTICS.fen, [], new LevelSearcher(engine), seeded(i))
            counts[move] = (counts[move] ?? 0) + 1
        }
        return counts
    }

    test("the strongest picking level takes the mate and never gives the queen away", async () => {
        const counts = await tally(picking.at(-1), 100)
        assert.ok(counts.h5f7 >= 95, JSON.stringify(counts))
        assert.equal(counts.h5h7 ?? 0, 0)
    })

    test("the weakest level misses the mate at times, but does not play at random", async () => {
        const counts = await tally(1, 200)
        // 40 legal moves: a uniform draw would give the mate 5 times in 200.
        assert.ok(counts.h5f7 < 190 && counts.h5f7 > 50, JSON.stringify(counts))
        assert.ok((counts.h5h7 ?? 0) < 10, JSON.stringify(counts))
    })

    test("mistakes grow steadily down the ladder", () => {
        // One good move among 20 that each lose a piece.
        const scores = [50, ...Array(19).fill(-300)]
        const rate = (level) => {
            const random = seeded(level)
            let wrong = 0
            for (let i = 0; i < 2000; i++) if (pick(level, scores, random) !== 0) wrong++
            return wrong / 2000
        }
        const rates = picking.map(rate)
        for (let i = 1; i < rates.length; i++) assert.ok(rates[i] < rates[i - 1], `rates by level: ${rates}`)
        assert.ok(rates[0] > 0.3 && rates.at(-1) < 0.1, `rates by level: ${rates}`)
    })
})

describe("with the native engine", {skip: !existsSync(NATIVE) && "the native engine is not built"}, () => {
    // Four engines, as the native level engine runs eight: the candidates' searches overlap.
    const children = []
    let searcher
    before(() => {
        const engines = Array.from({length: 4}, () => {
            const child = spawn(NATIVE, [], {stdio: ["pipe", "pipe", "ignore"]})
            children.push(child)
            const listeners = new Set()
            createInterface({input: child.stdout}).on("line", (line) => [...listeners].forEach((l) => l(line)))
            return {
                send: (line) => child.stdin.write(line + "\n"),
                onLine(listener) {
                    listeners.add(listener)
                    return () => listeners.delete(listener)
                },
            }
        })
        searcher = new LevelSearcher(...engines)
    })
    after(() => children.forEach((child) => child.stdin.end()))

    test("every level plays a legal move in every position", async () => {
        for (const {level} of LEVELS) {
            for (const [i, {name, fen, moves}] of POSITIONS.entries()) {
                const choice = await chooseMove(level, fen, moves, searcher, seeded(level * 100 + i))
                assert.ok(legalMoves(fen, moves).map(uciOf).includes(choice.move), `level ${level}, ${name}: ${choice.move}`)
            }
        }
    })

    test("the strongest picking level finds the mate in one and reports it", async () => {
        const choice = await chooseMove(picking.at(-1), TACTICS.fen, [], searcher, seeded(1))
        assert.deepEqual(choice, {move: "h5f7", score: {mate: 1}, thought: {moves: 43, depth: 4, san: "Qxf7#", seen: {mate: 1}}})
    })
})
