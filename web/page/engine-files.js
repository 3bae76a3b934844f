// The engine's files, fetched once per visit and shared by every engine the page starts: the
// runtime (kovra.js) and its threads' loader (kovra.worker.js) as blobs, and the compiled
// WebAssembly module, which a worker takes as it is, without fetching or compiling it again.
let files = null

async function fetchBlob(name) {
    const response = await fetch(new URL(name, import.meta.url))
    if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`)
    return response.blob()
}

async function compile(name) {
    const response = await fetch(new URL(name, import.meta.url))
    if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`)
    // Compiled while it downloads, unless the host sends it without the type that allows that.
    return WebAssembly.compileStreaming(response.clone()).catch(async () =>
        WebAssembly.compile(await response.arrayBuffer()))
}

// Resolves with {runtime, threadLoader, wasm}; a failed fetch is tried again on the next call.
// Never resolves in a page without cross-origin isolation, where the engine's threads cannot
// start: the page says so, and offline.js loads it again under the service worker that isolates it.
export function engineFiles() {
    if (!globalThis.crossOriginIsolated) return new Promise(() => {})
    files ??= Promise.all([fetchBlob("kovra.js"), fetchBlob("kovra.worker.js"), compile("kovra.wasm")])
        .then(([runtime, threadLoader, wasm]) => ({runtime, threadLoader, wasm}))
        .catch((error) => {
            files = null
            throw error
        })
    return files
}
