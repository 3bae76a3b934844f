// What the browser tests of the page share: opening a game, clicking moves, waiting for
// the player's turn and checking the engine's transcript.
import assert from "node:assert/strict"

import {Chess} from "chess.js"

import {newPage} from "./browser.mjs"

// Opens the page with the given clock ("seconds+increment") and waits for the engine.
const opened = new Set()

// Closes the tabs that openGame opened and that are still open.
export async function closePages() {
    for (const page of opened) if (!page.isClosed()) await page.close()
    opened.clear()
}

export async function openGame(session, clock, {query = "", viewport = {width: 1000, height: 800}} = {}) {
    const page = await newPage(session.browser)
    opened.add(page)
    // Each tab starts with no kept game (the tests share the browser's storage); a reload
    // in the same tab keeps it.
    await page.evaluateOnNewDocument(() => {
        try {
            if (!sessionStorage.getItem("kovra-test")) {
                localStorage.clear()
                sessionStorage.setItem("kovra-test", "1")
            }
        } catch {
            // a document without storage of its own (an empty frame): nothing to clear
        }
    })
    await page.setViewport(viewport)
    await page.goto(`${session.url}?clock=${encodeURIComponent(clock)}${query}`)
    await page.waitForFunction(() => window.kovraPage?.page.ready, {timeout: 60000})
    return page
}

// Every "go" in the transcript answered by exactly one "bestmove", in order, each legal in
// the position sent before its "go"; returns how many were checked.
export function checkTranscript(transcript) {
    let position = null
    const asked = [] // the positions of the searches not yet answered
    let answered = 0
    for (const entry of transcript) {
        const line = entry.slice(2)
        if (entry.startsWith("> position ")) {
            const words = line.split(" ")
            assert.ok(words[1] === "startpos" || words[1] === "fen", line)
            const rest = words[1] === "fen" ? words.slice(8) : words.slice(2)
            position = words[1] === "fen" ? new Chess(words.slice(2, 8).join(" ")) : new Chess()
            for (const move of rest.slice(1)) {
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

export async function clickSquare(page, square) {
    // Looked up and measured in one step: the board may draw itself anew between two steps.
    const box = await page.evaluate((name) =>
        document.querySelector(`#board rect[data-square="${name}"]`).getBoundingClientRect().toJSON(), square)
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2)
}

// Plays `move` (chess.js's verbose form) by clicking its two squares, and a queen in the
// promotion dialog.
export async function playOnBoard(page, move) {
    const plies = await page.evaluate(() => window.kovraPage.game.chess.history().length)
    await clickSquare(page, move.from)
    await clickSquare(page, move.to)
    if (move.promotion) {
        const button = await page.waitForSelector(`#board [data-piece="${move.color}q"]`)
        await button.click()
    }
    // Taken, or the game ended meanwhile (a clock ran out).
    await page.waitForFunction((ply) => {
        const {game} = window.kovraPage
        return game.end || game.chess.history().length >= ply
    }, {timeout: 10000}, plies + 1)
}

// Resolves when the game is over or the player is to move, with no search running and
// the board showing the position, as a player would wait before clicking.
export function playersTurn(page, timeout = 60000) {
    return page.waitForFunction(() => {
        const {game} = window.kovraPage
        const {searches, view} = window.kovraPage
        const ready = game.turn === game.human && searches.idle
        return game.end || (ready && view.moving === 0)
    }, {timeout})
}

// A fixed sequence of choices, so a failing game can be played again.
export function chooser(seed) {
    let x = seed
    return (n) => {
        x = (x * 1103515245 + 12345) % 2147483648
        return Math.floor((x / 2147483648) * n)
    }
}

// A game in which six moves chosen at random were clicked and the engine answered each, still
// going. Random moves can be mated within six, and the engine's replies vary from run to run
// (its noise is seeded from the clock), so a game that ends early is replaced by a new one.
export async function sixMovesClicked(session) {
    for (let attempt = 0; attempt < 5; attempt++) {
        const page = await openGame(session, "20+0.2")
        const choose = chooser(7 + attempt)
        let played = 0
        for (; played < 6; played++) {
            await playersTurn(page)
            const moves = await page.evaluate(() => {
                const {game} = window.kovraPage
                return game.end ? [] : game.chess.moves({verbose: true})
            })
            if (moves.length === 0) break
            await playOnBoard(page, moves[choose(moves.length)])
        }
        await playersTurn(page)
        if (played === 6 && !(await page.evaluate(() => window.kovraPage.game.end?.text))) return page
        await page.close()
    }
    assert.fail("five games in a row ended within six random moves")
}

export async function pageState(page) {
    return page.evaluate(() => {
        const {game, page, engine} = window.kovraPage
        return {
            fen: game.chess.fen(),
            history: game.chess.history({verbose: true}),
            over: game.end?.text ?? null,
            faults: page.faults,
            transcript: engine.transcript,
            errors: engine.errors,
            moveList: [...document.querySelectorAll("#moves .move")].map((s) => s.textContent),
        }
    })
}


// Answers the page's question (the dialog before a step that ends a game) and returns its
// title and text; `yes` takes the step, else the game is kept.
export async function answer(page, yes) {
    await page.waitForSelector("#ask[open]", {timeout: 5000})
    const asked = await page.$eval("#ask", (e) => `${e.querySelector("h2").textContent} ${e.querySelector("p").textContent}`)
    await page.click(yes ? "#ask-yes" : "#ask-no")
    await page.waitForSelector("#ask:not([open])", {timeout: 5000})
    return asked
}
