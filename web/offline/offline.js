// Puts the page under its service worker (sw.js): it keeps the page for visits without the
// network, and it gives the page the two isolation headers that a plain static host does not
// send, without which the engine's threads cannot start. On such a host the first visit loads
// once more as soon as the worker is in charge.
"use strict"
;(() => {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return
    const register = () => navigator.serviceWorker.register("sw.js").catch((error) =>
        console.warn(`The page cannot be kept for offline use: ${error.message}`))

    // A load that is not isolated is made once more, to an address marked as such: when the
    // marked load is not isolated either, the page gives up (and says why the engine cannot
    // start) instead of loading again and again. The mark lives in the address because session
    // storage does not carry it: Chromium gives a tab's isolated documents a copy of their own.
    const mark = "isolating"
    const address = new URL(location.href)
    const marked = address.searchParams.has(mark)
    const afterLoad = (step) => {
        if (document.readyState === "complete") step()
        else addEventListener("load", step)
    }
    if (!window.crossOriginIsolated) {
        const again = () => {
            address.searchParams.set(mark, "1")
            location.replace(address.href)
        }
        if (!marked) {
            // The worker in charge but the page not isolated: Chromium keeps a reloaded tab whose
            // first load was not isolated out of isolation; a new navigation is isolated. Else the
            // page loads once more as soon as the worker takes charge.
            if (navigator.serviceWorker.controller) afterLoad(() => setTimeout(again))
            else navigator.serviceWorker.addEventListener("controllerchange", again)
        }
        // After the page's own files, so that the worker's first caching finds them in the
        // browser's cache.
        afterLoad(register)
        return
    }
    if (marked) {
        address.searchParams.delete(mark)
        history.replaceState(history.state, "", address.href)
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
