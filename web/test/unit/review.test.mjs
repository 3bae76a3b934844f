// The review's judgement on small made-up searches: which moves are marked, the best move,
// the winning chances, accuracy and the annotated move text.
import assert from "node:assert/strict"
import {describe, test} from "node:test"

import {Chess} from "chess.js"

import {annotatedMoves, bestLineWords, chanceScale, judgeGame, moveAccuracy, winningChances} from "../../page/review-judge.js"
import {gamePositions, reviewGame, sanLine} from "../../page/review-search.js"
import {markText} from "../../page/review.js"

// A game's positions and moves with made-up searches: `searches[i]` gives position i's
// scores by depth (side to move's view) and its best move at every depth.
function judged(startFen, uci, searches, depth = 6) {
    const {positions, moves} = gamePositions(startFen, uci)
    searches.forEach(({scores, best}, i) => {
        positions[i].scores = scores
        positions[i].bests = Object.fromEntries(Object.keys(scores).map((d) => [d, best]))
        positions[i].best = best
    })
    return {positions, moves, ...judgeGame({positions, moves, depth})}
}

const cp = (value) => ({cp: value})
// A search whose score is `even` at depths 4 and 6, `odd` at 5: the engine's parity swing.
const swing = (even, odd, best) => ({scores: {4: cp(even), 5: cp(odd), 6: cp(even)}, best})

const START = new Chess().fen()
const LONELY_KING = "7k/6p1/8/1n6/8/8/1b3PPP/R5K1 w - - 0 1"
const SCHOLAR_FEN = "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 3 3"

describe("winning chances", () => {
    test("follow the logistic of the centipawns, symmetric, with mates certain", () => {
        for (const [score, chances] of [
            [cp(0), 0],
            [cp(100), 0.182],
            [cp(-100), -0.182],
            [cp(300), 0.502],
            [cp(-1500), -0.992],
            [{mate: 3}, 1],
            [{mate: -2}, -1],
            [{mate: 0}, -1], // the side to move is mated
        ]) assert.ok(Math.abs(winningChances(score) - chances) < 0.001, `${JSON.stringify(score)}: ${winningChances(score)}`)
    })

    test("are scaled by the material left: the engine's centipawns count more in an ending", () => {
        for (const [fen, scale] of [[START, 0.85], [LONELY_KING, 1.294], ["8/8/4k3/8/8/3K4/8/8 w - - 0 1", 1.4]]) {
            assert.ok(Math.abs(chanceScale(fen) - scale) < 0.001, `${fen}: ${chanceScale(fen)}`)
        }
        assert.ok(winningChances(cp(100), 1.4) > winningChances(cp(100)))
    })
})

