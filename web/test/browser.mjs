// What the browser tests share: the assembled page served with its two headers, and a
// headless Chromium driven by puppeteer-core.
import {mkdtempSync, rmSync} from "node:fs"
import {tmpdir} from "node:os"
import {dirname, join} from "node:path"
import {fileURLToPath} from "node:url"
import puppeteer from "puppeteer-core"

import {serve} from "../serve.mjs"

const here = dirname(fileURLToPath(import.meta.url))
export const REPO = join(here, "..", "..")
export const SITE = process.env.KOVRA_SITE ?? join(REPO, "build", "wasm", "site")

const CHROMIUM_FLAGS = [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
]

// A headless Chromium with a fresh profile; `close()` ends it and removes the profile.
export async function launchChromium() {
    const profile = mkdtempSync(join(tmpdir(), "kovra-chromium-"))
    const browser = await puppeteer.launch({
        executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
        headless: true,
        args: [...CHROMIUM_FLAGS, `--user-data-dir=${profile}`],
    })
    return {
        browser,
        async close() {
            await browser.close()
            rmSync(profile, {recursive: true, force: true})
        },
    }
}

// Starts the server (options as serve's) and the browser; `close()` ends both.
export async function openBrowser(options = {}, root = SITE) {
    const server = await serve(root, 0, options)
    const chromium = await launchChromium()
    return {
        browser: chromium.browser,
        server,
        url: `http://127.0.0.1:${server.address().port}/`,
        async close() {
            await chromium.close()
            server.closeAllConnections()
            await new Promise((done) => server.close(done))
        },
    }
}

// A new tab that records the page's console errors and uncaught exceptions.
export async function newPage(browser) {
    const page = await browser.newPage()
    page.problems = []
    page.on("console", (message) => {
        if (message.type() === "error") page.problems.push(message.text())
    })
    page.on("pageerror", (error) => page.problems.push(String(error)))
    return page
}
