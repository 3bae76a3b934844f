// The page and the WebAssembly engine in a real browser: games played by clicking the
// board, the engine's answers checked against the positions the page sent.
import assert from "node:assert/strict"
import {after, before, describe, test} from "node:test"

import {Chess} from "chess.js"

import {serve} from "../serve.mjs"
import {newPage, openBrowser, SITE} from "./browser.mjs"

let session
before(async () => {
    session = await openBrowser()
})
after(async () => {
    await session?.close()
})

// Opens the page with the given clock ("seconds+increment") and waits for the engine.
async function openGame(clock) {
    const page = await newPage(session.browser)
    await page.setViewport({width: 1000, height: 800})
    await page.goto(`${session.url}?clock=${encodeURIComponent(clock)}`)
    await page.waitForFunction(() => window.kovraPage?.state.ready, {timeout: 60000})
    return page
}

// Every "go" in the transcript answered by exactly one "bestmove", in order, each legal in
// the position sent before its "go"; returns how many were checked.
function checkTranscript(transcript) {
    let position = null
    const asked = [] // the positions of the searches not yet answered
    let answered = 0
    for (const entry of transcript) {
        const line = entry.slice(2)
        if (entry.startsWith("> position ")) {
            const words = line.split(" ")
            assert.equal(words[1], "startpos", line)
            position = new Chess()
            for (const move of words.slice(3)) {
                position.move({from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4]})
            }
        } else if (entry.startsWith("> go")) {
            assert.ok(position, `"${line}" before any position`)
            asked.push(position.fen())
        } else if (entry.startsWith("< bestmove ")) {
            const fen = asked.shift()
            assert.ok(fen, `"${line}" answers no go`)
            const move = line.split(" ")[1]
            const legal = new Chess(fen).moves({verbose: true}).map((m) => m.lan)
            assert.ok(legal.includes(move), `"${line}" is not legal in ${fen}`)
            answered++
        }
    }
    assert.deepEqual(asked, [], "every go is answered")
    return answered
}

async function clickSquare(page, square) {
    const rect = await page.$(`#board rect[data-square="${square}"]`)
    const box = await rect.boundingBox()
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2)
}

// Plays `move` (chess.js's verbose form) by clicking its two squares, and a queen in the
// promotion dialog.
async function playOnBoard(page, move) {
    const plies = await page.evaluate(() => window.kovraPage.state.game.history().length)
    await clickSquare(page, move.from)
    await clickSquare(page, move.to)
    if (move.promotion) {
        const button = await page.waitForSelector(`#board [data-piece="${move.color}q"]`)
        await button.click()
    }
    // Taken, or the game ended meanwhile (a clock ran out).
    await page.waitForFunction((ply) => {
        const {state} = window.kovraPage
        return state.over || state.game.history().length >= ply
    }, {timeout: 10000}, plies + 1)
}

// Resolves when the game is over or the player is to move, with no search running and
// the board showing the position, as a player would wait before clicking.
function playersTurn(page, timeout = 60000) {
    return page.waitForFunction(() => {
        const {state} = window.kovraPage
        const ready = state.game.turn() === state.human && state.searches.length === 0
        return state.over || (ready && state.moving === 0)
    }, {timeout})
}

// A fixed sequence of choices, so a failing game can be played again.
function chooser(seed) {
    let x = seed
    return (n) => {
        x = (x * 1103515245 + 12345) % 2147483648
        return Math.floor((x / 2147483648) * n)
    }
}

// A game in which six moves chosen at random were clicked and the engine answered each, still
// going. Random moves can be mated within six, and the engine's replies vary from run to run
// (its noise is seeded from the clock), so a game that ends early is replaced by a new one.
async function sixMovesClicked() {
    for (let attempt = 0; attempt < 5; attempt++) {
        const page = await openGame("20+0.2")
        const choose = chooser(7 + attempt)
        let played = 0
        for (; played < 6; played++) {
            await playersTurn(page)
            const moves = await page.evaluate(() => {
                const {state} = window.kovraPage
                return state.over ? [] : state.game.moves({verbose: true})
            })
            if (moves.length === 0) break
            await playOnBoard(page, moves[choose(moves.length)])
        }
        await playersTurn(page)
        if (played === 6 && !(await page.evaluate(() => window.kovraPage.state.over))) return page
        await page.close()
    }
    assert.fail("five games in a row ended within six random moves")
}

async function pageState(page) {
    return page.evaluate(() => {
        const {state, engine} = window.kovraPage
        return {
            fen: state.game.fen(),
            history: state.game.history({verbose: true}),
            over: state.over,
            faults: state.faults,
            transcript: engine.transcript,
            errors: engine.errors,
            moveList: [...document.querySelectorAll("#moves span")].map((s) => s.textContent),
        }
    })
}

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
        const page = await sixMovesClicked()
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
        assert.match(await page.$eval("#status", (e) => e.textContent), /^KOVRA suggests \S+$/)
        assert.deepEqual(now.faults, [])
        await page.close()
    })

    test("a whole game at a fast clock ends without a protocol fault", async (t) => {
        const page = await openGame("15+0.1")
        const choose = chooser(2025)
        for (;;) {
            await playersTurn(page)
            const {over, moves} = await page.evaluate(() => ({
                over: window.kovraPage.state.over,
                moves: window.kovraPage.state.game.moves({verbose: true}),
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