describe("the judgement of a move", () => {
    test("a drop of winning chances is marked by its size; the same pawns in a decided position are not", () => {
        // 1.a4 from the start (outside the book) for the mover's score before and after.
        for (const [before, after, mark] of [
            [30, 30, null],
            [30, -40, null], // 0.11: within the engine's noise
            [0, -85, null], // 0.13 on a full board's scale
            [0, -110, "inaccuracy"],
            [0, -100, "inaccuracy"],
            [0, -150, "mistake"],
            [50, -250, "blunder"],
            [-700, -800, null], // lost before and after: nothing to learn
            [-400, -800, "inaccuracy"], // a mistake's loss, but the mover was losing already
            [900, 700, null], // still winning
            [900, 100, "blunder"],
        ]) {
            const game = judged(START, ["a2a4", "e7e5"], [
                {scores: {5: cp(before), 6: cp(before)}, best: "e2e4"},
                {scores: {5: cp(-after), 6: cp(-after)}, best: "e7e5"},
                {scores: {5: cp(0), 6: cp(0)}, best: "d2d4"},
            ])
            assert.equal(game.verdicts[0].mark, mark, `${before} -> ${after}`)
        }
        // With three pieces left, the same fall as 50 -> -250 is at most an inaccuracy.
        const ending = judged(LONELY_KING, ["a1a2"], [
            {scores: {5: cp(50), 6: cp(50)}, best: "a1a8"},
            {scores: {5: cp(250), 6: cp(250)}, best: "b2a3"},
        ])
        assert.deepEqual([ending.verdicts[0].mark, ending.verdicts[0].loss > 0.5], ["inaccuracy", true])
    })

    test("the only legal move is never marked, however the scores fall", () => {
        const game = judged(LONELY_KING, ["a1a8", "h8h7", "a8b8"], [
            {scores: {5: cp(300), 6: cp(300)}, best: "a1a8"},
            {scores: {5: cp(600), 6: cp(600)}, best: "h8h7"}, // Black is lost after Ra8+
            {scores: {5: cp(-200), 6: cp(900)}, best: "a8b8"},
            {scores: {5: cp(-300), 6: cp(-300)}, best: "b2d4"},
        ])
        assert.equal(game.positions[1].legal, 1)
        assert.deepEqual(game.verdicts.map((v) => [v.mark, v.why]), [[null, "best"], [null, "only move"], [null, "best"]])
    })

    test("a book move is never marked; a move outside the book in its place is", () => {
        const searches = [
            {scores: {5: cp(60), 6: cp(60)}, best: "d2d4"},
            {scores: {5: cp(150), 6: cp(150)}, best: "e7e5"},
            {scores: {5: cp(0), 6: cp(0)}, best: "g1f3"},
        ]
        assert.deepEqual(judged(START, ["e2e4", "c7c5"], searches).verdicts.map((v) => v.why), ["book", "book"])
        assert.equal(judged(START, ["h2h4", "c7c5"], searches).verdicts[0].mark, "blunder")
    })

    test("moves are judged at one horizon: the odd-even swing of the scores is no loss", () => {
        // Every position reads -0.75 for its side to move at even depths and +0.75 at odd ones,
        // as the engine's scores swing; compared at one depth, each move would lose 1.5 pawns.
        const swinging = [swing(-75, 75, "e2e4"), swing(-75, 75, "e7e5"), swing(-75, 75, "d2d4"), swing(-75, 75, "d7d5")]
        for (const depth of [5, 6]) {
            const game = judged(START, ["h2h3", "h7h6", "g1f3"], swinging, depth)
            assert.deepEqual(game.verdicts.map((v) => v.mark), [null, null, null], `depth ${depth}`)
            // Nor do the evaluations shown zigzag from move to move.
            assert.ok(game.verdicts.every((v) => v.evaluation.cp === 0), JSON.stringify(game.verdicts.map((v) => v.evaluation)))
        }
        // A real fall of the mover's chances still shows.
        const fall = judged(START, ["h2h3", "h7h6"], [
            swing(-75, 75, "e2e4"), {scores: {5: cp(350), 6: cp(300)}, best: "e7e5"}, swing(-75, 75, "d2d4")])
        assert.equal(fall.verdicts[0].mark, "blunder")
    })

    test("a checked move is judged against the best move, both positions after them searched alike", () => {
        // Before 2.Nc3 the search reads +2 for White (a misjudgement of the position), after it
        // Black's side reads 0: a blunder at first sight. After the best move, Nf3, Black reads 0
        // too.
        const searches = [
            {scores: {5: cp(30), 6: cp(30)}, best: "e2e4"},
            {scores: {5: cp(-30), 6: cp(-30)}, best: "e7e5"},
            {scores: {5: cp(200), 6: cp(200)}, best: "g1f3"},
            {scores: {5: cp(0), 6: cp(0)}, best: "g8f6"},
        ]
        const first = judged(START, ["e2e4", "e7e5", "b1c3"], searches)
        assert.equal(first.verdicts[2].mark, "blunder")
        const alike = judged(START, ["e2e4", "e7e5", "b1c3"], searches)
        alike.positions[2].alternative = {move: "g1f3", scores: {5: cp(0), 6: cp(5)}}
        const {verdicts} = judgeGame({positions: alike.positions, moves: alike.moves, depth: 6})
        assert.deepEqual([verdicts[2].mark, verdicts[2].checked], [null, true])
        // Against a best move that keeps 2 pawns, the same move is a blunder; checked deeper,
        // the move played is taken at the deeper search too.
        alike.positions[2].alternative = {move: "g1f3", scores: {6: cp(-200), 7: cp(-20)}}
        assert.equal(judgeGame({positions: alike.positions, moves: alike.moves, depth: 6}).verdicts[2].mark, "blunder")
        alike.positions[3].deeper = {scores: {7: cp(10)}}
        assert.equal(judgeGame({positions: alike.positions, moves: alike.moves, depth: 6, checkDepth: 7}).verdicts[2].mark, null)
    })

    test("the planted blunder is marked with the best move of the position before it", () => {
        // 1.e4 e5 2.Bc4 Nc6 3.Qh5, then 3...Nf6?? allows mate; the search before it wants g6.
        const game = judged(SCHOLAR_FEN, ["g8f6", "h5f7"], [
            {scores: {5: cp(-20), 6: cp(-30)}, best: "g7g6"},
            {scores: {5: {mate: 1}, 6: {mate: 1}}, best: "h5f7"},
            {scores: {}, best: null},
        ])
        assert.equal(game.positions[2].end, "checkmate")
        assert.equal(game.verdicts[0].mark, "blunder")
        assert.equal(game.verdicts[0].best, "g7g6")
        assert.deepEqual(game.verdicts[0].evaluation, {mate: 1})
        assert.equal(game.verdicts[1].why, "best")
        assert.deepEqual(game.verdicts[1].evaluation, {mate: 0, winner: "w"})
        const loss = winningChances(cp(-30), chanceScale(SCHOLAR_FEN)) + 1
        assert.deepEqual(game.sides.b, {moves: 1, inaccuracy: 0, mistake: 0, blunder: 1, accuracy: moveAccuracy(loss)})
    })
})

