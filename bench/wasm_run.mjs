// Runs the WebAssembly build of kovra-bench under Node.js, with the same command line and
// output as the native program:
//
//   node bench/wasm_run.mjs build/wasm/bench/kovra-bench.js [DEPTH [EPD-FILE]]
//
// The program sees only its in-memory file system: the positions file named on the command
// line is copied there under the same path, and the bench positions are put at /bench.epd,
// where that build looks for them by default. The exit status is the program's.
import {existsSync, readFileSync} from "node:fs"
import {createRequire} from "node:module"
import {dirname, join, resolve} from "node:path"
import {fileURLToPath} from "node:url"

const here = dirname(fileURLToPath(import.meta.url))
const [script, ...args] = process.argv.slice(2)
if (!script) {
    console.error("usage: node wasm_run.mjs KOVRA-BENCH.js [DEPTH [EPD-FILE]]")
    process.exit(2)
}

// Path in the program's file system -> contents.
const files = {"/bench.epd": readFileSync(join(here, "..", "tests", "data", "bench.epd"))}
const programArgs = args.map((arg, i) => {
    if (i !== 1 || !existsSync(arg)) return arg
    const path = resolve(arg)
    files[path] = readFileSync(path)
    return path
})

const factory = createRequire(import.meta.url)(resolve(script))
factory({
    arguments: programArgs,
    // Given, not fetched: this runtime's fetch takes no file paths.
    wasmBinary: readFileSync(resolve(script).replace(/\.js$/, ".wasm")),
    preRun: [
        (module) => {
            for (const [path, contents] of Object.entries(files)) {
                module.FS.mkdirTree(dirname(path))
                module.FS.writeFile(path, contents)
            }
        },
    ],
})
