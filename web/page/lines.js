// The lines of a game: every position is a node {parent, move, children}, `move` being
// chess.js's verbose move that led to it (null at the start). The first child continues the
// line; the others are side lines (variations) that start from the same position. This
// module walks such trees and writes and reads them as PGN move text, side lines in
// parentheses.
import {Chess} from "chess.js"

export const newNode = (parent, move) => ({parent, move, children: []})

// The node after `move` from `at`: the child that has that move already, or a new one, which
// continues the line if `at` had none and is a side line otherwise.
export function addMove(at, move) {
    const known = at.children.find((child) => child.move.lan === move.lan)
    if (known) return known
    const next = newNode(at, move)
    at.children.push(next)
    return next
}

// The nodes from the start to `node`.
export function pathTo(node) {
    const path = []
    for (let at = node; at; at = at.parent) path.push(at)
    return path.reverse()
}

// The line `node` is on: the path to it, then on through each position's first child.
export function lineThrough(node) {
    const line = pathTo(node)
    while (line.at(-1).children.length) line.push(line.at(-1).children[0])
    return line
}

// Whether `node` is on the game's own line, not in a side line.
export function isMainLine(node) {
    for (let at = node; at.parent; at = at.parent) if (at.parent.children[0] !== at) return false
    return true
}

// The side line that `node` is in goes up one level: the nearest move on the way to it that
// is a side line becomes the line, and the line it was an alternative to a side line of it.
export function promote(node) {
    let at = node
    while (at.parent && at.parent.children[0] === at) at = at.parent
    if (!at.parent) return
    const siblings = at.parent.children
    siblings.splice(siblings.indexOf(at), 1)
    siblings.unshift(at)
}

// Drops `node` and the moves after it; returns its parent.
export function removeLine(node) {
    const siblings = node.parent.children
    siblings.splice(siblings.indexOf(node), 1)
    return node.parent
}

// The move text of the tree below `root` as PGN words: moves (with their numbers) and the
// side lines in parentheses, each after the move it is an alternative to
// ("1. e4 (1. d4 d5) 1... e5").
// `extras(node)` may give more words to write after a node's move (NAGs, comments).
export function movetextWords(root, extras = () => []) {
    const words = []
    const write = (node, numbered) => {
        // A move's number goes with it, so that a line of text never ends between them.
        const [, , , , , number] = node.move.before.split(" ")
        if (node.move.color === "w") words.push(`${number}. ${node.move.san}`)
        else if (numbered) words.push(`${number}... ${node.move.san}`)
        else words.push(node.move.san)
        const more = extras(node)
        words.push(...more)
        // A black move after a comment gets its number again, as after a side line.
        return more.some((word) => word.startsWith("{"))
    }
    const walk = (at, numbered) => {
        while (at.children.length) {
            const [next, ...others] = at.children
            numbered = write(next, numbered)
            for (const other of others) {
                words.push("(")
                walk(other, write(other, true))
                words.push(")")
                numbered = true
            }
            at = next
        }
    }
    walk(root, true)
    // The parentheses hold on to the words they enclose.
    const joined = []
    for (const word of words) {
        if (word === ")") joined.push(joined.pop() + ")")
        else if (joined.at(-1) === "(") joined.push(joined.pop() + word)
        else joined.push(word)
    }
    return joined
}

// "Move 14 for Black" of the move about to be made in `position`.
export function moveName(position) {
    return `Move ${position.moveNumber()} for ${position.turn() === "w" ? "White" : "Black"}`
}

const SAN_SHAPE = /^([KQRBN]?[a-h]?[1-8]?x?[a-h][1-8](=?[QRBN])?|O-O(-O)?|0-0(-0)?)[+#]?$/

// The tree of a game's move text from its tokens ({type: "move" | "open" | "close" | ...,
// text}; the others are passed over) and its start position (FEN). Returns {root, last}:
// `last` is the game's last position. Throws an Error saying, in plain words, what is wrong
// and where.
export function readMoves(tokens, startFen) {
    const root = newNode(null, null)
    let at = root // the position the next move is made from
    const opened = [] // for each open side line, the position to come back to
    const fenOf = (node) => node.move?.after ?? startFen
    for (const token of tokens) {
        if (token.type === "open") {
            // A side line is an alternative to the move before it.
            if (!at.parent) throw new Error("A side line in ( ) must follow the move it replaces.")
            opened.push(at)
            at = at.parent
        } else if (token.type === "close") {
            if (!opened.length) throw new Error(`A side line is closed with ) but was never opened, after ${pathTo(at).length - 1} moves.`)
            at = opened.pop()
        } else if (token.type === "move") {
            const position = new Chess(fenOf(at))
            const name = moveName(position)
            let move = null
            try {
                move = position.move(token.text)
            } catch {
                move = null
            }
            if (!move) {
                const kind = SAN_SHAPE.test(token.text) ? "is not legal here" : "is not a move"
                throw new Error(`${name}, ${token.text}, ${kind}${opened.length ? " (in a side line)" : ""}.`)
            }
            at = addMove(at, move)
        }
    }
    if (opened.length) throw new Error("A side line is opened with ( but never closed with ).")
    let last = root
    while (last.children.length) last = last.children[0]
    return {root, last}
}