describe("the review's searches", () => {
    test("check a suspect move against the best one, and search the doubtful one deeper", async () => {
        // 1.h4 from the start, where the engine wants e4: at depth 6 Black reads +1.2 after h4
        // (a mistake), at depth 8 only +0.1; after e4 Black reads -0.3 at every depth.
        const afterH4 = new Chess()
        afterH4.move("h4")
        const afterE4 = new Chess()
        afterE4.move("e4")
        const table = {
            [START]: {score: () => 30, best: "e2e4"},
            [afterH4.fen()]: {score: (d) => (d > 6 ? 10 : 120), best: "e7e5"},
            [afterE4.fen()]: {score: () => -30, best: (d) => (d > 6 ? "c7c5" : "e7e5")},
        }
        const asked = []
        const search = async ({fen, depth}) => {
            asked.push([{[START]: "start", [afterH4.fen()]: "h4", [afterE4.fen()]: "e4"}[fen] ?? fen, depth])
            // Positions outside the table read 0 with their first legal move best.
            const {score, best} = table[fen] ?? {score: () => 0, best: new Chess(fen).moves({verbose: true})[0].lan}
            const depths = Array.from({length: depth - 1}, (_, k) => k + 2)
            const bests = Object.fromEntries(depths.map((d) => [d, typeof best === "function" ? best(d) : best]))
            return {scores: Object.fromEntries(depths.map((d) => [d, cp(score(d))])), bests, best: bests[depth]}
        }
        const checked = await reviewGame({startFen: START, uci: ["h2h4"], search, verifyDepth: 6})
        assert.deepEqual(asked, [["start", 6], ["h4", 6], ["e4", 6]])
        assert.deepEqual([checked.verdicts[0].mark, checked.verdicts[0].depth, checked.verdicts[0].line], ["mistake", 6, ["e2e4", "e7e5"]])
        asked.length = 0
        const verified = await reviewGame({startFen: START, uci: ["h2h4"], search, verifyDepth: 8})
        // Only the move played is searched again; the best move's position keeps its depth 6
        // (and its reply), the same parity.
        assert.deepEqual(asked, [["start", 6], ["h4", 6], ["e4", 6], ["h4", 8]])
        assert.deepEqual([verified.verdicts[0].mark, verified.verdicts[0].depth, verified.verdicts[0].line], [null, 8, ["e2e4", "e7e5"]])
        // A loss the check puts under a mistake (0.11 here) is verified too, and found a mistake
        // at depth 8 (a move the referee would call a blunder may look small at depth 6).
        table[afterH4.fen()].score = (d) => (d > 6 ? 150 : 40)
        asked.length = 0
        const grown = await reviewGame({startFen: START, uci: ["h2h4"], search, verifyDepth: 8})
        assert.deepEqual(asked, [["start", 6], ["h4", 6], ["e4", 6], ["h4", 8]])
        assert.deepEqual([grown.verdicts[0].mark, grown.verdicts[0].depth], ["mistake", 8])
        table[afterH4.fen()].score = (d) => (d > 6 ? 10 : 120)
        // On two lanes the same searches run, never more than two at once, to the same verdicts.
        asked.length = 0
        let running = 0
        let most = 0
        const slow = async (wanted) => {
            most = Math.max(most, ++running)
            await new Promise((resolve) => setTimeout(resolve, 5))
            running--
            return search(wanted)
        }
        const game = ["h2h4", "e7e5", "g2g4", "d8h4"]
        const sequential = await reviewGame({startFen: START, uci: game, search, verifyDepth: 8})
        const sequentialAsked = asked.splice(0)
        const parallel = await reviewGame({startFen: START, uci: game, search: slow, lanes: 2, verifyDepth: 8})
        assert.equal(most, 2)
        assert.deepEqual(asked.sort(), sequentialAsked.sort())
        assert.deepEqual(parallel.verdicts, sequential.verdicts)
    })
})

