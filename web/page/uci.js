// The page's side of the engine: a worker that runs kovra.js and speaks UCI, line by line.
import {engineFiles} from "./engine-files.js"

export class Engine {
    // `args` is the engine's command line: none for UCI, or e.g. a perft request.
    constructor(args = []) {
        this.listeners = new Set()
        this.transcript = [] // every line both ways, "> " for ours and "< " for the engine's
        this.errors = []
        this.exitStatus = null
        this.worker = new Worker(new URL("engine-worker.js", import.meta.url))
        this.worker.onmessage = ({data}) => {
            if ("line" in data) {
                this.transcript.push("< " + data.line)
                for (const listener of [...this.listeners]) listener(data.line)
            } else if ("error" in data) {
                this.errors.push(data.error)
            } else if ("exit" in data) {
                this.exitStatus = data.exit
                for (const listener of [...this.listeners]) listener(null)
            }
        }
        this.worker.onerror = (event) => this.errors.push(event.message)
        engineFiles().then((files) => this.worker.postMessage({args, files}), (error) => {
            this.errors.push(`the engine's files could not be loaded: ${error.message}`)
            for (const listener of [...this.listeners]) listener(null)
        })
    }

    send(line) {
        this.transcript.push("> " + line)
        this.worker.postMessage({line})
    }

    // Ends the engine's input, as a GUI closing the pipe does.
    close() {
        this.worker.postMessage({close: true})
    }

    // Calls `listener` with each line the engine prints, and with null when it exits.
    onLine(listener) {
        this.listeners.add(listener)
        return () => this.listeners.delete(listener)
    }

    // The first line (from now on) for which `test` holds.
    waitFor(test) {
        return new Promise((resolve, reject) => {
            const off = this.onLine((line) => {
                if (line === null) {
                    off()
                    reject(new Error("the engine exited"))
                } else if (test(line)) {
                    off()
                    resolve(line)
                }
            })
        })
    }

    terminate() {
        this.worker.terminate()
    }
}

// Depth, score, nodes, speed and principal variation of an "info" line; null for other
// lines and for info lines without a score.
export function parseInfo(line) {
    const words = line.split(" ")
    if (words[0] !== "info") return null
    const info = {depth: null, score: null, nodes: null, nps: null, pv: []}
    for (let i = 1; i < words.length; i++) {
        if (["depth", "nodes", "nps"].includes(words[i])) info[words[i]] = Number(words[++i])
        else if (words[i] === "score") {
            const kind = words[++i]
            info.score = {[kind]: Number(words[++i])}
        } else if (words[i] === "pv") {
            info.pv = words.slice(i + 1)
            break
        }
    }
    return info.score ? info : null
}

// "e7e8q" as chess.js wants it.
export function uciToMove(text) {
    return {from: text.slice(0, 2), to: text.slice(2, 4), promotion: text.length > 4 ? text[4] : undefined}
}

export function moveToUci(move) {
    return move.from + move.to + (move.promotion ?? "")
}
