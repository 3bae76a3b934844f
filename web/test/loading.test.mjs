// What a visit costs: each of the page's files fetched once, and a repeat visit that downloads
// no file again.
import assert from "node:assert/strict"
import {after, before, test} from "node:test"

import {newPage, openBrowser} from "./browser.mjs"

let session
const served = [] // {path, status, bytes} of every response, in order
before(async () => {
    session = await openBrowser({log: (entry) => served.push(entry)})
})
after(async () => {
    await session?.close()
})

async function visit() {
    served.length = 0
    const page = await newPage(session.browser)
    await page.goto(session.url)
    await page.waitForFunction(() => window.kovraPage?.state.ready, {timeout: 60000})
    assert.deepEqual(page.problems, [])
    await page.close()
    return [...served]
}

test("a visit fetches each file once, and a second visit no file body again", async () => {
    const first = await visit()
    const paths = first.map((entry) => entry.path)
    assert.deepEqual(paths.filter((path, i) => paths.indexOf(path) !== i), [], "fetched more than once")
    for (const file of ["/kovra.js", "/kovra.worker.js", "/kovra.wasm", "/engine-worker.js"]) {
        assert.ok(paths.includes(file), file)
    }
    assert.deepEqual(first.filter((entry) => entry.status !== 200), [])

    const second = await visit()
    assert.deepEqual(second.filter((entry) => entry.bytes > 0), [], "bodies sent again")
})
