// The engine's words as the page reads them, without a browser: info lines, scores turned to
// White's side, the position command, and the review's verdicts.
import assert from "node:assert/strict"
import {describe, test} from "node:test"

import {clipped, verdicts} from "../../page/review.js"
import {formatScore, positionCommand, whiteScore} from "../../page/searches.js"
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

    test("the review marks a move by how much it lost for its side", () => {
        const moves = [{color: "w"}, {color: "b"}, {color: "w"}, {color: "b"}]
        assert.deepEqual(verdicts([0, 0, 360, 250, 250], moves), [null, "blunder", "inaccuracy", null])
        assert.deepEqual(verdicts([0, -210, 0], moves.slice(0, 2)), ["mistake", "mistake"])
        assert.equal(clipped({mate: 0}, "w"), -1000)
        assert.equal(clipped({mate: -4}, "w"), -1000)
        assert.equal(clipped({cp: 5000}, "w"), 1000)
    })
})
