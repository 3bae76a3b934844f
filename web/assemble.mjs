// Puts the page, the engine and what the page imports from web/node_modules into one
// folder of static files, so nothing is fetched from anywhere else at run time.
//
//   node web/assemble.mjs SITE-DIR ENGINE-DIR
import {createHash} from "node:crypto"
import {cpSync, existsSync, readdirSync, readFileSync, rmSync, writeFileSync} from "node:fs"
import {dirname, extname, join, relative, sep} from "node:path"
import {fileURLToPath} from "node:url"

const [siteDir, engineDir] = process.argv.slice(2)
if (!siteDir || !engineDir) {
    console.error("usage: node assemble.mjs SITE-DIR ENGINE-DIR")
    process.exit(2)
}
const web = dirname(fileURLToPath(import.meta.url))
const modules = join(web, "node_modules")
if (!existsSync(join(modules, "cm-chessboard")) || !existsSync(join(modules, "chess.js"))) {
    console.error(`${modules} lacks the page's packages: run "npm ci" in ${web} first`)
    process.exit(1)
}

const only = (...extensions) => (path) => !extname(path) || extensions.includes(extname(path))

rmSync(siteDir, {recursive: true, force: true})
cpSync(join(web, "page"), siteDir, {recursive: true})
for (const file of ["kovra.js", "kovra.wasm", "kovra.worker.js"]) {
    cpSync(join(engineDir, file), join(siteDir, file))
}
const board = join(siteDir, "vendor", "cm-chessboard")
cpSync(join(modules, "cm-chessboard", "src"), join(board, "src"), {recursive: true, filter: only(".js")})
cpSync(join(modules, "cm-chessboard", "assets"), join(board, "assets"),
    {recursive: true, filter: only(".css", ".svg")})
cpSync(join(modules, "cm-chessboard", "LICENSE"), join(board, "LICENSE"))
const chess = join(siteDir, "vendor", "chess.js")
cpSync(join(modules, "chess.js", "dist", "esm", "chess.js"), join(chess, "chess.js"))
cpSync(join(modules, "chess.js", "LICENSE"), join(chess, "LICENSE"))

// Offline and installable: the manifest, the icons and the script that registers the service
// worker, which is made last, with the list of what it keeps and their digests (a new build has a
// new sw.js, which is how browsers learn of it).
const offline = join(web, "offline")
for (const file of ["offline.js", "manifest.webmanifest", "icon.svg", "icon-192.png", "icon-512.png"]) {
    cpSync(join(offline, file), join(siteDir, file))
}
const kept = []
const walk = (dir) => {
    for (const entry of readdirSync(dir, {withFileTypes: true})) {
        const path = join(dir, entry.name)
        if (entry.isDirectory()) walk(path)
        else if (entry.name !== "LICENSE") kept.push(relative(siteDir, path).split(sep).join("/"))
    }
}
walk(siteDir)
kept.sort()
// The page itself is kept under the folder's address, which is what a visit asks for.
const files = kept.map((path) => [path === "index.html" ? "./" : path, createHash("sha256").update(readFileSync(join(siteDir, path))).digest("hex")])
const build = createHash("sha256").update(JSON.stringify(files)).digest("hex").slice(0, 16)
writeFileSync(join(siteDir, "sw.js"),
    `const BUILD = ${JSON.stringify(build)}\n` +
    `const FILES = [\n${files.map((file) => "    " + JSON.stringify(file)).join(",\n")},\n]\n` +
    readFileSync(join(offline, "service-worker.js"), "utf8"))
