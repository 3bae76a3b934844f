// PGN and FEN in and out, without a browser: the round trip with the game's end, files from
// elsewhere, and the words of an import error.
import assert from "node:assert/strict"
import {describe, test} from "node:test"

import {fromFen, fromText, START_FEN, toPgn} from "../../page/pgn.js"

const SCHOLAR = "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0"

describe("PGN and FEN", () => {
    // A reason that PGN has no word for comes back as "other", with its text.
    const ends = [
        {result: "1-0", reason: "checkmate", text: "Checkmate: White wins"},
        {result: "0-1", reason: "resign", text: "White resigns: Black wins", back: "other"},
        {result: "1/2-1/2", reason: "time", text: "White ran out of time, but Black cannot mate: draw"},
        {result: "*", reason: "abort", text: "Game aborted"},
        null,
    ]
    for (const {back: reason, ...end} of ends.map((e) => e ?? {})) {
        test(`round trip of a game that ends: ${end.text ?? "not yet"}`, () => {
            const moves = end.reason === "checkmate" ? ["e4", "e5", "Qh5", "Nc6", "Bc4", "Nf6", "Qxf7#"] : ["d4", "d5"]
            const headers = {Event: "A \"quoted\" event", White: "You", Black: "KOVRA", TimeControl: "180+2"}
            const text = toPgn({startFen: START_FEN, moves, headers, end: end.result ? end : null})
            assert.ok(text.includes(`[Result "${end.result ?? "*"}"]`), text)
            const back = fromText(text)
            assert.deepEqual(back.moves, moves)
            assert.equal(back.startFen, START_FEN)
            assert.equal(back.headers.Event, headers.Event)
            assert.deepEqual(back.end, end.result ? {...end, reason: reason ?? end.reason} : null)
        })
    }

    test("Termination follows the end: time forfeit, abandoned, normal", () => {
        const pgn = (reason) => toPgn({startFen: START_FEN, moves: [], headers: {Termination: "old"}, end: {result: "1-0", reason, text: "x"}})
        assert.match(pgn("time"), /\[Termination "time forfeit"\]/)
        assert.match(pgn("abort"), /\[Termination "abandoned"\]/)
        assert.match(pgn("checkmate"), /\[Termination "old"\]/, "an imported game's own word stays")
        assert.doesNotMatch(toPgn({startFen: START_FEN, moves: [], headers: {}, end: null}), /Termination/)
    })

    test("a set-up position writes SetUp and FEN, and numbers Black's first move", () => {
        const startFen = "4k3/8/8/8/8/8/4P3/4K3 b - - 0 7"
        const text = toPgn({startFen, moves: ["Kd7", "e4"], headers: {}, end: null})
        assert.match(text, /\[SetUp "1"\]\n\[FEN "4k3\/8\/8\/8\/8\/8\/4P3\/4K3 b - - 0 7"\]/)
        assert.match(text, /\n\n7\.\.\. Kd7 8\. e4 \*\n$/)
        assert.deepEqual(fromText(text).moves, ["Kd7", "e4"])
    })

    test("files from elsewhere: comments, side lines, NAGs, several games", () => {
        const text = '[Event "a"]\n[White "x"]\n\n1. e4 {best by test} e5!? (1... c5 2. Nf3 (2. c3)) 2. Nf3 $1 Nc6 ; a remark\n' +
            '3. Bb5 1/2-1/2\n\n[Event "b"]\n\n1. d4 *\n'
        const game = fromText(text)
        assert.deepEqual(game.moves, ["e4", "e5", "Nf3", "Nc6", "Bb5"])
        assert.equal(game.games, 2)
        assert.deepEqual(game.end, {result: "1/2-1/2", reason: "other", text: "Draw"})
        assert.equal(fromText(SCHOLAR).end.reason, "checkmate")
        assert.equal(fromText(SCHOLAR).headers.Result, undefined, "the result is the end's, not a tag")
    })

    test("side lines are kept through export and import", () => {
        const movetext = "1. e4 e5 (1... c5 2. Nf3 (2. c3 d5) 2... d6) 2. Nf3 (2. Bc4 Nf6) 2... Nc6"
        const game = fromText(`[Event "a"]\n\n${movetext} *`)
        assert.deepEqual(game.moves, ["e4", "e5", "Nf3", "Nc6"])
        const text = toPgn(game)
        assert.ok(text.endsWith(`\n\n${movetext} *\n`), text)
        const back = fromText(text)
        assert.equal(toPgn(back), text)
        assert.equal(back.end, null)
    })

    test("tags keep markup as it is: it is text", () => {
        const game = fromText('[White "<img src=x onerror=alert(1)>"]\n[Event "a \\"b\\" c"]\n\n1. e4 *')
        assert.equal(game.headers.White, "<img src=x onerror=alert(1)>")
        assert.equal(game.headers.Event, 'a "b" c')
    })

    const errors = [
        ["", /^The box is empty/],
        ["1. e4 e5 2. Nf3 Nc6 3. Ke3", /^Move 3 for White, Ke3, is not legal here\.$/],
        ["1. e4 e9", /^Move 1 for Black, e9, is not a move\.$/],
        ["[FEN \"8/8/8/8 w - - 0 1\"]\n\n*", /^The game's FEN tag is not a position/],
        ["1. e4 {unclosed", /^A comment is opened with \{ but never closed/],
        ["1. e4 (1. d4", /^A side line is opened/],
        ["1. e4 } e5", /stray "\}"/],
        ["rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", /^This FEN is not a position: /],
        ["hello", /^Move 1 for White, hello, is not a move\.$/],
    ]
    for (const [text, expected] of errors) {
        test(`an import error in plain words: ${JSON.stringify(text).slice(0, 40)}`, () => {
            assert.throws(() => fromText(text), (error) => {
                assert.match(error.message, expected)
                assert.doesNotMatch(error.message, /Expected|NAG|end of input/)
                return true
            })
        })
    }

    test("a FEN with a position over at once carries its end", () => {
        assert.equal(fromFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1").end.reason, "stalemate")
        assert.equal(fromFen("8/8/8/4k3/8/8/4P3/4K3 w - - 0 1").end, null)
    })
})
