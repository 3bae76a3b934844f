// The page's service worker (assembled as sw.js, with BUILD and FILES above this text). It
// keeps one copy of the page, the engine and their assets per build, so that a second visit
// starts without the network, and it answers every request of the page with the two headers
// of a cross-origin isolated page: the engine's threads need shared memory, which a browser
// gives only such a page, and most static hosts do not send those headers themselves.
//
// It adds the page's Content-Security-Policy to every answer as well.
//
// BUILD: a digest of the build's files; FILES: [path, SHA-256 in hex] for each file kept;
// POLICY: the Content-Security-Policy (see csp.mjs).
/* global BUILD, FILES, POLICY */

const CACHE = `kovra-${BUILD}`
const ISOLATION = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
    "Cross-Origin-Resource-Policy": "same-origin",
}

async function sha256(response) {
    const digest = await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer())
    return [...new Uint8Array(digest)].map((byte) => byte.toString(16).padStart(2, "0")).join("")
}

// This build's copy of one file: the one the page has just loaded when it is this build's
// (no download), else the server's. A file of another build fails the installation, which the
// browser tries again on a later visit.
async function fetchFile(path, digest) {
    const url = new URL(path, self.registration.scope)
    for (const cache of ["force-cache", "no-cache"]) {
        const response = await fetch(url, {cache})
        if (response.ok && (await sha256(response)) === digest) return [url, response]
    }
    throw new Error(`${path}: the server has no file of build ${BUILD}`)
}

self.addEventListener("install", (event) => {
    event.waitUntil((async () => {
        const files = await Promise.all(FILES.map(([path, digest]) => fetchFile(path, digest)))
        const cache = await caches.open(CACHE)
        await Promise.all(files.map(([url, response]) => cache.put(url, response)))
        // A new build takes over at once; a page that is open keeps the engine it has loaded.
        await self.skipWaiting()
    })())
})

self.addEventListener("activate", (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith("kovra-") && name !== CACHE) await caches.delete(name)
        }
        await self.clients.claim()
    })())
})

function isolated(response) {
    if (response.type === "opaque" || response.status === 0) return response
    const headers = new Headers(response.headers)
    for (const [name, value] of Object.entries(ISOLATION)) headers.set(name, value)
    headers.set("Content-Security-Policy", POLICY)
    return new Response(response.body, {status: response.status, statusText: response.statusText, headers})
}

async function respond(request) {
    const url = new URL(request.url)
    url.hash = ""
    // A visit's address may carry a query (?clock=...); the page is the same file.
    if (request.mode === "navigate") url.search = ""
    if (url.pathname.endsWith("/index.html")) url.pathname = url.pathname.slice(0, -"index.html".length)
    const cache = await caches.open(CACHE)
    const kept = await cache.match(url.href)
    return isolated(kept ?? (await fetch(request)))
}

self.addEventListener("fetch", (event) => {
    const {request} = event
    if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return
    event.respondWith(respond(request))
})
