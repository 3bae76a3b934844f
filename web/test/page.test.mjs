// The page and the WebAssembly engine in a real browser: games played by clicking the
// board, the engine's answers checked against the positions the page sent.
import assert from "node:assert/strict"
import {after, before, describe, test} from "node:test"

import {Chess} from "chess.js"

import {serve} from "../serve.mjs"
import {newPage, openBrowser, SITE} from "./browser.mjs"
import {checkTranscript, chooser, openGame as open, pageState, playersTurn, playOnBoard, sixMovesClicked} from "./game.mjs"

const openGame = (clock) => open(session, clock)

let session
before(async () => {
    session = await openBrowser()
})
after(async () => {
    await session?.close()
})

describe("KOVRA in the browser", () => {
    test("the page is cross-origin isolated and the engine names its build", async () => {
        const page = await openGame("180+2")
        const isolated = await page.evaluate(() => crossOriginIsolated)
        assert.equal(isolated, true)
        const name = await page.$eval("#engine-name", (e) => e.textContent)
        assert.match(name, /^KOVRA v\.\d+_\d+ · WebAssembly$/)
        const version = await page.evaluate(async () => {
            const {Engine} = await import("./uci.js")
            const engine = new Engine(["-v"])
            const lines = []
            await new Promise((done) => engine.onLine((line) => (line === null ? done() : lines.push(line))))
            engine.terminate()
            return {lines, status: engine.exitStatus}
        })
        assert.equal(version.status, 0)
        assert.equal(version.lines.length, 1)
        assert.match(version.lines[0], /^KOVRA v\.\d+_\d+ built with clang-[\d.]+ for emscripten-wasm32$/)
        assert.deepEqual(page.problems, [])
        await page.close()
    })

    test("without the isolation headers the page says why the engine cannot start", async () => {
        const careless = await serve(SITE, 0, {isolate: false})
        const page = await newPage(session.browser)
        await page.goto(`http://127.0.0.1:${careless.address().port}/`)
        const status = await page.waitForFunction(() => document.getElementById("status").textContent)
        assert.match(await status.jsonValue(), /^The engine cannot start: .*Cross-Origin-Embedder-Policy: require-corp/)
        await page.close()
        await new Promise((done) => careless.close(done))
    })

    test("moves clicked on the board get legal answers; take-back and flip", async () => {
        const page = await sixMovesClicked(session)
        let now = await pageState(page)
        assert.equal(now.over, null)
        assert.equal(now.history.length, 12)
        assert.deepEqual(now.moveList, now.history.map((m) => m.san))
        assert.equal(checkTranscript(now.transcript), 6)

        await page.click("#takeback")
        await playersTurn(page)
        now = await pageState(page)
        assert.equal(now.history.length, 10)
        assert.equal(now.moveList.length, 10)

        const orientation = () => page.evaluate(() => window.kovraPage.board.getOrientation())
        assert.equal(await orientation(), "w")
        await page.click("#flip")
        await page.waitForFunction(() => window.kovraPage.board.getOrientation() === "b")
        // The names under the board follow the turn, also while no clock is running.
        await page.waitForFunction(
            () => document.querySelector("#clock-bottom .who").textContent === "Black · KOVRA",
            {timeout: 5000},
        )
        assert.match(await page.$eval("#clock-top .who", (e) => e.textContent), /^White · you$/)

        assert.deepEqual(now.faults, [])
        assert.deepEqual(page.problems, [])
        await page.close()
    })

    test("stop during an infinite search is answered at once", async (t) => {
        const page = await openGame("180+2")
        await playersTurn(page)
        await page.click("#analyse") // "Hint": go infinite on the player's position
        await page.waitForFunction(() => {
            const {transcript} = window.kovraPage.engine
            const go = transcript.lastIndexOf("> go infinite")
            return go >= 0 && transcript.slice(go).filter((l) => l.startsWith("< info depth")).length >= 3
        }, {timeout: 60000})
        // Thinking a while longer, so the stop meets a deep search.
        await new Promise((done) => setTimeout(done, 1000))
        const waited = await page.evaluate(async () => {
            const {engine} = window.kovraPage
            const answered = engine.waitFor((line) => line.startsWith("bestmove "))
            const start = performance.now()
            document.getElementById("analyse").click() // "Stop"
            await answered
            return performance.now() - start
        })
        t.diagnostic(`bestmove ${Math.round(waited)} ms after stop`)
        // The driver polls for "stop" every few milliseconds; the native test allows half a
        // second, and the page's two message hops get as much again.
        assert.ok(waited < 1000, `bestmove came ${waited} ms after stop`)
        const now = await pageState(page)
        assert.equal(checkTranscript(now.transcript), 1)
        const suggested = await page.$eval("#status", (e) => e.textContent)
        assert.match(suggested, /^KOVRA suggests \S+$/)
        // The hint is drawn as an arrow of the suggested move.
        const arrows = await page.evaluate(() => window.kovraPage.board.getArrows().map((a) => a.from + a.to))
        const legal = new Chess().moves({verbose: true})
        assert.deepEqual(arrows, [legal.find((m) => m.san === suggested.split(" ")[2]).lan.slice(0, 4)])
        assert.deepEqual(now.faults, [])
        await page.close()
    })

    test("a whole game at a fast clock ends without a protocol fault", async (t) => {
        const page = await openGame("15+0.1")
        const choose = chooser(2025)
        for (;;) {
            await playersTurn(page)
            const {over, moves} = await page.evaluate(() => ({
                over: window.kovraPage.game.end?.text,
                moves: window.kovraPage.game.chess.moves({verbose: true}),
            }))
            if (over) break
            await playOnBoard(page, moves[choose(moves.length)])
        }
        const end = await pageState(page)
        t.diagnostic(`${end.over} after ${end.history.length} plies`)
        const status = await page.$eval("#status", (e) => e.textContent)
        assert.equal(status, end.over)
        assert.match(end.over, /^(Checkmate|Stalemate|Draw|White lost on time|Black lost on time)/)
        const replay = new Chess()
        for (const move of end.history) replay.move(move.san)
        if (end.over.startsWith("Checkmate")) assert.ok(replay.isCheckmate())
        assert.ok(checkTranscript(end.transcript) >= end.history.length / 2 - 1)
        assert.deepEqual(end.faults, [])
        assert.deepEqual(end.errors, [])
        assert.deepEqual(page.problems, [])
        await page.close()
    })
})
