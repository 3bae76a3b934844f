// The opening table as the page ships it, and the names it gives to lines.
import assert from "node:assert/strict"
import {test} from "node:test"
import {gzipSync} from "node:zlib"

import {Chess} from "chess.js"

import {buildTable, readSources} from "../../openings/table.mjs"
import {openingOf, parseOpenings, readOpenings} from "../../page/openings.js"

const table = parseOpenings(buildTable(readSources()))

// The FENs of a line's positions, from `start` on.
function line(sans, start) {
    const position = new Chess(start)
    return [position.fen(), ...sans.map((san) => position.move(san).after)]
}

test("every opening of the source lists replays and has a position of its own", () => {
    const rows = Object.values(readSources()).reduce((n, text) => n + text.trim().split("\n").length - 1, 0)
    assert.equal(rows, 3807)
    assert.equal(table.size, rows)
})

test("a line is named after the latest position the table knows", () => {
    const cases = [
        [[], null],
        [["e4", "c5"], ["B20", "Sicilian Defense"]],
        // Out of the table at once: the last named position still names the line.
        [["e4", "c5", "Qh5", "Nc6"], ["B20", "Sicilian Defense"]],
        [["e4", "c5", "Nf3", "d6", "d4", "cxd4", "Nxd4", "Nf6", "Nc3", "a6"], ["B90", "Sicilian Defense: Najdorf Variation"]],
        [["e4", "c5", "Nf3", "d6", "d4", "cxd4", "Nxd4", "Nf6", "Nc3", "a6", "h3"],
            ["B90", "Sicilian Defense: Najdorf Variation, Adams Attack"]],
        // Another move order to a named position.
        [["Nf3", "d5", "d4"], ["D02", "Queen's Pawn Game: Zukertort Variation"]],
        [["d4", "Nf6", "c4", "e6", "Nc3", "Bb4"], ["E20", "Nimzo-Indian Defense"]],
        [["e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O", "Be7"], ["C84", "Ruy Lopez: Closed"]],
    ]
    for (const [sans, expected] of cases) {
        const opening = openingOf(table, line(sans))
        assert.deepEqual(opening && [opening.eco, opening.name], expected, sans.join(" "))
    }
})

test("a game set up from a position is named by its positions", () => {
    const afterC5 = "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2"
    assert.equal(openingOf(table, line([], afterC5))?.eco, "B20")
    assert.equal(openingOf(table, line(["Nf3", "d6"], afterC5))?.name, "Sicilian Defense: Modern Variations")
    assert.equal(openingOf(table, line(["Ke2"], "4k3/8/8/8/8/8/8/4K3 w - - 0 1")), null)
})

test("the table reads the same gzipped or unpacked on the way", async () => {
    const text = "eco\tname\tposition\n\nB20\tSicilian Defense\t" +
        "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -\n" +
        "B20\tA second name\trnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -\n"
    for (const bytes of [gzipSync(text), new TextEncoder().encode(text)]) {
        const read = await readOpenings(bytes)
        assert.deepEqual([...read.values()], [{eco: "B20", name: "Sicilian Defense"}])
    }
})

test("a bad row of the source lists is named by its file and line", () => {
    const header = "eco\tname\tpgn\n"
    const cases = [
        [{"x.tsv": header + "A00\tFine\t1. e4\nB01\tBroken\t1. e4 e5 2. Ke3\n"}, /^x\.tsv:3: Broken: Ke3 is not legal after e4 e5$/],
        [{"y.tsv": header + "A00\tNo moves\n"}, /^y\.tsv:2: not "ECO<tab>name<tab>moves"/],
        [{"z.tsv": header + "Z99\tNot a code\t1. e4\n"}, /^z\.tsv:2:/],
    ]
    for (const [sources, message] of cases) assert.throws(() => buildTable(sources), {message})
})
