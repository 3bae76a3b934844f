// The page's features, each with a small scripted game: game flow (clock, abort, resign,
// take-back), the move list, PGN and FEN, analysis, review, a reload, the phone layouts,
// accessibility and keyboard play.
import assert from "node:assert/strict"
import {readFileSync} from "node:fs"
import {createRequire} from "node:module"
import {after, afterEach, before, describe, test} from "node:test"

import {Chess} from "chess.js"

import {openBrowser} from "./browser.mjs"
import {answer, checkTranscript, clickSquare, closePages, openGame, pageState, playersTurn, playOnBoard} from "./game.mjs"

let session
before(async () => {
    session = await openBrowser()
})
// A failed test leaves its tab open: closed here, or its game would go on into the next.
afterEach(closePages)
after(async () => {
    await session?.close()
})

const SCHOLAR = "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0"

const value = (page, expression) => page.evaluate(expression)
const text = (page, selector) => page.$eval(selector, (e) => e.textContent)
const lastMoveMarks = (page) =>
    page.evaluate(() => window.kovraPage.board.getMarkers().filter((m) => m.type.class === "marker-last")
        .map((m) => m.square).sort())
const boardFen = (page) => page.evaluate(() => window.kovraPage.board.getPosition())
const placement = (fen) => fen.split(" ")[0]

async function importText(page, text) {
    await page.$eval("#import-text", (area, text) => (area.value = text), text)
    await page.click("#import")
}

// The position after the first `plies` moves of the PGN's game.
function fenAfter(pgn, plies) {
    const game = new Chess()
    game.loadPgn(pgn)
    const replay = new Chess()
    for (const san of game.history().slice(0, plies)) replay.move(san)
    return replay.fen()
}

