// The engine's words as the page reads them, without a browser: info lines, scores turned to
// White's side, the position command, and the review graph's values.
import assert from "node:assert/strict"
import {describe, test} from "node:test"

import {clipped} from "../../page/review.js"
import {formatScore, positionCommand, Searches, whiteScore} from "../../page/searches.js"
import {START_FEN} from "../../page/pgn.js"
import {parseInfo, uciToMove} from "../../page/uci.js"

describe("UCI lines", () => {
    test("info lines: depth, score, nodes, speed and the line; others are not infos", () => {
        assert.deepEqual(parseInfo("info depth 12 seldepth 20 score cp -35 nodes 123456 nps 987654 time 125 pv e2e4 e7e5"),
            {depth: 12, score: {cp: -35}, nodes: 123456, nps: 987654, pv: ["e2e4", "e7e5"]})
        assert.deepEqual(parseInfo("info depth 3 score mate -2 pv h7h8q")?.score, {mate: -2})
        assert.equal(parseInfo("info string book move"), null)
        assert.equal(parseInfo("info depth 5 nodes 10"), null, "no score")
        assert.equal(parseInfo("bestmove e2e4"), null)
    })

    test("scores from the side to move become White's", () => {
        assert.deepEqual(whiteScore({cp: 40}, "b"), {cp: -40})
        assert.deepEqual(whiteScore({mate: 3}, "b"), {mate: -3})
        assert.deepEqual(whiteScore({cp: 40}, "w"), {cp: 40})
        assert.equal(formatScore({cp: 40}), "+0.40")
        assert.equal(formatScore({cp: -125}), "-1.25")
        assert.equal(formatScore({mate: -2}), "#-2")
    })

    test("the position command and UCI moves", () => {
        assert.equal(positionCommand(START_FEN, []), "position startpos")
        assert.equal(positionCommand(START_FEN, ["e2e4", "e7e5"]), "position startpos moves e2e4 e7e5")
        const fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"
        assert.equal(positionCommand(fen, ["e2e4"]), `position fen ${fen} moves e2e4`)
        assert.deepEqual(uciToMove("e7e8q"), {from: "e7", to: "e8", promotion: "q"})
    })

    test("searches hear their own lines: SAN moves, book answers, stale answers dropped", () => {
        const sent = []
        let hear = null
        const engine = {send: (line) => sent.push(line), onLine: (listener) => (hear = listener)}
        const faults = []
        const searches = new Searches(engine, (text) => faults.push(text))
        const infos = []
        const best = []
        const start = {startFen: START_FEN, moves: [], fen: START_FEN}
        searches.start({kind: "move", position: start, go: "movetime 100", onInfo: (i) => infos.push(i), onBest: (m) => best.push(m.san)})
        assert.deepEqual(sent, ["position startpos", "go movetime 100"])
        hear("info depth 1 seldepth 1 multipv 1 score cp 40 nodes 1 nps 0 pv e2e4")
        hear("bestmove e2e4")
        assert.equal(infos[0].without, "book")
        assert.equal(infos[0].move.san, "e4")
        assert.deepEqual(best, ["e4"])
        // A search's answer after it was cancelled is dropped; a real depth 1 is no book.
        searches.start({kind: "hint", position: start, go: "infinite", onInfo: (i) => infos.push(i), onBest: (m) => best.push(m.san)})
        hear("info depth 1 score cp 20 nodes 21 nps 2100 pv d2d4")
        assert.equal(infos[1].without, null)
        searches.cancelAll()
        assert.equal(sent.at(-1), "stop")
        hear("info depth 2 score cp 20 nodes 90 pv d2d4")
        hear("bestmove d2d4")
        assert.deepEqual(best, ["e4"])
        assert.equal(infos.length, 2)
        assert.equal(searches.idle, true)
        hear("bestmove e2e4")
        assert.match(faults[0], /answers no "go"/)
        // The only legal move is no book move either.
        const alone = "k7/8/8/8/8/8/8/KR6 b - - 0 1"
        searches.start({kind: "move", position: {startFen: alone, moves: [], fen: alone}, go: "movetime 100", onInfo: (i) => infos.push(i)})
        hear("info depth 1 seldepth 1 score cp -900 nodes 1 nps 0 pv a8a7")
        assert.equal(infos.at(-1).without, "only move")
    })

    test("the review's graph clips its scores, mates at the edge", () => {
        assert.equal(clipped({mate: 0}, "w"), -1000)
        assert.equal(clipped({mate: -4}, "w"), -1000)
        assert.equal(clipped({cp: 5000}, "w"), 1000)
    })
})
