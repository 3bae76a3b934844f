// The WebAssembly engine's move generator in the browser: perft of the quick suite, each
// position to its deepest listed depth, must give the listed counts ply by ply, and the
// same lines as the native engine where one is built.
import assert from "node:assert/strict"
import {execFileSync} from "node:child_process"
import {existsSync, readFileSync} from "node:fs"
import {join} from "node:path"
import {after, before, test} from "node:test"

import {newPage, openBrowser, REPO} from "./browser.mjs"

const SUITE = join(REPO, "tests", "data", "perft-quick.epd")
const NATIVE = process.env.KOVRA_NATIVE ?? join(REPO, "build", "release", "src", "kovra")

// "FEN ;D1 20 ;D2 400" as the FEN and the counts by depth.
function readSuite() {
    return readFileSync(SUITE, "utf8")
        .split("\n")
        .filter((line) => line.trim())
        .map((line) => {
            const [fen, ...fields] = line.split(";")
            const counts = fields.map((f) => Number(f.trim().split(" ")[1]))
            return {fen: fen.trim(), counts}
        })
}

// The per-ply lines of a perft run: the timing line and the banner differ by nature.
const plyLines = (lines) => lines.filter((l) => /^test perft: PERFT\(\d+\) = \d+$/.test(l))

let session
before(async () => {
    session = await openBrowser()
})
after(async () => {
    await session?.close()
})

test("perft of the quick suite through the WebAssembly engine", async () => {
    const page = await newPage(session.browser)
    await page.goto(session.url)
    const suite = readSuite()
    const runs = await page.evaluate(async (suite) => {
        const {Engine} = await import("./uci.js")
        const runs = []
        for (const {fen, counts} of suite) {
            const engine = new Engine(["perft", "fen", fen, String(counts.length)])
            const lines = []
            await new Promise((done) => engine.onLine((line) => (line === null ? done() : lines.push(line))))
            engine.terminate()
            runs.push({lines, status: engine.exitStatus})
        }
        return runs
    }, suite)

    const native = existsSync(NATIVE)
    for (const [i, {fen, counts}] of suite.entries()) {
        const {lines, status} = runs[i]
        const where = `position ${i + 1}: ${fen}`
        assert.equal(status, 0, where)
        const expected = [1, ...counts].map((n, depth) => `test perft: PERFT(${depth}) = ${n}`)
        assert.deepEqual(plyLines(lines), expected, where)
        if (native) {
            const out = execFileSync(NATIVE, ["perft", "fen", fen, String(counts.length)], {encoding: "utf8"})
            assert.deepEqual(plyLines(lines), plyLines(out.split("\n")), `${where} (native)`)
        }
    }
    assert.deepEqual(page.problems, [])
    await page.close()
})
