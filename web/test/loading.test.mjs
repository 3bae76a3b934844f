// What a visit costs and where the page runs: each file fetched once, a second visit that
// downloads nothing again, a plain static host (no isolation headers: the page's service worker
// adds them), a reload without the network, and the manifest that makes the page installable.
import assert from "node:assert/strict"
import {createHash} from "node:crypto"
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from "node:fs"
import {tmpdir} from "node:os"
import {join} from "node:path"
import {test} from "node:test"

import {CONTENT_SECURITY_POLICY, META_POLICY} from "../csp.mjs"
import {newPage, openBrowser, SITE} from "./browser.mjs"
import {openGame, playersTurn, playOnBoard} from "./game.mjs"

// A browser and a server of its own for one test, closed however the test ends.
async function inBrowser(options, body, root = SITE) {
    const session = await openBrowser(options, root)
    try {
        return await body(session)
    } finally {
        await session.close()
    }
}

// A visit in a new tab, until the engine is ready and the service worker controls the page.
async function visit(session) {
    const page = await newPage(session.browser)
    await page.goto(session.url)
    await page.waitForFunction(() => window.kovraPage?.page.ready && navigator.serviceWorker.controller,
        {timeout: 60000})
    assert.deepEqual(page.problems, [])
    return page
}

// The player's first move and KOVRA's answer to it.
async function playAMove(page) {
    await playersTurn(page)
    const move = await page.evaluate(() => window.kovraPage.game.chess.moves({verbose: true})[0])
    await playOnBoard(page, move)
    await page.waitForFunction(() => window.kovraPage.game.chess.history().length >= 2, {timeout: 60000})
    const {faults, errors} = await page.evaluate(() => ({
        faults: window.kovraPage.page.faults,
        errors: window.kovraPage.engine.errors,
    }))
    assert.deepEqual({faults, errors}, {faults: [], errors: []})
}

test("a visit fetches each file once, and a second visit no file body again", async (t) => {
    const served = [] // {path, status, bytes} of every response
    await inBrowser({log: (entry) => served.push(entry)}, async (session) => {
        await (await visit(session)).close()
        // The browser may ask again for a file it holds (the icon): it gets no body then.
        const paths = served.filter((entry) => entry.status === 200).map((entry) => entry.path)
        assert.deepEqual(paths.filter((path, i) => paths.indexOf(path) !== i), [], "downloaded more than once")
        for (const file of ["/kovra.js", "/kovra.worker.js", "/kovra.wasm", "/engine-worker.js", "/sw.js"]) {
            assert.ok(paths.includes(file), file)
        }
        assert.deepEqual(served.filter((entry) => entry.status !== 200 && entry.status !== 304), [])
        const bytes = served.reduce((sum, entry) => sum + entry.bytes, 0)
        t.diagnostic(`first visit: ${served.length} requests, ${bytes} bytes of bodies`)

        served.length = 0
        await (await visit(session)).close()
        assert.deepEqual(served.filter((entry) => entry.bytes > 0), [], "bodies sent again")
        t.diagnostic(`second visit: ${served.length} requests, no body`)
    })
})

test("on a static host that sends no isolation headers the engine starts and plays", async () => {
    await inBrowser({isolate: false}, async (session) => {
        const page = await openGame(session, "60+1")
        assert.equal(await page.evaluate(() => crossOriginIsolated), true)
        await playAMove(page)
        assert.deepEqual(page.problems, [])
    })
})

test("after one visit the page reloads and plays without the network", async () => {
    await inBrowser({isolate: false}, async (session) => {
        const page = await openGame(session, "60+1")
        // The server gone, as on a train: only the service worker's copies are left.
        session.server.closeAllConnections()
        await new Promise((done) => session.server.close(done))
        // Loaded again in the same tab, by a new visit (the next test presses reload).
        await page.goto(session.url)
        await page.waitForFunction(() => window.kovraPage?.page.ready, {timeout: 60000})
        await playAMove(page)
        // The opening table too is the kept copy's (the first move was 1.a3).
        await page.waitForFunction(() => document.getElementById("opening").textContent.startsWith("A00 · "))
        assert.deepEqual(page.problems, [])
    })
})

test("on a plain host a reload is isolated again, with the server up and with it stopped", async () => {
    await inBrowser({isolate: false}, async (session) => {
        const page = await openGame(session, "60+1")
        const reloaded = async () => {
            await page.reload()
            await page.waitForFunction(() => crossOriginIsolated && window.kovraPage?.page.ready, {timeout: 60000})
            // The extra load's mark is gone from the address; the link's own query stays.
            assert.equal(await page.evaluate(() => location.search), "?clock=60%2B1")
        }
        await reloaded()
        await reloaded()
        session.server.closeAllConnections()
        await new Promise((done) => session.server.close(done))
        await reloaded()
        await playAMove(page)
        assert.deepEqual(page.problems, [])
    })
})

