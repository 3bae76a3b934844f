// A static server for the page, for development and the browser tests. It sends the two
// headers that make the page cross-origin isolated and its Content-Security-Policy (the page's
// service worker adds them too, for hosts that do not), gzip where the browser takes it, and a validator for every file
// (ETag and Last-Modified), so that a repeat visit only revalidates: "304 Not Modified", no body.
//
//   node web/serve.mjs [SITE-DIR [PORT]]     (default build/wasm/site, port 8080)
import {createHash} from "node:crypto"
import {readFileSync, statSync} from "node:fs"
import {createServer} from "node:http"
import {dirname, extname, join, normalize, resolve, sep} from "node:path"
import {fileURLToPath} from "node:url"
import {gzipSync} from "node:zlib"

import {CONTENT_SECURITY_POLICY} from "./csp.mjs"

const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".svg": "image/svg+xml",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".md": "text/plain; charset=utf-8",
    ".gz": "application/gzip",
}
// PNG is compressed already.
const COMPRESSIBLE = new Set([".html", ".js", ".mjs", ".css", ".svg", ".wasm", ".json", ".webmanifest", ".md"])

export const ISOLATION_HEADERS = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
}

// A file's bodies and validators, made once per version of the file (its size and time).
const prepared = new Map()
function prepare(file, stat) {
    const key = `${stat.size}:${stat.mtimeMs}`
    const known = prepared.get(file)
    if (known?.key === key) return known
    const body = readFileSync(file)
    const entry = {
        key,
        body,
        gzip: COMPRESSIBLE.has(extname(file)) ? gzipSync(body, {level: 9}) : null,
        etag: `"${createHash("sha256").update(body).digest("base64url").slice(0, 27)}"`,
        modified: new Date(Math.floor(stat.mtimeMs / 1000) * 1000),
    }
    prepared.set(file, entry)
    return entry
}

// Whether the request's validators say the browser holds this version already.
function unchanged(request, etag, entry) {
    const tags = request.headers["if-none-match"]
    if (tags !== undefined) {
        return tags.trim() === "*" || tags.split(",").some((tag) => tag.trim().replace(/^W\//, "") === etag)
    }
    const since = Date.parse(request.headers["if-modified-since"] ?? "")
    return !Number.isNaN(since) && entry.modified.getTime() <= since
}

// Serves `root` on 127.0.0.1:`port` (0 picks a free port); resolves with the server.
// `isolate: false` leaves those three headers out, as a plain static host would; `log`, when
// given, is called with {path, status, bytes} for every response (bytes: of the body sent).
export function serve(root, port, {isolate = true, log = null} = {}) {
    const extra = isolate ? {...ISOLATION_HEADERS, "Content-Security-Policy": CONTENT_SECURITY_POLICY} : {}
    root = resolve(root)
    const server = createServer((request, response) => {
        let path
        try {
            path = decodeURIComponent(new URL(request.url, "http://localhost").pathname)
        } catch {
            path = null
        }
        const send = (status, headers, body = null) => {
            response.writeHead(status, {...headers, ...extra})
            const bytes = body && request.method !== "HEAD" ? body.length : 0
            response.end(bytes ? body : undefined)
            log?.({path, status, bytes})
        }
        if (request.method !== "GET" && request.method !== "HEAD") {
            send(405, {"Allow": "GET, HEAD", "Content-Type": "text/plain"}, Buffer.from("GET or HEAD only\n"))
            return
        }
        if (path?.endsWith("/")) path += "index.html"
        const file = path === null ? null : normalize(join(root, path))
        let stat = null
        try {
            if (file?.startsWith(root + sep)) stat = statSync(file)
        } catch {
            stat = null
        }
        if (!stat?.isFile()) {
            send(404, {"Content-Type": "text/plain"}, Buffer.from("not found\n"))
            return
        }
        const entry = prepare(file, stat)
        const gzip = entry.gzip !== null && /\bgzip\b/.test(request.headers["accept-encoding"] ?? "")
        // Each encoding is a representation of its own, with its own tag.
        const etag = gzip ? entry.etag.replace(/"$/, '-gz"') : entry.etag
        const headers = {
            // Every use asks the server first, so a new build is never hidden by a cached one;
            // the answer is a 304 without a body while the file is unchanged.
            "Cache-Control": "no-cache",
            "ETag": etag,
            "Last-Modified": entry.modified.toUTCString(),
            "Vary": "Accept-Encoding",
        }
        if (unchanged(request, etag, entry)) {
            send(304, headers)
            return
        }
        const body = gzip ? entry.gzip : entry.body
        send(200, {
            ...headers,
            "Content-Type": TYPES[extname(file)] ?? "application/octet-stream",
            "Content-Length": body.length,
            ...(gzip ? {"Content-Encoding": "gzip"} : {}),
        }, body)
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
