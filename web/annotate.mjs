// Annotates every game of a PGN file with the page's review, driving the native engine over
// UCI: marks as NAGs, each move's evaluation as [%eval] and the best line for a marked one.
//
//   node web/annotate.mjs GAME.pgn > ANNOTATED.pgn
//
// The engine is build/release/src/kovra, or the one KOVRA_ENGINE names.
import {spawn} from "node:child_process"
import {readFileSync} from "node:fs"
import {availableParallelism} from "node:os"
import {dirname, join} from "node:path"
import {createInterface} from "node:readline"
import {fileURLToPath} from "node:url"

import {Chess} from "chess.js"

import {pgnText} from "./page/pgn.js"
import {annotatedMoves} from "./page/review-judge.js"
import {reviewGame, sanLine, searchPool, uciSearch} from "./page/review-search.js"

const REPO = join(dirname(fileURLToPath(import.meta.url)), "..")
export const ENGINE = process.env.KOVRA_ENGINE ?? join(REPO, "build", "release", "src", "kovra")
const LANES = Math.max(1, Math.min(4, availableParallelism() - 1))

// The native engine as a line engine: {send, onLine, close}, ready for "position" and "go".
export async function startEngine(path = ENGINE) {
    const child = spawn(path, [], {stdio: ["pipe", "pipe", "inherit"]})
    const listeners = new Set()
    const failed = new Promise((_, reject) => child.on("error", reject))
    createInterface({input: child.stdout}).on("line", (line) => {
        for (const listener of [...listeners]) listener(line)
    })
    child.on("close", () => {
        for (const listener of [...listeners]) listener(null)
    })
    const engine = {
        send: (line) => child.stdin.write(line + "\n"),
        onLine(listener) {
            listeners.add(listener)
            return () => listeners.delete(listener)
        },
        close() {
            child.stdin.end()
            return new Promise((done) => (child.exitCode === null ? child.on("close", done) : done()))
        },
    }
    const ready = new Promise((resolve) => {
        const off = engine.onLine((line) => {
            if (line === "readyok") off(), resolve(engine)
        })
    })
    engine.send("uci")
    engine.send("isready")
    return Promise.race([ready, failed])
}

// The games of a PGN file's text: each game's tags follow a blank line.
export function splitGames(text) {
    return text.trim().split(/\r?\n[ \t]*\r?\n(?=[ \t]*\[)/).filter((game) => game.trim())
}

// A game of PGN text as {headers, startFen, uci}.
export function readGame(text) {
    const game = new Chess()
    game.loadPgn(text)
    const headers = game.getHeaders()
    return {headers, startFen: headers.FEN ?? new Chess().fen(), uci: game.history({verbose: true}).map((m) => m.lan)}
}

// The annotated PGN of one game, reviewed with `search`, which takes `lanes` searches at once.
export async function annotate(text, search, lanes = 1) {
    const {headers, startFen, uci} = readGame(text)
    const review = await reviewGame({startFen, uci, search, lanes})
    const sanLineOf = (i, line) => sanLine(review.moves[i].fen, line)
    const {w, b} = review.sides
    const summary = (side) => `${side.inaccuracy}/${side.mistake}/${side.blunder}` +
        (side.accuracy === null ? "" : ` ${side.accuracy.toFixed(0)}%`)
    const tags = {...headers, Annotator: `KOVRA review, depth ${review.depth}`}
    const words = [
        `{Inaccuracies/mistakes/blunders and accuracy: White ${summary(w)}, Black ${summary(b)}.}`,
        ...annotatedMoves({moves: review.moves, verdicts: review.verdicts, sanLineOf}),
        headers.Result ?? "*",
    ]
    return {pgn: pgnText(tags, words), review}
}

async function main(file) {
    if (!file) {
        process.stderr.write("usage: node web/annotate.mjs GAME.pgn > ANNOTATED.pgn\n")
        process.exit(2)
    }
    // A search uses one core: as many engines as there are cores less one, up to four, as the
    // page does.
    const engines = await Promise.all(Array.from({length: LANES}, () => startEngine())).catch((error) => {
        process.stderr.write(`cannot start the engine ${ENGINE}: ${error.message}\n`)
        process.exit(1)
    })
    const search = searchPool(engines.map(uciSearch))
    const games = splitGames(readFileSync(file, "utf8"))
    let failures = 0
    for (const [n, text] of games.entries()) {
        try {
            const {pgn} = await annotate(text, search, engines.length)
            process.stdout.write((n ? "\n" : "") + pgn)
        } catch (error) {
            failures++
            process.stderr.write(`game ${n + 1} of ${file}: ${error.message}\n`)
        }
    }
    await Promise.all(engines.map((engine) => engine.close()))
    process.exit(failures ? 1 : 0)
}

if (process.argv[1] === fileURLToPath(import.meta.url)) await main(process.argv[2])
