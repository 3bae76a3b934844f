// Makes doc/web-page.png: the page in the middle of a game, the engine thinking.
//
//   node web/screenshot.mjs [OUTPUT.png]     (after the wasm build and npm ci)
import {dirname, join} from "node:path"
import {fileURLToPath} from "node:url"

import {newPage, openBrowser} from "./test/browser.mjs"

const output = process.argv[2] ?? join(dirname(fileURLToPath(import.meta.url)), "..", "doc", "web-page.png")
const opening = ["e2e4", "g1f3", "f1c4", "e1g1", "d2d3", "c2c3"]

const session = await openBrowser()
try {
    const page = await newPage(session.browser)
    await page.setViewport({width: 960, height: 760})
    await page.goto(`${session.url}?clock=180%2B2`)
    await page.waitForFunction(() => window.kovraPage?.state.ready, {timeout: 60000})
    const click = async (square) => {
        const box = await (await page.$(`#board rect[data-square="${square}"]`)).boundingBox()
        await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2)
    }
    for (const wanted of opening) {
        await page.waitForFunction(() => {
            const {state} = window.kovraPage
            return state.game.turn() === state.human && state.searches.length === 0
        }, {timeout: 120000})
        // The engine's replies may rule a planned move out: then any quiet one.
        const move = await page.evaluate((wanted) => {
            const moves = window.kovraPage.state.game.moves({verbose: true})
            return (moves.find((m) => m.lan === wanted) ?? moves.find((m) => !m.promotion)).lan
        }, wanted)
        await click(move.slice(0, 2))
        await click(move.slice(2, 4))
    }
    // Some way into the engine's answer to the last move.
    await page.waitForFunction(() => {
        const {transcript} = window.kovraPage.engine
        const go = transcript.findLastIndex((l) => l.startsWith("> go"))
        const since = transcript.slice(go)
        return go >= 0 && since.filter((l) => l.startsWith("< info depth")).length >= 4
    }, {timeout: 120000})
    await page.screenshot({path: output})
    console.log(`wrote ${output}`)
} finally {
    await session.close()
}
