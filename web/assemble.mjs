// Puts the page, the engine and what the page imports from web/node_modules into one
// folder of static files, so nothing is fetched from anywhere else at run time.
//
//   node web/assemble.mjs SITE-DIR ENGINE-DIR
import {createHash} from "node:crypto"
import {cpSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync} from "node:fs"
import {dirname, extname, join, relative, resolve, sep} from "node:path"
import {fileURLToPath} from "node:url"

import {CONTENT_SECURITY_POLICY, META_POLICY} from "./csp.mjs"
import {gzipSync} from "node:zlib"

const [siteDir, engineDir] = process.argv.slice(2)
if (!siteDir || !engineDir) {
    console.error("usage: node assemble.mjs SITE-DIR ENGINE-DIR")
    process.exit(2)
}
const web = dirname(fileURLToPath(import.meta.url))
const modules = join(web, "node_modules")
if (!["cm-chessboard", "chess.js", "esbuild"].every((name) => existsSync(join(modules, name)))) {
    console.error(`${modules} lacks the page's packages: run "npm ci" in ${web} first`)
    process.exit(1)
}

const only = (...extensions) => (path) => !extname(path) || extensions.includes(extname(path))

rmSync(siteDir, {recursive: true, force: true})
cpSync(join(web, "page"), siteDir, {recursive: true})
for (const file of ["kovra.js", "kovra.wasm", "kovra.worker.js"]) {
    cpSync(join(engineDir, file), join(siteDir, file))
}
// The board's pieces and styles, and the packages' licences, are files of the site; their code
// is in the bundle below.
const board = join(siteDir, "vendor", "cm-chessboard")
// The page draws the standard pieces only.
cpSync(join(modules, "cm-chessboard", "assets"), join(board, "assets"), {
    recursive: true,
    filter: (path) => only(".css", ".svg")(path) && (!path.includes(`${sep}pieces${sep}`) || path.endsWith("standard.svg")),
})
cpSync(join(modules, "cm-chessboard", "LICENSE"), join(board, "LICENSE"))
cpSync(join(modules, "chess.js", "LICENSE"), join(siteDir, "vendor", "chess.js", "LICENSE"))

// The opening table, built from its source lists: 430 kB of text, about 60 kB gzipped, which the
// page unpacks itself (so it stays small on servers that compress nothing).
const {buildTable, readSources} = await import("./openings/table.mjs")
mkdirSync(join(siteDir, "openings"))
writeFileSync(join(siteDir, "openings", "openings.tsv.gz"), gzipSync(buildTable(readSources()), {level: 9}))
cpSync(join(web, "openings", "COPYING.txt"), join(siteDir, "openings", "COPYING.txt"))

// One request for the page's code and one for its styles, instead of one per module and per
// stylesheet: app.js and what it imports, the packages by their names, are bundled (with the
// packages' licence comments kept at the end), and so are the stylesheets that index.html names.
// uci.js and engine-files.js stay as files for the tests and for other pages that drive the
// engine; the page itself no longer loads them.
const {buildSync} = await import("esbuild")
const bundled = buildSync({
    entryPoints: [join(web, "page", "app.js")],
    outfile: join(siteDir, "app.js"),
    allowOverwrite: true,
    bundle: true,
    format: "esm",
    minify: true,
    legalComments: "eof",
    metafile: true,
    logLevel: "warning",
})
const indexFile = join(siteDir, "index.html")
let index = readFileSync(indexFile, "utf8")
const stylesheet = /<link rel="stylesheet" href="([^"]+)">\n?/g
const sheets = [...index.matchAll(stylesheet)].map((match) => match[1])
buildSync({
    stdin: {contents: sheets.map((sheet) => `@import "./${sheet}";`).join("\n"), resolveDir: siteDir, loader: "css"},
    outfile: join(siteDir, "page.css"),
    bundle: true,
    minify: true,
    logLevel: "warning",
})
let first = true
index = index.replace(stylesheet, () => {
    const replacement = first ? '<link rel="stylesheet" href="page.css">\n' : ""
    first = false
    return replacement
})
// The policy also stands in the page itself, for a host that sends no headers.
index = index.replace('<meta charset="utf-8">\n',
    `<meta charset="utf-8">\n<meta http-equiv="Content-Security-Policy" content="${META_POLICY}">\n`)
writeFileSync(indexFile, index)
const forOthers = new Set(["uci.js", "engine-files.js"])
// The page's modules and stylesheets are in the bundles now.
const page = join(web, "page")
const modulesBundled = Object.keys(bundled.metafile.inputs).map((input) => resolve(input))
    .filter((input) => input.startsWith(page + sep)).map((input) => join(siteDir, relative(page, input)))
const inputs = [...modulesBundled, ...sheets.map((sheet) => resolve(siteDir, sheet))]
for (const input of inputs) {
    const path = relative(siteDir, input).split(sep).join("/")
    if (path !== "app.js" && !forOthers.has(path)) rmSync(input, {force: true})
}
const removeEmpty = (dir) => {
    for (const entry of readdirSync(dir, {withFileTypes: true})) {
        if (entry.isDirectory()) removeEmpty(join(dir, entry.name))
    }
    if (readdirSync(dir).length === 0) rmSync(dir, {recursive: true})
}
removeEmpty(siteDir)

// Offline and installable: the manifest, the icons and the script that registers the service
// worker, which is made last, with the list of what it keeps and their digests (a new build has a
// new sw.js, which is how browsers learn of it).
const offline = join(web, "offline")
for (const file of ["offline.js", "manifest.webmanifest", "icon.svg", "icon-192.png", "icon-512.png"]) {
    cpSync(join(offline, file), join(siteDir, file))
}
let kept = []
const walk = (dir) => {
    for (const entry of readdirSync(dir, {withFileTypes: true})) {
        const path = join(dir, entry.name)
        if (entry.isDirectory()) walk(path)
        else kept.push(relative(siteDir, path).split(sep).join("/"))
    }
}
walk(siteDir)
// Not kept: the licences, the modules the page does not load, and the app icons, which the
// browser fetches itself when it installs the page.
kept = kept.filter((path) => !/(LICENSE|COPYING\.txt)$/.test(path) && !forOthers.has(path) && !/^icon-\d+\.png$/.test(path)).sort()
// The page itself is kept under the folder's address, which is what a visit asks for.
const files = kept.map((path) => [path === "index.html" ? "./" : path, createHash("sha256").update(readFileSync(join(siteDir, path))).digest("hex")])
const build = createHash("sha256").update(JSON.stringify(files)).digest("hex").slice(0, 16)
writeFileSync(join(siteDir, "sw.js"),
    `const BUILD = ${JSON.stringify(build)}\n` +
    `const POLICY = ${JSON.stringify(CONTENT_SECURITY_POLICY)}\n` +
    `const FILES = [\n${files.map((file) => "    " + JSON.stringify(file)).join(",\n")},\n]\n` +
    readFileSync(join(offline, "service-worker.js"), "utf8"))
