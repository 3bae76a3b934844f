// Side lines: the tree of a game's moves, and its PGN move text.
import assert from "node:assert/strict"
import {test} from "node:test"

import {Chess} from "chess.js"

import {addMove, isMainLine, lineThrough, movetextWords, newNode, pathTo, promote, readMoves, removeLine} from "../../page/lines.js"

const START = new Chess().fen()

// Plays `sans` from `node` into the tree; returns the last node.
function play(node, ...sans) {
    for (const san of sans) node = addMove(node, new Chess(node.move?.after ?? START).move(san))
    return node
}

// Move text as the tokens readMoves takes (numbers and results left out, as they carry nothing).
const tokens = (text) => text.replace(/[()]/g, " $& ").trim().split(/\s+/)
    .filter((word) => !/^\d+\.+$/.test(word))
    .map((word) => ({type: word === "(" ? "open" : word === ")" ? "close" : "move", text: word}))

const sans = (nodes) => nodes.slice(1).map((node) => node.move.san).join(" ")

test("a move from an earlier position starts a side line and keeps the line it left", () => {
    const root = newNode(null, null)
    const e4 = play(root, "e4")
    const e5 = play(e4, "e5")
    play(e5, "Nf3", "Nc6")
    const c5 = play(e4, "c5")
    play(c5, "Nf3", "d6")
    play(root, "d4", "d5")
    assert.equal(sans(lineThrough(root)), "e4 e5 Nf3 Nc6")
    assert.equal(sans(lineThrough(c5)), "e4 c5 Nf3 d6")
    assert.equal(sans(pathTo(c5)), "e4 c5")
    assert.deepEqual([isMainLine(e5), isMainLine(c5), isMainLine(root)], [true, false, true])
    // A move that is there already is gone to, not added again.
    assert.equal(play(root, "e4", "c5"), c5)
    assert.equal(root.children[0].children.length, 2)
    assert.equal(movetextWords(root).join(" "), "1. e4 (1. d4 d5) 1... e5 (1... c5 2. Nf3 d6) 2. Nf3 Nc6")
})

test("move text with side lines in side lines reads back to the same tree", () => {
    const cases = [
        "1. e4 e5 2. Nf3 Nc6",
        "1. e4 (1. d4 d5 (1... Nf6 2. c4) 2. c4) 1... e5",
        "1. e4 e5 (1... c5 2. Nf3 (2. Nc3 Nc6) 2... d6 (2... Nc6)) 2. Nf3",
        // Two side lines for one move, one after the other.
        "1. e4 (1. d4) (1. c4 e5) 1... e5",
    ]
    for (const text of cases) {
        const {root} = readMoves(tokens(text), START)
        assert.equal(movetextWords(root).join(" "), text)
    }
})

test("the last position read is the end of the game's own line", () => {
    const {last} = readMoves(tokens("1. e4 e5 (1... c5 2. Nf3 d6 3. d4) 2. Nf3"), START)
    assert.equal(sans(pathTo(last)), "e4 e5 Nf3")
    // From a set-up position with Black to move, numbered as such.
    const fen = "4k3/8/8/8/8/8/4P3/4K3 b - - 0 40"
    const {root} = readMoves(tokens("40... Kd7 (40... Ke7 41. e4) 41. e4"), fen)
    assert.equal(movetextWords(root).join(" "), "40... Kd7 (40... Ke7 41. e4) 41. e4")
})

test("extra words after a move, and a black move after a comment numbered again", () => {
    const {root} = readMoves(tokens("1. e4 e5 2. Nf3"), START)
    const extras = (node) => (node.move.san === "e4" ? ["$1", "{best}"] : [])
    assert.equal(movetextWords(root, extras).join(" "), "1. e4 $1 {best} 1... e5 2. Nf3")
})

test("move text that is not a tree of legal moves is refused, saying where", () => {
    const cases = [
        ["1. e4 (1. e5)", /^Move 1 for White, e5, is not legal here \(in a side line\)\.$/],
        ["1. e4 e5 2. Ke3", /^Move 2 for White, Ke3, is not legal here\.$/],
        ["1. e4 e5 2. Zz9", /^Move 2 for White, Zz9, is not a move\.$/],
        ["1. e4 (1. d4", /never closed/],
        ["1. e4 ) e5", /closed with \) but was never opened, after 1 moves/],
        ["( 1. e4 )", /must follow the move it replaces/],
    ]
    for (const [text, message] of cases) assert.throws(() => readMoves(tokens(text), START), {message}, text)
})

test("a side line raised to the line it left, and one dropped", () => {
    const {root} = readMoves(tokens("1. e4 e5 (1... c5 2. Nf3 (2. Nc3) 2... d6) 2. Nf3"), START)
    const nc3 = root.children[0].children[1].children[1]
    assert.equal(nc3.move.san, "Nc3")
    promote(nc3) // first in 1...c5's line, then that line first
    assert.equal(movetextWords(root).join(" "), "1. e4 e5 (1... c5 2. Nc3 (2. Nf3 d6)) 2. Nf3")
    promote(nc3)
    assert.equal(movetextWords(root).join(" "), "1. e4 c5 (1... e5 2. Nf3) 2. Nc3 (2. Nf3 d6)")
    assert.equal(removeLine(nc3).move.san, "c5")
    assert.equal(movetextWords(root).join(" "), "1. e4 c5 (1... e5 2. Nf3) 2. Nf3 d6")
})
