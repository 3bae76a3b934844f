// Nothing a player does is lost, and what the page says is true: the question before a game is
// thrown away, moves made while KOVRA's move is still drawn, each side's clock, games without a
// clock, a link's clock, import errors, markup in a file, and the words under the board.
import assert from "node:assert/strict"
import {readFileSync} from "node:fs"
import {createRequire} from "node:module"
import {after, afterEach, before, describe, test} from "node:test"

import {openBrowser} from "./browser.mjs"
import {answer, clickSquare, closePages, openGame, pageState, playersTurn, playOnBoard} from "./game.mjs"

let session
before(async () => {
    session = await openBrowser()
})
afterEach(closePages)
after(async () => {
    await session?.close()
})

const value = (page, expression, ...args) => page.evaluate(expression, ...args)
const text = (page, selector) => page.$eval(selector, (e) => e.textContent)

async function importText(page, pgn) {
    await page.$eval("#import-text", (area, pgn) => (area.value = pgn), pgn)
    await page.click("#import")
}

// Two moves of the player's, each with KOVRA's answer.
async function twoMovesPlayed(page) {
    for (let i = 0; i < 2; i++) {
        await playersTurn(page)
        const move = await value(page, () => window.kovraPage.game.chess.moves({verbose: true}).find((m) => !m.promotion))
        await playOnBoard(page, move)
    }
    await playersTurn(page)
}

// White to move; after Re1+ Black has one legal move, Nc1, which KOVRA plays at once.
const ONE_REPLY = "8/6K1/8/p7/3p4/1Q6/n3R3/k7 w - - 0 1"

