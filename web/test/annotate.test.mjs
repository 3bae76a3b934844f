// The annotator with the native engine over UCI, on short games whose marks are known: the
// page's review as the command line runs it.
import assert from "node:assert/strict"
import {existsSync} from "node:fs"
import {describe, test} from "node:test"

import {annotate, ENGINE, readGame, splitGames, startEngine} from "../annotate.mjs"
import {uciSearch} from "../page/review-search.js"

const LONELY_KING = "7k/6p1/8/1n6/8/8/1b3PPP/R5K1 w - - 0 1"

// The annotator against the native engine, at the page's depth.
describe("the annotator", {skip: !existsSync(ENGINE) && `no engine at ${ENGINE}`}, () => {
    test("marks the planted blunder of a short game, and nothing on the only move or the book", async () => {
        const engine = await startEngine()
        try {
            const search = uciSearch(engine)
            const games = splitGames(`[Event "only move"]\n[SetUp "1"]\n[FEN "${LONELY_KING}"]\n\n1. Ra8+ Kh7 2. Rb8 *\n\n` +
                `[Event "scholar"]\n\n1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0\n`)
            assert.equal(games.length, 2)
            const only = await annotate(games[0], search)
            assert.deepEqual(only.review.verdicts.map((v) => v.mark), [null, null, null])
            const scholar = await annotate(games[1], search)
            const marks = scholar.review.verdicts.map((v) => v.mark)
            assert.deepEqual(marks.slice(0, 2), [null, null]) // the book
            assert.equal(marks[5], "blunder")
            assert.equal(marks[6], null)
            assert.match(scholar.pgn.replace(/\s+/g, " "), /3\.\.\. Nf6 \$4 \{\[%eval #1\] Blunder\. Best was (g6|Qe7|Qf6)\.\} \(3\.\.\. \1 4\. [^ ()]+\) 4\. Qxf7# 1-0/)
            assert.match(scholar.pgn, /^\[Annotator "KOVRA review, depth \d+"\]$/m)
            // The annotated game reads back as the game it was.
            assert.deepEqual(readGame(scholar.pgn).uci, readGame(games[1]).uci)
        } finally {
            await engine.close()
        }
    })
})
