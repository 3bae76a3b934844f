// The search's speed in the browser against the native build, in one run: kovra-bench's positions
// searched by the native kovra-bench and by its WebAssembly build in headless Chromium (in a
// worker, as the page runs the engine), in turns, so that both see the same load of the machine.
// Prints nodes per second of each, their ratio and each build's signature (they must agree).
//
//   node bench/web_speed.mjs [DEPTH [ROUNDS]]     (default depth 5, 3 rounds)
//
// Needs the release build (build/release/bench/kovra-bench) and the WebAssembly one with its
// benchmark (cmake --preset wasm -DKOVRA_BENCH=ON; build/wasm/bench/kovra-bench.js), and
// web/node_modules (npm ci in web/). KOVRA_BENCH_NATIVE and KOVRA_BENCH_WASM name other builds.
import {execFileSync} from "node:child_process"
import {copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from "node:fs"
import {tmpdir} from "node:os"
import {dirname, join} from "node:path"
import {fileURLToPath} from "node:url"

import {serve} from "../web/serve.mjs"
import {launchChromium} from "../web/test/browser.mjs"

const repo = join(dirname(fileURLToPath(import.meta.url)), "..")
const native = process.env.KOVRA_BENCH_NATIVE ?? join(repo, "build", "release", "bench", "kovra-bench")
const wasm = process.env.KOVRA_BENCH_WASM ?? join(repo, "build", "wasm", "bench", "kovra-bench.js")
const depth = process.argv[2] ?? "5"
const rounds = Number(process.argv[3] ?? 3)

// The worker that runs the WebAssembly kovra-bench: the positions go into its file system at
// /bench.epd, where that build looks for them; its lines come back one by one.
const WORKER = `
importScripts("kovra-bench.js")
onmessage = ({data: {args, positions}}) => {
    KovraBench({
        arguments: args,
        mainScriptUrlOrBlob: "kovra-bench.js",
        preRun: [(module) => module.FS.writeFile("/bench.epd", positions)],
        print: (line) => postMessage({line}),
        printErr: (line) => postMessage({line}),
        onExit: (status) => postMessage({exit: status}),
    })
}
`

// {nodesPerSecond, signature, seconds} from kovra-bench's output.
function summary(output, where) {
    const total = output.match(/^total .* time ([\d.]+) s +nodes\/s (\d+)$/m)
    const signature = output.match(/^signature (\d+)$/m)
    if (!total || !signature) throw new Error(`${where}: no summary in its output:\n${output}`)
    return {seconds: Number(total[1]), nodesPerSecond: Number(total[2]), signature: signature[1]}
}

function runNative() {
    return summary(execFileSync(native, [depth], {encoding: "utf8"}), native)
}

async function runBrowser(page) {
    const positions = readFileSync(join(repo, "tests", "data", "bench.epd"), "utf8")
    const {lines, status} = await page.evaluate((args, positions) => new Promise((done) => {
        const worker = new Worker("bench-worker.js")
        const lines = []
        worker.onmessage = ({data}) => {
            if ("line" in data) lines.push(data.line)
            else {
                worker.terminate()
                done({lines, status: data.exit})
            }
        }
        worker.postMessage({args, positions})
    }), [depth], positions)
    const output = lines.join("\n")
    if (status !== 0) throw new Error(`the browser's kovra-bench exited with ${status}:\n${output}`)
    return summary(output, "browser")
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]
const mega = (n) => `${(n / 1e6).toFixed(2)} M`

const site = mkdtempSync(join(tmpdir(), "kovra-web-speed-"))
for (const suffix of [".js", ".wasm", ".worker.js"]) {
    copyFileSync(wasm.replace(/\.js$/, suffix), join(site, "kovra-bench" + suffix))
}
writeFileSync(join(site, "bench-worker.js"), WORKER)
writeFileSync(join(site, "index.html"), "<!doctype html><title>kovra-bench</title>")
const server = await serve(site, 0)
const chromium = await launchChromium()
try {
    const page = await chromium.browser.newPage()
    await page.goto(`http://127.0.0.1:${server.address().port}/`)
    if (!(await page.evaluate(() => crossOriginIsolated))) throw new Error("the bench page is not isolated")
    console.log(`kovra-bench ${depth}: native ${native}, browser ${wasm} in ${await chromium.browser.version()}`)
    const results = {native: [], browser: []}
    for (let round = 1; round <= rounds; round++) {
        const n = runNative()
        const b = await runBrowser(page)
        results.native.push(n)
        results.browser.push(b)
        console.log(`round ${round}: native ${mega(n.nodesPerSecond)} nodes/s, ` +
            `browser ${mega(b.nodesPerSecond)} nodes/s (${(b.nodesPerSecond / n.nodesPerSecond).toFixed(2)}x)`)
    }
    const speed = (side) => median(results[side].map((r) => r.nodesPerSecond))
    const signatures = (side) => [...new Set(results[side].map((r) => r.signature))].join(", ")
    console.log(`native:  ${mega(speed("native"))} nodes/s (median of ${rounds}), signature ${signatures("native")}`)
    console.log(`browser: ${mega(speed("browser"))} nodes/s (median of ${rounds}), signature ${signatures("browser")}`)
    console.log(`browser / native: ${(speed("browser") / speed("native")).toFixed(2)}x`)
    if (signatures("native") !== signatures("browser")) {
        console.log("the signatures differ: the browser's build searches another tree")
        process.exitCode = 1
    }
} finally {
    await chromium.close()
    server.closeAllConnections()
    server.close()
    rmSync(site, {recursive: true, force: true})
}