describe("the page's features", () => {
    test("the clock waits for the first move; abort, then resign end the game", async () => {
        const page = await openGame(session, "1+0")
        await new Promise((done) => setTimeout(done, 1500))
        let now = await pageState(page)
        assert.equal(now.over, null, "no loss on time before the first move")
        assert.equal(await page.$eval("#clock-bottom .time", (e) => e.textContent), "0:01.0")
        assert.equal(await value(page, () => document.getElementById("resign").hidden), true)
        await page.click("#abort")
        now = await pageState(page)
        assert.equal(now.over, "Game aborted")

        await page.select("#clock", "180+2")
        await page.click("#new")
        await playersTurn(page)
        await playOnBoard(page, {from: "e2", to: "e4"})
        await playersTurn(page)
        assert.equal(await value(page, () => document.getElementById("abort").hidden), true)
        await page.click("#resign")
        assert.match(await answer(page, true), /^Resign this game\? Black wins/)
        now = await pageState(page)
        assert.equal(now.over, "White resigns: Black wins")
        assert.match(await page.$eval("#moves .result", (e) => e.textContent), /^0-1 · White resigns/)
        const pgn = await value(page, () => window.kovraPage.pgn())
        assert.match(pgn, /\[Result "0-1"\][^]*\{White resigns: Black wins\} 0-1\n$/)
        assert.match(pgn, /\[TimeControl "180\+2"\]\n[^]*\[Termination "normal"\]/)
        assert.deepEqual(page.problems, [])
        await page.close()
    })

    test("from a set-up position, a flag against a bare king is a draw", async () => {
        const page = await openGame(session, "1+0")
        await importText(page, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1")
        await page.click("#play-here")
        await playersTurn(page)
        await playOnBoard(page, {from: "e2", to: "e3"})
        await page.waitForFunction(() => window.kovraPage.game.end?.text, {timeout: 30000})
        const now = await pageState(page)
        assert.equal(now.over, "White ran out of time, but Black cannot mate: draw")
        assert.equal(await value(page, () => window.kovraPage.game.end?.result), "1/2-1/2")
        assert.match(await value(page, () => window.kovraPage.pgn()), /\[FEN "4k3\/8\/8\/8\/8\/8\/4P3\/4K3 w - - 0 1"\]/)
        assert.ok(checkTranscript(now.transcript) >= 1) // the analysis's and KOVRA's answers
        await page.close()
    })

    test("as Black, take-back waits for a move of the player's and clears the stale search", async () => {
        const page = await openGame(session, "180+2")
        await page.select("#colour", "b")
        await page.click("#new")
        await playersTurn(page)
        assert.equal(await value(page, () => document.getElementById("takeback").disabled), true)
        const first = (await pageState(page)).history[0]

        const reply = (await value(page, () => window.kovraPage.game.chess.moves({verbose: true})))[0]
        await playOnBoard(page, reply)
        await playersTurn(page)
        assert.notEqual(await page.$eval("#info-depth", (e) => e.textContent), "–", "KOVRA's search shown")
        await page.click("#takeback")
        await playersTurn(page)
        const now = await pageState(page)
        assert.equal(now.history.length, 1)
        assert.deepEqual(await lastMoveMarks(page), [first.from, first.to].sort())
        for (const id of ["info-depth", "info-score", "info-move"]) {
            assert.equal(await page.$eval(`#${id}`, (e) => e.textContent), "–", id)
        }
        assert.deepEqual(now.faults, [])
        await page.close()
    })

    test("the move list, its buttons and the arrow keys show the chosen position", async () => {
        const page = await openGame(session, "180+2")
        const pgn = "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *"
        await importText(page, pgn)
        await page.click('#moves .move[data-ply="3"]')
        assert.equal(placement(await boardFen(page)), placement(fenAfter(pgn, 3)))
        assert.deepEqual(await lastMoveMarks(page), ["f3", "g1"])
        await page.keyboard.press("ArrowLeft")
        assert.equal(placement(await boardFen(page)), placement(fenAfter(pgn, 2)))
        await page.click("#first")
        assert.equal(placement(await boardFen(page)), placement(fenAfter(pgn, 0)))
        await page.keyboard.press("End")
        assert.equal(await value(page, () => window.kovraPage.game.ply), 6)
        await page.click("#back")
        await page.click("#back")
        assert.equal(await value(page, () => window.kovraPage.game.ply), 4)

        // Playing on from there starts a side line, without a question: the game keeps its
        // moves, and the side line is kept through export and import.
        const asked = []
        page.on("dialog", (dialog) => {
            asked.push(dialog.message())
            dialog.dismiss()
        })
        await page.waitForFunction(() => window.kovraPage.view.moving === 0)
        await clickSquare(page, "f1")
        await clickSquare(page, "c4")
        await page.waitForFunction(() => window.kovraPage.game.shown.move?.san === "Bc4")
        assert.deepEqual(asked, [])
        assert.deepEqual(await value(page, () => window.kovraPage.game.chess.history()), ["e4", "e5", "Nf3", "Nc6", "Bb5", "a6"])
        const sideLine = () => page.$$eval("#moves li.line .move", (buttons) => buttons.map((b) => b.textContent))
        assert.deepEqual(await sideLine(), ["Bc4"])
        assert.equal(await page.$eval("#moves .move.current", (e) => e.textContent), "Bc4")
        const exported = await value(page, () => window.kovraPage.pgn())
        assert.match(exported, /\n\n1\. e4 e5 2\. Nf3 Nc6 3\. Bb5 \(3\. Bc4\) 3\.\.\. a6 \*\n$/)
        await importText(page, "1. d4 *")
        assert.deepEqual(await sideLine(), [])
        await importText(page, exported)
        assert.deepEqual(await sideLine(), ["Bc4"])
        assert.equal(await value(page, () => window.kovraPage.pgn()), exported)
        await page.click("#moves li.line .move")
        assert.equal(placement(await boardFen(page)), placement(fenAfter("1. e4 e5 2. Nf3 Nc6 3. Bc4 *", 5)))
        // Promoted, the side line is the game's; dropped, it is gone.
        await page.click("#promote-line")
        assert.deepEqual(await value(page, () => window.kovraPage.game.chess.history()), ["e4", "e5", "Nf3", "Nc6", "Bc4"])
        assert.deepEqual(await sideLine(), ["Bb5", "a6"])
        assert.equal(await page.$eval("#line-buttons", (e) => e.hidden), true)
        await page.click("#moves li.line .move")
        await page.click("#delete-line")
        assert.deepEqual(await sideLine(), [])
        assert.equal(await value(page, () => window.kovraPage.game.ply), 4)
        await page.close()
    })

    test("the opening's name follows the shown line; the material count each side's captures", async () => {
        const page = await openGame(session, "180+2")
        const opening = () => page.$eval("#opening", (e) => e.textContent)
        await importText(page, "1. e4 *")
        await page.waitForFunction(() => document.getElementById("opening").textContent !== "")
        assert.equal(await opening(), "B00 · King's Pawn Game")
        await page.waitForFunction(() => window.kovraPage.view.moving === 0)
        await clickSquare(page, "c7")
        await clickSquare(page, "c5")
        await page.waitForFunction(() => window.kovraPage.game.moves.length === 2)
        assert.equal(await opening(), "B20 · Sicilian Defense")
        await page.click("#first")
        assert.equal(await opening(), "")

        await importText(page, "1. e4 d5 2. exd5 Nf6 3. c4 c6 4. dxc6 Nxc6 *")
        const material = () => page.$$eval(".clock .material", (boxes) => boxes.map((b) => [b.hidden, b.getAttribute("aria-label")]))
        assert.deepEqual(await material(), [
            [false, "Black has taken pawn"],
            [false, "White has taken pawn, pawn, 1 ahead"],
        ])
        assert.equal(await page.$$eval("#clock-bottom .material svg.piece", (icons) => icons.length), 2)
        await page.click("#first")
        assert.deepEqual((await material()).map(([hidden]) => hidden), [true, true])
        await page.close()
    })

    test("PGN round trip, and bad PGN or FEN leaves the game as it was", async () => {
        const page = await openGame(session, "180+2")
        await importText(page, SCHOLAR)
        // The mated king is marked.
        const checks = await page.evaluate(() => window.kovraPage.board.getMarkers()
            .filter((m) => m.type.class === "marker-check").map((m) => m.square))
        assert.deepEqual(checks, ["e8"])
        const exported = await value(page, () => window.kovraPage.pgn())
        for (const header of ["Event", "Date", "White", "Black", "Result"]) assert.match(exported, new RegExp(`\\[${header} "`))
        await importText(page, "1. d4 *")
        await importText(page, exported)
        let now = await pageState(page)
        assert.deepEqual(now.history.map((m) => m.san), ["e4", "e5", "Qh5", "Nc6", "Bc4", "Nf6", "Qxf7#"])
        assert.equal(await value(page, () => window.kovraPage.game.end?.result), "1-0")

        for (const bad of ["1. e4 e9", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", ""]) {
            await importText(page, bad)
            assert.notEqual(await page.$eval("#import-error", (e) => e.textContent), "", bad)
            const after = await pageState(page)
            assert.deepEqual(after.history, now.history, bad)
        }
        // A good FEN clears the error and sets the position up.
        const fen = "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1"
        await importText(page, fen)
        assert.equal(await page.$eval("#import-error", (e) => e.textContent), "")
        now = await pageState(page)
        assert.equal(now.fen, fen)
        // Of a file of two games, the first.
        await importText(page, '[Event "a"]\n\n1. e4 e5 1-0\n\n[Event "b"]\n\n1. d4 d5 0-1\n')
        assert.deepEqual((await pageState(page)).history.map((m) => m.san), ["e4", "e5"])
        assert.equal(await page.$eval("#status", (e) => e.textContent), "The first of the file's 2 games is loaded.")
        assert.deepEqual(page.problems, [])
        await page.close()
    })

    test("the analysis board shows an arrow and a bar and stops its search on leaving", async () => {
        const page = await openGame(session, "180+2")
        await importText(page, "1. e4 e5 2. Nf3 *")
        await page.waitForFunction(() => window.kovraPage.board.getArrows().length > 0, {timeout: 30000})
        const bar = await page.$eval("#eval-bar", (e) => ({
            visible: getComputedStyle(e).display !== "none",
            text: e.querySelector(".text").textContent,
        }))
        assert.ok(bar.visible)
        assert.match(bar.text, /^[+-]\d+\.\d\d$|^#-?\d+$/)
        // Readable: wide enough for its words, which are upright and of a size to read.
        const look = await page.$eval("#eval-bar", (e) => {
            const text = getComputedStyle(e.querySelector(".text"))
            return {width: e.getBoundingClientRect().width, size: parseFloat(text.fontSize), mode: text.writingMode,
                fits: e.querySelector(".text").scrollWidth <= e.clientWidth}
        })
        assert.ok(look.width >= 24 && look.size >= 12 && look.mode === "horizontal-tb" && look.fits, JSON.stringify(look))
        assert.notEqual(await page.$eval("#info-nodes", (e) => e.textContent), "–")
        await page.click("#mode") // leave the analysis
        await page.waitForFunction(() => window.kovraPage.searches.idle, {timeout: 5000})
        const transcript = await value(page, () => window.kovraPage.engine.transcript)
        const go = transcript.lastIndexOf("> go infinite")
        assert.ok(transcript.slice(go).includes("> stop"))
        assert.ok(transcript.slice(go).some((line) => line.startsWith("< bestmove ")))
        assert.equal((await pageState(page)).faults.length, 0)
        await page.close()
    })

    test("a review marks the planted blunder with the best move, per-side counts and the PGN's marks", async () => {
        const page = await openGame(session, "180+2")
        await importText(page, SCHOLAR)
        // A review can be stopped while it runs.
        await page.click("#review")
        assert.match(await page.$eval("#review-progress", (e) => e.textContent), /^Reviewing: \d of 8 positions$/)
        assert.equal(await page.$eval("#review", (e) => e.textContent), "Stop the review")
        await page.click("#review")
        assert.equal(await page.$eval("#review-progress", (e) => e.textContent), "Review stopped.")
        assert.equal(await page.$("#graph svg"), null)

        await page.click("#review")
        await page.click('#moves .move[data-ply="2"]') // walking the game meanwhile
        await page.waitForSelector("#graph svg", {timeout: 60000})
        assert.equal(await page.$eval("#review-progress", (e) => e.textContent), "Reviewed.")
        const sides = await page.$$eval("#review-summary td", (cells) => cells.map((c) => c.textContent))
        assert.match(sides[0], /^\d+ inaccurac(y|ies), \d+ mistakes?, \d+ blunders?; accuracy \d+ %$/)
        assert.match(sides[1], /, 1 blunder; accuracy \d+ %$/)
        const marks = await page.$$eval("#graph circle.mark", (c) => c.map((e) => [e.dataset.ply, e.classList[1]]))
        assert.ok(marks.some(([ply, kind]) => ply === "6" && kind === "blunder"), JSON.stringify(marks))
        // The book's moves and the mate are not marked; every move has its evaluation.
        const list = await page.$$eval("#moves .move", (buttons) => buttons.map((b) => b.textContent))
        assert.deepEqual(list.slice(0, 2).map((text) => text.replace(/[+-]\d+\.\d\d$/, "")), ["e4", "e5"])
        assert.equal(list[5], "Nf6??#1")
        assert.equal(list[6], "Qxf7#")
        await page.click('#graph circle.mark.blunder[data-ply="6"]')
        assert.equal(await value(page, () => window.kovraPage.game.ply), 6)
        assert.match(await page.$eval("#review-move", (e) => e.textContent), /^3… Nf6: Blunder \(\?\?\)\. Best was (g6|Qe7|Qf6), then 4\. [^ ]+\.$/)
        // The exported PGN carries the marks, the evaluations and the best move, and reads back.
        const exported = await value(page, () => window.kovraPage.pgn())
        const movetext = exported.split("\n\n")[1].replace(/\s+/g, " ")
        assert.match(movetext, /^1\. e4 \{\[%eval -?\d+\.\d\d\]\} 1\.\.\. e5 \{\[%eval -?\d+\.\d\d\]\} 2\. Qh5/)
        assert.match(movetext, /3\.\.\. Nf6 \$4 \{\[%eval #1\] Blunder\. Best was (g6|Qe7|Qf6)\.\} \(3\.\.\. \1 4\. [^ ()]+\) 4\. Qxf7# \{Checkmate: White wins\} 1-0 $/)
        await importText(page, exported)
        assert.deepEqual((await pageState(page)).history.map((m) => m.san), ["e4", "e5", "Qh5", "Nc6", "Bc4", "Nf6", "Qxf7#"])
        await page.close()
    })

    test("a weaker level's weighing is shown under \"KOVRA thinks\"; a searching level's book move", async () => {
        const page = await openGame(session, "180+2")
        await page.select("#level", "1")
        // Every word the note has said, however briefly.
        await page.evaluate(() => {
            window.notes = []
            const note = document.getElementById("thinking-note")
            new MutationObserver(() => window.notes.push(note.textContent)).observe(note, {childList: true, characterData: true, subtree: true})
        })
        await playersTurn(page)
        await playOnBoard(page, {from: "e2", to: "e4"})
        await page.waitForFunction(() => window.kovraPage.game.moves.length === 2, {timeout: 30000})
        await playersTurn(page)
        const reply = await value(page, () => window.kovraPage.game.chess.history()[1])
        const cell = (id) => text(page, `#${id}`)
        assert.equal(await cell("info-depth"), "4")
        assert.equal(await cell("info-move"), reply)
        const score = await cell("info-score")
        assert.match(score, /^([+-]\d+\.\d\d|#-?\d+)$/)
        assert.deepEqual([await cell("info-nodes"), await cell("info-nps")], ["–", "–"])
        const said = `Level 1 weighed 20 moves, each to depth 4, and chose ${reply} at ${score} as it saw it.`
        assert.equal(await cell("thinking-note"), said)
        assert.deepEqual(await value(page, () => window.notes.filter((n) => n)), ["Level 1 weighs its 20 moves…", said])
        // A take-back clears it; the full level's book answer is the engine's, with no weighing.
        await page.click("#takeback")
        await playersTurn(page)
        assert.deepEqual([await cell("info-depth"), await cell("thinking-note")], ["–", ""])
        await page.select("#level", "clock")
        await playOnBoard(page, {from: "e2", to: "e4"})
        await page.waitForFunction(() => window.kovraPage.game.moves.length === 2, {timeout: 30000})
        await playersTurn(page)
        assert.deepEqual([await cell("info-depth"), await cell("thinking-note")], ["book", ""])
        assert.deepEqual(page.problems, [])
        await page.close()
    })

    test("a premove made while KOVRA thinks is played after its answer", async () => {
        const page = await openGame(session, "180+2")
        await playersTurn(page)
        // Out of KOVRA's book, so it thinks on its clock (seconds) until the test stops it; no
        // answer of Black's makes Nc3 illegal.
        await importText(page, "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4")
        await page.click("#play-here")
        await playersTurn(page)
        await playOnBoard(page, {from: "d2", to: "d3"})
        assert.equal(await value(page, () => window.kovraPage.searches.live()?.kind), "move")
        await page.waitForFunction(() => window.kovraPage.view.moving === 0) // clicks wait for the board
        await clickSquare(page, "b1")
        await clickSquare(page, "c3")
        assert.deepEqual(await value(page, () => window.kovraPage.game.premove), {from: "b1", to: "c3"})
        await page.evaluate(() => window.kovraPage.engine.send("stop")) // KOVRA answers now
        await page.waitForFunction(() => window.kovraPage.game.chess.history().length >= 3, {timeout: 30000})
        assert.equal(await value(page, () => window.kovraPage.game.chess.history()[2]), "Nc3")
        await page.close()
    })

    test("a reload keeps the game in progress", async () => {
        const page = await openGame(session, "180+2")
        await playersTurn(page)
        await playOnBoard(page, {from: "d2", to: "d4"})
        await playersTurn(page)
        const before = (await pageState(page)).history.map((m) => m.san)
        await page.click("#mute")
        // White's time runs a while before the reload: the kept game has it used.
        await new Promise((done) => setTimeout(done, 1500))
        await page.reload()
        await page.waitForFunction(() => window.kovraPage?.page.ready, {timeout: 60000})
        assert.equal(await value(page, () => document.getElementById("resume").hidden), false)
        const left = await value(page, () => window.kovraPage.game.clock.left.w)
        assert.ok(left <= 179000, `White has ${left} ms after the reload`)
        await page.click("#continue")
        await playersTurn(page)
        assert.deepEqual((await pageState(page)).history.map((m) => m.san), before)
        assert.equal(await value(page, () => window.kovraPage.game.playing), true)
        assert.equal(await page.$eval("#mute", (e) => e.getAttribute("aria-pressed")), "true", "muted still")
        await page.close()
    })

    test("the last move's frame and the coordinates stand out from both square colours", async () => {
        const page = await openGame(session, "180+2")
        await importText(page, "1. e4 *")
        const colours = await page.evaluate(() => {
            const fill = (selector, property) => getComputedStyle(document.querySelector(selector))[property]
            return {
                light: fill("#board .square.white", "fill"),
                dark: fill("#board .square.black", "fill"),
                frame: fill("#board .marker.marker-last", "stroke"),
                frameOpacity: fill("#board .marker.marker-last", "opacity"),
                coordinate: fill("#board .coordinate", "fill"),
            }
        })
        const luminance = (rgb) => {
            const [r, g, b] = rgb.match(/\d+/g).slice(0, 3).map((c) => {
                const v = Number(c) / 255
                return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4
            })
            return 0.2126 * r + 0.7152 * g + 0.0722 * b
        }
        const contrast = (a, b) => {
            const [high, low] = [luminance(a), luminance(b)].sort((x, y) => y - x)
            return (high + 0.05) / (low + 0.05)
        }
        assert.equal(colours.frameOpacity, "1")
        for (const square of [colours.light, colours.dark]) {
            assert.ok(contrast(colours.frame, square) >= 3, `frame ${colours.frame} on ${square}`)
            assert.ok(contrast(colours.coordinate, square) >= 4.5, `coordinate ${colours.coordinate} on ${square}`)
        }
        await page.close()
    })

    for (const [width, height] of [[390, 844], [844, 390]]) {
        test(`a phone at ${width}x${height} keeps board, clocks and controls on screen`, async () => {
            const page = await openGame(session, "180+2", {viewport: {width, height, hasTouch: true, isMobile: true}})
            const boxes = await page.evaluate(() => {
                const box = (e) => e.getBoundingClientRect().toJSON()
                const ids = ["board", "clock-top", "clock-bottom", "moves", "abort", "takeback", "analyse", "flip", "level"]
                return Object.fromEntries(ids.map((id) => [id, box(document.getElementById(id))]))
            })
            for (const [id, box] of Object.entries(boxes)) {
                assert.ok(box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height,
                    `${id} ${JSON.stringify(box)} outside ${width}x${height}`)
                if (!["board", "clock-top", "clock-bottom", "moves"].includes(id)) assert.ok(box.height >= 44, `${id} is ${box.height} px tall`)
            }
            assert.ok(boxes.board.width >= Math.min(width, height) - 60, `board ${boxes.board.width} px`)
            if (width < height) {
                // Upright, with no evaluation bar in a game: the board is centred, edge to edge
                // but for the page's margins.
                const [left, right] = [boxes.board.left, width - boxes.board.right]
                assert.ok(Math.abs(left - right) <= 1, `board ${left} px from the left, ${right} px from the right`)
                assert.ok(boxes.board.width >= width - 24, `board ${boxes.board.width} px of ${width}`)
            }
            // A move by two taps. The square is looked up afresh for each tap: the board may have
            // drawn itself anew since the page settled, and a handle to an old square has no box.
            for (const square of ["g1", "f3"]) {
                const box = await page.evaluate((name) =>
                    document.querySelector(`#board rect[data-square="${name}"]`).getBoundingClientRect().toJSON(), square)
                await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2)
            }
            await page.waitForFunction(() => window.kovraPage.game.chess.history()[0] === "Nf3", {timeout: 5000})
            await page.close()
        })
    }

    // A control that a fixed part of the page (the title bar, the clocks, the status line) lay
    // over, or that could not be scrolled clear of the column's edge, would fail here: each one
    // is brought into view as the keyboard brings it, then hit at its centre and near each
    // corner; top to bottom, then bottom to top, for a control may be hidden only when it comes
    // into view from below, or only from above.
    test("every control can be brought into view, uncovered, at each size and in each theme", async () => {
        const page = await openGame(session, "180+2")
        const sizes = [[1280, 800], [390, 844], [844, 390]]
        const covered = () => page.evaluate(() => {
            const found = []
            const controls = [...document.querySelectorAll("main button, main select, main textarea, main input, #graph svg")]
            for (const control of [...controls, ...controls.reverse()]) {
                // The file input is the invisible part of its label, which is what is pressed.
                const target = control.type === "file" ? control.closest("label") : control
                if (!target.getClientRects().length || getComputedStyle(target).visibility === "hidden") continue
                target.scrollIntoView({block: "nearest", inline: "nearest"})
                const box = target.getBoundingClientRect()
                for (const [x, y] of [[0.5, 0.5], [0.15, 0.2], [0.85, 0.2], [0.15, 0.8], [0.85, 0.8]]) {
                    const hit = document.elementFromPoint(box.x + x * box.width, box.y + y * box.height)
                    if (!target.contains(hit)) {
                        found.push(`${target.id || target.textContent.trim()} under ${hit?.id || hit?.tagName || "nothing"}`)
                        break
                    }
                }
            }
            return found
        })
        const everywhere = async (state) => {
            for (const scheme of ["light", "dark"]) {
                await page.emulateMediaFeatures([{name: "prefers-color-scheme", value: scheme}])
                for (const [width, height] of sizes) {
                    await page.setViewport({width, height})
                    assert.deepEqual(await covered(), [], `${state}, ${scheme}, ${width}x${height}`)
                }
            }
        }
        // A game going, with the custom clock's fields open.
        await playersTurn(page)
        await playOnBoard(page, {from: "e2", to: "e4"})
        await playersTurn(page)
        await page.select("#clock", "custom")
        await everywhere("in a game")
        // A reviewed game on the analysis board, viewing a move: the review's controls, the
        // graph and the way back.
        await page.setViewport({width: 1280, height: 800})
        await importText(page, SCHOLAR)
        await answer(page, true) // the game going is given up
        await page.click("#review")
        await page.waitForSelector("#graph svg", {timeout: 60000})
        await page.click('#moves .move[data-ply="3"]')
        await everywhere("a reviewed game")
        await page.close()
    })

    test("no serious or critical accessibility fault: light, dark, phone sideways", async () => {
        const axe = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8")
        const page = await openGame(session, "180+2")
        for (const [scheme, width, height] of [["light", 1000, 800], ["dark", 1000, 800], ["light", 844, 390]]) {
            await page.setViewport({width, height})
            await page.emulateMediaFeatures([{name: "prefers-color-scheme", value: scheme}])
            await importText(page, SCHOLAR)
            await page.click("#mode") // the game's end, without analysis
            await page.evaluate(axe)
            const violations = await page.evaluate(async () => {
                const result = await window.axe.run(document, {resultTypes: ["violations"]})
                return result.violations
                    .filter((v) => v.impact === "serious" || v.impact === "critical")
                    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`)
            })
            assert.deepEqual(violations, [], `${scheme} ${width}x${height}`)
        }
        await page.close()
    })

    test("a move made with the keyboard alone", async () => {
        const page = await openGame(session, "180+2")
        await playersTurn(page)
        await page.$eval("#board svg", (svg) => svg.focus())
        // The keyboard's square starts on a1: to e2, take the pawn, up two squares, put it down.
        for (const key of ["ArrowRight", "ArrowRight", "ArrowRight", "ArrowRight", "ArrowUp", "Enter", "ArrowUp", "ArrowUp", "Enter"]) {
            await page.keyboard.press(key)
        }
        await page.waitForFunction(() => window.kovraPage.game.chess.history().length >= 1, {timeout: 5000})
        assert.equal(await value(page, () => window.kovraPage.game.chess.history()[0]), "e4")
        await playersTurn(page)
        assert.match(await page.$eval("#announce", (e) => e.textContent), /^KOVRA plays \S+$/)
        assert.deepEqual(await value(page, () => window.kovraPage.sound.played.slice(0, 1)), ["move"])
        await page.close()
    })
})
