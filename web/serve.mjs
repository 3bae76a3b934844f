// A static server for the page, for development and the browser tests. It sends the two
// headers that make the page cross-origin isolated: without them the browser gives the
// page no shared memory, and the engine's threads cannot start.
//
//   node web/serve.mjs [SITE-DIR [PORT]]     (default build/wasm/site, port 8080)
import {createReadStream, statSync} from "node:fs"
import {createServer} from "node:http"
import {dirname, extname, join, normalize, resolve, sep} from "node:path"
import {fileURLToPath} from "node:url"

const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".svg": "image/svg+xml",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".md": "text/plain; charset=utf-8",
}

export const ISOLATION_HEADERS = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
}

// Serves `root` on 127.0.0.1:`port` (0 picks a free port); resolves with the server.
// `isolate: false` leaves the two headers out, as a careless server would.
export function serve(root, port, {isolate = true} = {}) {
    const extra = isolate ? ISOLATION_HEADERS : {}
    root = resolve(root)
    const server = createServer((request, response) => {
        let path = decodeURIComponent(new URL(request.url, "http://localhost").pathname)
        if (path.endsWith("/")) path += "index.html"
        const file = normalize(join(root, path))
        let size = -1
        try {
            if (file.startsWith(root + sep)) size = statSync(file).isFile() ? statSync(file).size : -1
        } catch {
            size = -1
        }
        if (size < 0) {
            response.writeHead(404, {"Content-Type": "text/plain", ...extra})
            response.end("not found\n")
            return
        }
        response.writeHead(200, {
            "Content-Type": TYPES[extname(file)] ?? "application/octet-stream",
            "Content-Length": size,
            "Cache-Control": "no-cache",
            ...extra,
        })
        createReadStream(file).pipe(response)
    })
    return new Promise((done) => server.listen(port, "127.0.0.1", () => done(server)))
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    const here = dirname(fileURLToPath(import.meta.url))
    const root = process.argv[2] ?? join(here, "..", "build", "wasm", "site")
    const port = Number(process.argv[3] ?? 8080)
    const server = await serve(root, port)
    console.log(`KOVRA's page: http://localhost:${server.address().port}/  (serving ${root})`)
}