// A page that records what its Content-Security-Policy blocks, from its first script on.
async function watchedGame(session) {
    const page = await newPage(session.browser)
    await page.evaluateOnNewDocument(() => {
        window.blocked = []
        document.addEventListener("securitypolicyviolation", (e) => window.blocked.push(`${e.violatedDirective} ${e.blockedURI}`))
    })
    await page.goto(`${session.url}?clock=60%2B1`)
    await page.waitForFunction(() => window.kovraPage?.page.ready, {timeout: 60000})
    return page
}

for (const isolate of [true, false]) {
    test(`the page keeps to its Content-Security-Policy (${isolate ? "a host that sends it" : "a plain host"})`, async () => {
        await inBrowser({isolate}, async (session) => {
            const page = await watchedGame(session)
            await playAMove(page)
            const seen = await page.evaluate(async () => {
                const injected = document.createElement("script")
                injected.textContent = "window.injected = true"
                document.body.append(injected)
                const kept = await fetch("./")
                return {
                    blocked: window.blocked,
                    injected: window.injected ?? false,
                    meta: document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content,
                    header: kept.headers.get("Content-Security-Policy"),
                    worker: (await fetch("engine-worker.js")).headers.get("Content-Security-Policy"),
                }
            })
            assert.equal(seen.injected, false, "an inline script ran")
            // Blocked by the page's policy and by the header's, which are the same: nothing else,
            // a game breaks none of it.
            assert.ok(seen.blocked.length > 0 && seen.blocked.every((b) => b === "script-src-elem inline"),
                JSON.stringify(seen.blocked))
            assert.equal(seen.meta, META_POLICY)
            // From the server, or from the service worker's copies on a plain host.
            assert.equal(seen.header, CONTENT_SECURITY_POLICY)
            assert.equal(seen.worker, CONTENT_SECURITY_POLICY)
            assert.deepEqual(page.problems.filter((p) => !/Content Security Policy/.test(p)), [])
        })
    })
}

test("a new build replaces the kept copy whole", async () => {
    const site = mkdtempSync(join(tmpdir(), "kovra-site-"))
    cpSync(SITE, site, {recursive: true})
    try {
        await inBrowser({}, (session) => replaceBuild(session, site), site)
    } finally {
        rmSync(site, {recursive: true, force: true})
    }
})

// Two builds of the site in `site`: the first visited, then the next one written over it.
async function replaceBuild(session, site) {
    const caches = (page) => page.evaluate(() => caches.keys())
    const first = await visit(session)
    const [old] = await caches(first)
    assert.match(old, /^kovra-[0-9a-f]{16}$/)
    await first.close()

    // The next build: one stylesheet changed, its digest and the build's name in sw.js.
    const css = join(site, "page.css")
    const digest = (path) => createHash("sha256").update(readFileSync(path)).digest("hex")
    const before = digest(css)
    writeFileSync(css, readFileSync(css, "utf8") + "\n/* the next build */\n")
    const worker = readFileSync(join(site, "sw.js"), "utf8")
    const build = old.slice("kovra-".length)
    const next = [...build].reverse().join("")
    writeFileSync(join(site, "sw.js"), worker.replace(before, digest(css)).replace(build, next))

    // A visit finds the new worker, which fetches the build and drops the old copy.
    const second = await visit(session)
    await second.waitForFunction((name) => caches.keys().then((keys) => keys.join() === name),
        {timeout: 30000, polling: 200}, `kovra-${next}`)
    await second.close()
    const third = await visit(session)
    const styles = await third.evaluate(async () => (await fetch("page.css")).text())
    assert.ok(styles.includes("the next build"))
    await third.close()
}

test("the web app manifest is valid and its icons load", async () => {
    await inBrowser({}, async (session) => {
        const page = await visit(session)
        const cdp = await page.createCDPSession()
        const {url, errors} = await cdp.send("Page.getAppManifest")
        assert.ok(url.endsWith("/manifest.webmanifest"), url)
        assert.deepEqual(errors, [])
        const manifest = await page.evaluate(async (url) => (await fetch(url)).json(), url)
        assert.equal(manifest.name, "Play KOVRA")
        assert.equal(manifest.display, "standalone")
        assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/)
        const sizes = await page.evaluate(async (icons) => Promise.all(icons.map(async (icon) => {
            const image = new Image()
            image.src = new URL(icon.src, document.baseURI).href
            await image.decode()
            return {src: icon.src, declared: icon.sizes, loaded: `${image.naturalWidth}x${image.naturalHeight}`}
        })), manifest.icons)
        for (const {src, declared, loaded} of sizes) {
            if (declared !== "any") assert.equal(loaded, declared, src)
        }
        assert.ok(sizes.some(({declared}) => declared === "512x512"))
        assert.ok(sizes.some(({declared}) => declared === "192x192"))
        const {installabilityErrors} = await cdp.send("Page.getInstallabilityErrors")
        assert.deepEqual(installabilityErrors, [])
        await page.close()
    })
})
