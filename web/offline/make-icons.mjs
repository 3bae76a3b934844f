// Draws the app icons (icon-192.png, icon-512.png) from icon.svg in headless Chromium. The PNGs
// are kept in the repository: run this after changing icon.svg.
//
//   node web/offline/make-icons.mjs
import {readFileSync} from "node:fs"
import {dirname, join} from "node:path"
import {fileURLToPath} from "node:url"

import {launchChromium} from "../test/browser.mjs"

const here = dirname(fileURLToPath(import.meta.url))
const svg = readFileSync(join(here, "icon.svg"), "utf8")
const chromium = await launchChromium()
try {
    const page = await chromium.browser.newPage()
    for (const size of [192, 512]) {
        await page.setViewport({width: size, height: size})
        await page.setContent(`<body style="margin:0">${svg.replace("<svg ", `<svg width="${size}" height="${size}" `)}</body>`)
        await page.screenshot({path: join(here, `icon-${size}.png`)})
    }
} finally {
    await chromium.close()
}
