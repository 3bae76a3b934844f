// Builds the page's opening table from the source lists beside this file (a.tsv to e.tsv:
// ECO code, name, moves as PGN), replaying each opening's moves so that the page matches
// positions without replaying thousands of lines itself.
import {Chess} from "chess.js"
import {readFileSync} from "node:fs"
import {dirname, join} from "node:path"
import {fileURLToPath} from "node:url"

import {positionKey} from "../page/openings.js"

export const SOURCE_DIR = dirname(fileURLToPath(import.meta.url))
export const SOURCE_FILES = ["a.tsv", "b.tsv", "c.tsv", "d.tsv", "e.tsv"]

// The table's text from the source lists' texts ({file name: text}); throws, naming the file
// and line, on a row that is not an opening or whose moves do not replay.
export function buildTable(sources) {
    const rows = ["eco\tname\tposition"]
    for (const [file, text] of Object.entries(sources)) {
        text.split("\n").forEach((line, i) => {
            if (i === 0 || !line.trim()) return // the header, blank lines
            const where = `${file}:${i + 1}`
            const [eco, name, pgn, ...extra] = line.replace(/\r$/, "").split("\t")
            if (!/^[A-E]\d\d$/.test(eco) || !name || !pgn || extra.length) {
                throw new Error(`${where}: not "ECO<tab>name<tab>moves": ${line.slice(0, 60)}`)
            }
            const position = new Chess()
            for (const san of pgn.replace(/\d+\.+/g, " ").trim().split(/\s+/)) {
                try {
                    position.move(san)
                } catch {
                    throw new Error(`${where}: ${name}: ${san} is not legal after ${position.history().join(" ") || "the start"}`)
                }
            }
            rows.push(`${eco}\t${name}\t${positionKey(position.fen())}`)
        })
    }
    return rows.join("\n") + "\n"
}

export function readSources(dir = SOURCE_DIR) {
    return Object.fromEntries(SOURCE_FILES.map((file) => [file, readFileSync(join(dir, file), "utf8")]))
}
