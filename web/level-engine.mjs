// One of the page's levels as a UCI engine, so that a tournament manager can measure it:
//     node web/level-engine.mjs LEVEL
// It speaks UCI on standard input and output and drives the native engine
// (build/release/src/kovra, or the one KOVRA_ENGINE names) for its searches.
import {spawn} from "node:child_process"
import {dirname, join} from "node:path"
import {createInterface} from "node:readline"
import {fileURLToPath} from "node:url"

import {chooseMove, LevelSearcher, LEVELS, levelName} from "./page/levels.js"

const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
const REPO = join(dirname(fileURLToPath(import.meta.url)), "..")

const level = Number(process.argv[2])
if (!Number.isInteger(level) || level < 1 || level > LEVELS.length) {
    process.stderr.write(`usage: node level-engine.mjs LEVEL (1 to ${LEVELS.length})\n`)
    process.exit(2)
}

// Native engines as line-by-line UCI peers. A picking level searches its candidate moves on
// several at once: each shallow search spends most of its time waiting on the engine's 2 ms
// polling, so eight engines take a sixth of the time (a move in the opening: 600 ms with one,
// 160 ms with four, 90 ms with eight) and little more processor.
const ENGINES = 8
const children = []
function startEngine() {
    const child = spawn(process.env.KOVRA_ENGINE ?? join(REPO, "build", "release", "src", "kovra"), [], {
        stdio: ["pipe", "pipe", "inherit"],
    })
    children.push(child)
    const listeners = new Set()
    createInterface({input: child.stdout}).on("line", (line) => {
        for (const listener of [...listeners]) listener(line)
    })
    child.on("exit", () => {
        for (const listener of [...listeners]) listener(null)
        process.exit(0)
    })
    child.on("error", (error) => {
        process.stderr.write(`the engine could not be started: ${error.message}\n`)
        process.exit(1)
    })
    return {
        send: (line) => child.stdin.write(line + "\n"),
        onLine(listener) {
            listeners.add(listener)
            return () => listeners.delete(listener)
        },
    }
}
const searcher = new LevelSearcher(...Array.from({length: ENGINES}, startEngine))
const quit = () => children.forEach((child) => child.stdin.end())

const say = (line) => process.stdout.write(line + "\n")

// "position startpos|fen F [moves M...]" as the start FEN and the moves; null if unreadable.
function readPosition(words) {
    const at = words.indexOf("moves")
    const moves = at < 0 ? [] : words.slice(at + 1)
    const head = at < 0 ? words.slice(1) : words.slice(1, at)
    if (head[0] === "startpos") return {fen: START, moves}
    if (head[0] === "fen" && head.length > 1) return {fen: head.slice(1).join(" "), moves}
    return null
}

let position = {fen: START, moves: []}

async function go() {
    let choice = null
    try {
        choice = await chooseMove(level, position.fen, position.moves, searcher)
    } catch (error) {
        process.stderr.write(`no move: ${error.message}\n`)
    }
    if (!choice) return say("bestmove (none)")
    if (choice.score) {
        const [kind, value] = Object.entries(choice.score)[0]
        say(`info depth 1 score ${kind} ${value} pv ${choice.move}`)
    }
    say(`bestmove ${choice.move}`)
}

// Commands run in order; a "go" holds the ones after it until its move is out, except
// "isready", which is answered at once.
let queue = Promise.resolve()
createInterface({input: process.stdin}).on("line", (text) => {
    const words = text.trim().split(/\s+/)
    const run = (job) => (queue = queue.then(job))
    switch (words[0]) {
        case "uci":
            say(`id name KOVRA ${levelName(level)}`)
            say("id author the KOVRA developers")
            say("uciok")
            break
        case "isready":
            say("readyok")
            break
        case "position":
            run(() => {
                position = readPosition(words) ?? position
            })
            break
        case "go":
            run(go)
            break
        case "quit":
            run(quit)
            break
    }
}).on("close", () => queue.then(quit))
