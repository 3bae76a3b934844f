// Puts the page, the engine and what the page imports from web/node_modules into one
// folder of static files, so nothing is fetched from anywhere else at run time.
//
//   node web/assemble.mjs SITE-DIR ENGINE-DIR
import {cpSync, existsSync, rmSync} from "node:fs"
import {dirname, extname, join} from "node:path"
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