describe("accuracy", () => {
    test("is 100 for no loss and falls with the chances lost; a side's is the mean of its moves'", () => {
        assert.equal(moveAccuracy(0), 100)
        assert.ok(Math.abs(moveAccuracy(0.1) - 79.8) < 0.1, String(moveAccuracy(0.1)))
        assert.ok(Math.abs(moveAccuracy(0.3) - 50.5) < 0.1, String(moveAccuracy(0.3)))
        assert.equal(moveAccuracy(2), 0)
        const game = judged(START, ["e2e4", "e7e5", "a2a3", "a7a6"], [
            {scores: {5: cp(30), 6: cp(30)}, best: "e2e4"},
            {scores: {5: cp(-30), 6: cp(-30)}, best: "e7e5"},
            {scores: {5: cp(30), 6: cp(30)}, best: "g1f3"},
            {scores: {5: cp(25), 6: cp(25)}, best: "b8c6"}, // a3 lost 0.1 of the chances
            {scores: {5: cp(-25), 6: cp(-25)}, best: "g1f3"}, // a6 lost nothing
        ])
        const loss = winningChances(cp(30), chanceScale(START)) + winningChances(cp(25), chanceScale(START))
        assert.ok(Math.abs(game.sides.w.accuracy - (100 + moveAccuracy(loss)) / 2) < 1e-9)
        assert.equal(game.sides.b.accuracy, 100)
    })
})

describe("the annotated move text", () => {
    test("carries NAGs, [%eval] and the best move, and reads back as the same game", () => {
        const game = judged(SCHOLAR_FEN, ["g8f6", "h5f7"], [
            {scores: {5: cp(-20), 6: cp(-30)}, best: "g7g6"},
            {scores: {5: {mate: 1}, 6: {mate: 1}}, best: "h5f7"},
            {scores: {}, best: null},
        ])
        const sanLineOf = (i, line) => sanLine(game.moves[i].fen, line)
        const words = annotatedMoves({moves: game.moves, verdicts: game.verdicts, sanLineOf})
        assert.equal(words.join(" "), "3... Nf6 $4 {[%eval #1] Blunder. Best was g6.} (3... g6) 4. Qxf7#")
        // Checked against the search after g6, the side line goes on with the reply found there.
        game.positions[0].alternative = {move: "g7g6", scores: {6: cp(-30)}, bests: {6: "h5f3"}}
        const {verdicts} = judgeGame({positions: game.positions, moves: game.moves, depth: 6})
        assert.deepEqual(verdicts[0].line, ["g7g6", "h5f3"])
        const checked = annotatedMoves({moves: game.moves, verdicts, sanLineOf}).join(" ")
        assert.equal(checked, "3... Nf6 $4 {[%eval #1] Blunder. Best was g6.} (3... g6 4. Qf3) 4. Qxf7#")
        for (const text of [words.join(" "), checked]) {
            const reread = new Chess()
            reread.loadPgn(`[SetUp "1"]\n[FEN "${SCHOLAR_FEN}"]\n\n${text} 1-0`)
            assert.deepEqual(reread.history(), ["Nf6", "Qxf7#"])
        }
    })

    test("a best line is numbered from either side's move, as far as it is legal", () => {
        const white = {fen: "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 7", color: "w"}
        const black = {fen: "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 7", color: "b"}
        for (const [move, line, text] of [
            [white, ["e4"], "(7. e4)"],
            [white, ["e4", "e5", "Nf3"], "(7. e4 e5 8. Nf3)"],
            [black, ["e5", "Nf3"], "(7... e5 8. Nf3)"],
            [black, ["e5", "Nf3", "Nc6"], "(7... e5 8. Nf3 Nc6)"],
        ]) assert.equal(bestLineWords(move, line).join(" "), text)
        assert.deepEqual(sanLine(START, ["e2e4", "e7e5", "e4e5", "g1f3"]), ["e4", "e5"])
        // The page's words for it: the best move, then the reply with its number.
        for (const [move, line, text] of [
            [white, ["e4"], "Blunder (??). Best was e4."],
            [white, ["e4", "e5"], "Blunder (??). Best was e4, then 7… e5."],
            [black, ["e5", "Nf3"], "Blunder (??). Best was e5, then 8. Nf3."],
            [black, [], "Blunder (??)."],
        ]) assert.equal(markText("blunder", line, move.fen), text)
    })
})
