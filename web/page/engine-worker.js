// The engine's process: kovra.js runs in this worker, off the page's thread, and its
// search threads are workers of their own. What the page posts is the engine's standard
// input, what it prints comes back line by line, as over a GUI's pipes.
//
// In:  {args: [...], files} once: the command line (none for UCI) and the engine's files (see
//      engine-files.js); then {line} for each line typed.
// Out: {line} for each line printed, {error} for standard error, {exit: status} at the end.
"use strict"

let sendLine = null
const early = [] // lines that arrive while the runtime is still loading

onmessage = ({data}) => {
    if (data.args) {
        start(data.args, data.files)
    } else if (data.close) {
        if (sendLine) sendLine(null)
        else early.push(null)
    } else if (sendLine) {
        sendLine(data.line)
    } else {
        early.push(data.line)
    }
}

function start(args, {runtime, threadLoader, wasm}) {
    importScripts(URL.createObjectURL(runtime))
    const threadLoaderUrl = URL.createObjectURL(threadLoader)
    KovraModule({
        arguments: args,
        // The threads' workers start from the same copies: nothing is fetched again.
        mainScriptUrlOrBlob: runtime,
        locateFile: (path) => (path === "kovra.worker.js" ? threadLoaderUrl : path),
        instantiateWasm: (imports, receive) => {
            WebAssembly.instantiate(wasm, imports).then(
                (instance) => receive(instance, wasm),
                (error) => postMessage({error: String(error)}))
            return {}
        },
        print: (line) => postMessage({line}),
        printErr: (error) => postMessage({error}),
        onExit: (status) => postMessage({exit: status}),
    }).then((module) => {
        sendLine = (line) => {
            if (line === null) module.ccall("kovra_close_input", null, [], [])
            else module.ccall("kovra_input", null, ["string"], [line + "\n"])
        }
        for (const line of early.splice(0)) sendLine(line)
    })
}
