// Puts the page under its service worker (sw.js): it keeps the page for visits without the
// network, and it gives the page the two isolation headers that a plain static host does not
// send, without which the engine's threads cannot start. On such a host the first visit loads
// once more as soon as the worker is in charge.
"use strict"
;(() => {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return
    const register = () => navigator.serviceWorker.register("sw.js").catch((error) =>
        console.warn(`The page cannot be kept for offline use: ${error.message}`))

    if (!window.crossOriginIsolated) {
        // Loaded once more when the worker takes charge; once per tab, so that a browser that
        // will not isolate the page anyway is not reloaded again and again.
        const reloaded = "kovra-reloaded-for-isolation"
        if (!sessionStorage.getItem(reloaded)) {
            navigator.serviceWorker.addEventListener("controllerchange", () => {
                sessionStorage.setItem(reloaded, "1")
                location.reload()
            })
        }
        // After the page's own files, so that the worker's first caching finds them in the
        // browser's cache.
        if (document.readyState === "complete") register()
        else addEventListener("load", register)
        return
    }
    // Isolated already: the worker's first caching takes the engine's files from the browser's
    // cache once the page has them, instead of downloading them beside the page.
    const engineFiles = ["kovra.js", "kovra.worker.js", "kovra.wasm"]
    const loaded = new Set()
    let done = false
    const start = () => {
        if (done) return
        done = true
        observer.disconnect()
        register()
    }
    const observer = new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
            const name = engineFiles.find((file) => entry.name.endsWith("/" + file))
            if (name) loaded.add(name)
        }
        if (loaded.size === engineFiles.length) start()
    })
    observer.observe({type: "resource", buffered: true})
    setTimeout(start, 10000)
})()