describe("nothing a player does is lost", () => {
    test("New game, an import and Resign ask first; keeping the game keeps it", async () => {
        const page = await openGame(session, "180+2")
        await twoMovesPlayed(page)
        const before = (await pageState(page)).history.map((m) => m.san)
        const going = () => value(page, () => window.kovraPage.game.going)

        await page.click("#new")
        assert.match(await answer(page, false), /^Start a new game\? The game in progress ends here/)
        await importText(page, "1. d4 d5 *")
        assert.match(await answer(page, false), /^Open this game instead\?/)
        await page.click("#resign")
        assert.match(await answer(page, false), /^Resign this game\?/)
        // By the keyboard: the focus starts on the button that keeps the game; Escape keeps it.
        // For a screen reader the open dialog is a named, described modal with no serious fault.
        await page.click("#new")
        await page.waitForSelector("#ask[open]")
        assert.equal(await value(page, () => document.activeElement.id), "ask-no")
        await page.evaluate(readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8"))
        const faults = await page.evaluate(async () => (await window.axe.run(document.getElementById("ask"))).violations
            .filter((v) => v.impact === "serious" || v.impact === "critical").map((v) => v.id))
        assert.deepEqual(faults, [])
        assert.deepEqual(await page.$eval("#ask", (e) => [e.getAttribute("aria-labelledby"), e.getAttribute("aria-describedby")]),
            ["ask-title", "ask-text"])
        await page.keyboard.press("Escape")
        await page.waitForSelector("#ask:not([open])")
        const now = await pageState(page)
        assert.deepEqual(now.history.map((m) => m.san), before)
        assert.equal(await going(), true)
        assert.equal(await value(page, () => window.kovraPage.game.mode), "play")

        await importText(page, "1. d4 d5 *")
        await answer(page, true)
        assert.deepEqual((await pageState(page)).history.map((m) => m.san), ["d4", "d5"])
        assert.deepEqual(page.problems, [])
    })

    // The moment KOVRA's move is in the game (its piece still on its way), the player's move
    // is made: by two clicks with another piece, or on the piece that has just arrived, by
    // clicks or by a drag.
    const ways = {
        "another piece, clicked": ["g7", "f7", "click"],
        "the piece that arrived, clicked": ["e1", "c1", "click"],
        "the piece that arrived, dragged": ["e1", "c1", "drag"],
        "the piece that arrived, tapped on a phone": ["e1", "c1", "tap"],
    }
    for (const [name, [from, to, how]] of Object.entries(ways)) {
        test(`a move made at once after KOVRA's: ${name}, 10 of 10`, async (t) => {
            const phone = {width: 390, height: 844, hasTouch: true, isMobile: true}
            const page = await openGame(session, "180+2", how === "tap" ? {viewport: phone} : {})
            const centre = (square) => page.evaluate((name) => {
                const box = document.querySelector(`#board rect[data-square="${name}"]`).getBoundingClientRect()
                return {x: box.x + box.width / 2, y: box.y + box.height / 2}
            }, square)
            // Taps on a phone; else clicks.
            const press = async (square) => {
                if (how !== "tap") return clickSquare(page, square)
                const {x, y} = await centre(square)
                await page.touchscreen.tap(x, y)
            }
            let played = 0
            for (let round = 0; round < 10; round++) {
                await importText(page, ONE_REPLY)
                if (await page.$("#ask[open]")) await answer(page, true) // the last round's game goes on
                await page.click("#play-here")
                await playersTurn(page)
                await page.$eval("#board", (board) => board.scrollIntoView({block: "nearest"}))
                await press("e2")
                await press("e1")
                await page.waitForFunction(() => window.kovraPage.game.moves.length === 2, {polling: "raf", timeout: 10000})
                if (how !== "drag") {
                    await press(from)
                    await press(to)
                } else {
                    const [a, b] = [await centre(from), await centre(to)]
                    await page.mouse.move(a.x, a.y)
                    await page.mouse.down()
                    await page.mouse.move(b.x, b.y, {steps: 4})
                    await page.mouse.up()
                }
                const made = await page.waitForFunction((from, to) => {
                    const third = window.kovraPage.game.moves[2]
                    return third ? third.from === from && third.to === to : false
                }, {timeout: 3000}, from, to).then(() => true, () => false)
                if (made) played++
            }
            t.diagnostic(`${played} of 10 played`)
            assert.equal(played, 10)
            assert.deepEqual(page.problems, [])
        })
    }

    test("as Black, the player's clock is full until the player's first move", async () => {
        const page = await openGame(session, "60+1")
        await page.select("#colour", "b")
        await page.click("#new")
        await page.waitForFunction(() => window.kovraPage.game.moves.length === 1, {timeout: 10000})
        await new Promise((done) => setTimeout(done, 1500))
        assert.equal(await text(page, "#clock-bottom .who"), "Black · you")
        assert.equal(await text(page, "#clock-bottom .time"), "1:00")
        assert.equal(await value(page, () => window.kovraPage.game.clock.running), null)
        const reply = await value(page, () => window.kovraPage.game.chess.moves({verbose: true})[0])
        await playOnBoard(page, reply)
        // Black has moved: White's time runs while KOVRA thinks, then Black's.
        await page.waitForFunction(() => window.kovraPage.game.moves.length === 3, {timeout: 30000})
        assert.equal(await value(page, () => window.kovraPage.game.clock.running), "b")
        const left = await value(page, () => window.kovraPage.game.clock.toJSON().left.b)
        assert.ok(left > 50000 && left <= 60000, `Black has ${left} ms: running, and no increment for an untimed move`)
    })

    test("a game without a clock: KOVRA answers, no time runs, PGN says so", async () => {
        const page = await openGame(session, "untimed")
        await page.select("#level", "100")
        assert.equal(await text(page, "#clock-bottom .time"), "no clock")
        await twoMovesPlayed(page)
        assert.equal(await value(page, () => window.kovraPage.game.clock), null)
        assert.match(await value(page, () => window.kovraPage.pgn()), /\[TimeControl "-"\]/)
    })

    test("a custom clock: the game gets it; one out of bounds is refused beside the choice", async () => {
        const page = await openGame(session, "180+2")
        await page.select("#clock", "custom")
        const setFields = async (minutes, increment) => {
            await page.$eval("#custom-base", (e, v) => (e.value = v), minutes)
            await page.$eval("#custom-increment", (e, v) => (e.value = v), increment)
        }
        for (const [minutes, increment] of [["0", "5"], ["181", "0"], ["10", "200"], ["", "1"]]) {
            await setFields(minutes, increment)
            await page.click("#new")
            assert.match(await text(page, "#clock-error"), /^A custom clock /, `${minutes} min + ${increment} s`)
            assert.equal(await text(page, "#clock-bottom .time"), "3:00", "the game is as it was")
        }
        await setFields("7.5", "4")
        await page.click("#new")
        assert.equal(await text(page, "#clock-error"), "")
        assert.equal(await text(page, "#clock-bottom .time"), "7:30")
        assert.equal(await value(page, () => window.kovraPage.game.headers.TimeControl), "450+4")
    })

    for (const asked of ["0+0", "99999+0", "60+999", "fast"]) {
        test(`a link's clock ${asked} is not used, and the page says why`, async () => {
            const page = await openGame(session, asked)
            await page.waitForFunction(() => /link's clock/.test(document.getElementById("status").textContent))
            assert.match(await text(page, "#status"), /^The link's clock is not used: .*\. The clock is 3 min \+ 2 s\.$/)
            assert.equal(await value(page, () => document.getElementById("clock").value), "180+2")
            assert.equal(await text(page, "#clock-bottom .time"), "3:00")
        })
    }

    test("an import error names the move, shows in view beside the box, and keeps the game", async () => {
        const page = await openGame(session, "180+2", {viewport: {width: 1280, height: 800}})
        await twoMovesPlayed(page)
        const before = (await pageState(page)).history.map((m) => m.san)
        await page.click("#copy-pgn")
        await importText(page, "1. e4 e5 2. Nf3 Nc6 3. Ke3 Nf6 *")
        assert.equal(await text(page, "#import-error"), "Move 3 for White, Ke3, is not legal here.")
        const box = await page.$eval("#import-error", (e) => e.getBoundingClientRect().toJSON())
        assert.ok(box.top >= 0 && box.bottom <= 800, `the error at ${JSON.stringify(box)}`)
        assert.doesNotMatch(await text(page, "#status"), /PGN/)
        await importText(page, "1. e4 e5 2. Nf3 {unclosed")
        assert.match(await text(page, "#import-error"), /^A comment is opened with \{ but never closed/)
        assert.deepEqual((await pageState(page)).history.map((m) => m.san), before)
        assert.equal(await value(page, () => window.kovraPage.game.going), true)
    })

    test("markup in a file's tags and comments is shown as text", async () => {
        const page = await openGame(session, "180+2")
        const markup = '<img src=x onerror="window.hacked=1"><b>bold</b>'
        await importText(page, `[White "${markup.replace(/"/g, '\\"')}"]\n[Black "<i>b</i>"]\n\n1. e4 e5 {${markup}} 1-0`)
        await page.waitForFunction(() => window.kovraPage.game.mode === "analysis")
        const names = [await text(page, "#clock-bottom .who"), await text(page, "#clock-top .who")].sort()
        assert.deepEqual(names, ["Black · <i>b</i>", `White · ${markup}`])
        assert.equal(await text(page, "#moves .result"), `1-0 · ${markup}`)
        assert.equal(await value(page, () => document.querySelectorAll("#layout img, #layout b, #layout i").length), 0)
        assert.equal(await value(page, () => window.hacked), undefined)
        assert.match(await value(page, () => window.kovraPage.pgn()), /\[White "<img src=x onerror=\\"window.hacked=1\\"><b>bold<\/b>"\]/)
    })

    test("the words under the board follow the game: viewing, hint, resign, leaving analysis, book", async () => {
        const page = await openGame(session, "180+2")
        await playersTurn(page)
        await playOnBoard(page, {from: "e2", to: "e4"})
        await playersTurn(page)
        // KOVRA's first answer is from its book.
        assert.equal(await text(page, "#info-depth"), "book")
        assert.equal(await text(page, "#info-nodes"), "–")
        await page.click('#moves .move[data-ply="1"]')
        assert.equal(await text(page, "#status"), "Viewing move 1. e4")
        assert.equal(await value(page, () => document.getElementById("to-game").hidden), false)
        await page.click("#to-game")
        assert.equal(await text(page, "#status"), "Your move")
        assert.equal(await value(page, () => document.getElementById("to-game").hidden), true)

        await playOnBoard(page, {from: "d2", to: "d4"})
        await playersTurn(page)
        await page.click("#analyse") // a hint, and its arrow
        await page.waitForFunction(() => window.kovraPage.board.getArrows().length > 0, {timeout: 30000})
        await page.click("#resign")
        await answer(page, true)
        assert.equal(await text(page, "#status"), "White resigns: Black wins")
        assert.deepEqual(await value(page, () => window.kovraPage.board.getArrows()), [])
        assert.equal(await text(page, "#info-depth"), "–")
        await page.click("#mode")
        await page.waitForFunction(() => /^Analysis/.test(document.getElementById("status").textContent))
        await page.click("#mode")
        assert.equal(await text(page, "#status"), "White resigns: Black wins")
        assert.equal(await text(page, "#takeback"), "Take back")
        assert.equal(await value(page, () => document.getElementById("takeback").disabled), true)
        assert.deepEqual(page.problems, [])
    })
})
