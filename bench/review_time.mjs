// How long the page's review of one game takes in headless Chromium, the WebAssembly engine
// as a player's browser runs it: the game imported, "Review the game" clicked, the time until
// the review reports its counts.
//
//   node bench/review_time.mjs [PLIES [ROUNDS]]     (default 28 plies, 3 rounds)
//
// The game is the first of bench/review-games.pgn, cut after PLIES moves. Needs the page built
// (cmake --preset wasm && cmake --build --preset wasm) and web/node_modules (npm ci in web/).
import {readFileSync} from "node:fs"
import {dirname, join} from "node:path"
import {fileURLToPath} from "node:url"

import {readGame, splitGames} from "../web/annotate.mjs"
import {gamePositions} from "../web/page/review-search.js"
import {newPage, openBrowser} from "../web/test/browser.mjs"

const repo = join(dirname(fileURLToPath(import.meta.url)), "..")
const plies = Number(process.argv[2] ?? 28)
const rounds = Number(process.argv[3] ?? 3)

const first = readGame(splitGames(readFileSync(join(repo, "bench", "review-games.pgn"), "utf8"))[0])
const {moves} = gamePositions(first.startFen, first.uci.slice(0, plies))
const pgn = moves.map((m, i) => (m.color === "w" ? `${Math.floor(i / 2) + 1}. ` : "") + m.san).join(" ") + " *"

const session = await openBrowser()
const times = []
try {
    for (let round = 0; round < rounds; round++) {
        const page = await newPage(session.browser)
        await page.goto(`${session.url}?clock=180%2B2`)
        await page.waitForFunction(() => window.kovraPage?.page.ready, {timeout: 60000})
        await page.$eval("#import-text", (area, text) => (area.value = text), pgn)
        await page.click("#import")
        const started = Date.now()
        await page.click("#review")
        await page.waitForFunction(() => /^Reviewed/.test(document.getElementById("review-progress").textContent),
            {timeout: 600000, polling: 50})
        times.push((Date.now() - started) / 1000)
        if (round === 0) console.log(await page.$eval("#review-progress", (e) => e.textContent))
        await page.close()
    }
} finally {
    await session.close()
}
times.sort((a, b) => a - b)
console.log(`review of ${plies + 1} positions in Chromium: ${times.map((t) => t.toFixed(1)).join(", ")} s; ` +
    `median ${times[Math.floor(times.length / 2)].toFixed(1)} s`)
