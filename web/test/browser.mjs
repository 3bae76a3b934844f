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

// Starts the server and the browser; `close()` ends both and removes the profile.
export async function openBrowser() {
    const server = await serve(SITE, 0)
    const profile = mkdtempSync(join(tmpdir(), "kovra-chromium-"))
    const browser = await puppeteer.launch({
        executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
        headless: true,
        args: [...CHROMIUM_FLAGS, `--user-data-dir=${profile}`],
    })
    const url = `http://127.0.0.1:${server.address().port}/`
    return {
        browser,
        url,
        async close() {
            await browser.close()
            await new Promise((done) => server.close(done))
            rmSync(profile, {recursive: true, force: true})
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
