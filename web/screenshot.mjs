// Makes the README's pictures of the page in doc/: a game at desktop size with the engine
// thinking (web-page.png), the same on a phone held upright (web-page-phone.png) and a
// reviewed game on the analysis board in the dark theme (web-page-dark.png).
//
//   node web/screenshot.mjs [OUTPUT-DIR]     (after the wasm build and npm ci)
import {dirname, join} from "node:path"
import {fileURLToPath} from "node:url"

import {newPage, openBrowser} from "./test/browser.mjs"

const output = process.argv[2] ?? join(dirname(fileURLToPath(import.meta.url)), "..", "doc")
const opening = ["e2e4", "g1f3", "f1c4", "e1g1", "d2d3", "c2c3"]
const REVIEWED = "1. e4 e5 2. Nf3 Nc6 3. Bc4 Nd4 4. Nxe5 Qg5 5. Nxf7 Qxg2 6. Rf1 Qxe4+ 7. Be2 Nf3# 0-1"

async function open(session, viewport) {
    // A context of its own: a page keeps its game when it closes, and the next must not find it.
    const page = await newPage(await session.browser.createBrowserContext())
    await page.setViewport(viewport)
    await page.goto(`${session.url}?clock=180%2B2`)
    await page.waitForFunction(() => window.kovraPage?.page.ready, {timeout: 60000})
    return page
}

// Plays the opening (or quiet moves where KOVRA's replies rule it out) and waits until
// KOVRA is some way into its answer to the last move.
async function playOpening(page) {
    const click = async (square) => {
        const box = await (await page.$(`#board rect[data-square="${square}"]`)).boundingBox()
        await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2)
    }
    for (const wanted of opening) {
        await page.waitForFunction(() => {
            const {game, searches, view} = window.kovraPage
            return game.turn === game.human && searches.idle && view.moving === 0
        }, {timeout: 120000})
        const move = await page.evaluate((wanted) => {
            const {game} = window.kovraPage
            const moves = game.position(game.last).moves({verbose: true})
            return (moves.find((m) => m.lan === wanted) ?? moves.find((m) => !m.promotion)).lan
        }, wanted)
        const plies = await page.evaluate(() => window.kovraPage.game.moves.length)
        await click(move.slice(0, 2))
        await click(move.slice(2, 4))
        // The page plays a move a moment after the board takes it: wait for it before the next.
        await page.waitForFunction((plies) => window.kovraPage.game.moves.length > plies, {timeout: 10000}, plies)
    }
    await page.waitForFunction(() => {
        const {transcript} = window.kovraPage.engine
        const go = transcript.findLastIndex((l) => l.startsWith("> go"))
        return go >= 0 && transcript.slice(go).filter((l) => l.startsWith("< info depth")).length >= 4
    }, {timeout: 120000})
}

const session = await openBrowser()
try {
    const desktop = await open(session, {width: 1280, height: 800})
    await playOpening(desktop)
    await desktop.screenshot({path: join(output, "web-page.png")})
    await desktop.close()

    const phone = await open(session, {width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 1})
    await playOpening(phone)
    await phone.screenshot({path: join(output, "web-page-phone.png")})
    await phone.close()

    const dark = await open(session, {width: 1280, height: 800})
    await dark.emulateMediaFeatures([{name: "prefers-color-scheme", value: "dark"}])
    await dark.$eval("#import-text", (area, text) => (area.value = text), REVIEWED)
    await dark.click("#import")
    await dark.click("#review")
    await dark.waitForSelector("#graph svg", {timeout: 120000})
    await dark.click('#moves .move[data-ply="7"]')
    await dark.waitForFunction(() => window.kovraPage.board.getArrows().length > 0, {timeout: 60000})
    await new Promise((done) => setTimeout(done, 1500))
    await dark.screenshot({path: join(output, "web-page-dark.png")})
    await dark.close()
    console.log(`wrote web-page.png, web-page-phone.png and web-page-dark.png in ${output}`)
} finally {
    await session.close()
}
