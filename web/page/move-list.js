// The move list: every move a button that shows the position after it, numbered as in
// PGN, with the review's marks and the game's end after the last move. The game's own moves
// are in rows of number, White's move and Black's; each side line follows the move it is an
// alternative to, on a line of its own, its own side lines in parentheses within it.
import {movetextWords} from "./lines.js"

import {MARK_TEXT} from "./review-judge.js"

// `root` is the game's tree of positions (see lines.js), `shown` the position shown, `end`
// the game's end record or null, `marks[i]` the review's verdict on the game's move i, if any,
// and `evaluations[i]` the review's evaluation after it ("+0.35", "#-2").
// `onPick(node)` is called with the position of a move clicked.
export function renderMoves(list, {root, shown, end, marks = [], evaluations = [], onPick}) {
    // Drawn anew only when the moves change, so that a button keeps the focus and the click
    // that a player aims at it.
    const key = JSON.stringify([movetextWords(root), end, marks, evaluations])
    if (list.dataset.key === key) return showCurrent(list, shown, end)
    list.dataset.key = key
    list.replaceChildren()
    const button = (node, text) => {
        const element = document.createElement("button")
        element.type = "button"
        element.className = "move"
        element.textContent = text
        element.node = node
        element.addEventListener("click", () => onPick(node))
        return element
    }
    const number = (text) => {
        const element = document.createElement("span")
        element.className = "number"
        element.textContent = text
        return element
    }
    // A side line from `node` on, into `box`: its moves, numbered, and within it, in
    // parentheses, the side lines from its positions (those beside `node` are the caller's).
    const writeLine = (node, box) => {
        let numbered = true
        for (let at = node; at; at = at.children[0]) {
            const [, , , , , count] = at.move.before.split(" ")
            if (at.move.color === "w") box.append(number(`${count}.`))
            else if (numbered) box.append(number(`${count}…`))
            box.append(button(at, at.move.san))
            numbered = false
            if (at === node) continue
            for (const other of at.parent.children.slice(1)) {
                const inner = document.createElement("span")
                inner.className = "inner"
                writeLine(other, inner)
                box.append(inner)
                numbered = true
            }
        }
    }
    let row = null
    let ply = 0
    for (let at = root.children[0]; at; at = at.children[0]) {
        ply++
        const move = at.move
        if (move.color === "w" || !row) {
            row = document.createElement("li")
            row.append(number(`${move.before.split(" ")[5]}.`))
            if (move.color === "b") row.append(document.createElement("span"))
            list.append(row)
        }
        const mark = marks[ply - 1]
        const main = button(at, move.san + (mark ? MARK_TEXT[mark] : ""))
        main.dataset.ply = ply
        if (mark) main.classList.add(mark)
        if (evaluations[ply - 1]) {
            const evaluation = document.createElement("span")
            evaluation.className = "eval"
            evaluation.textContent = evaluations[ply - 1]
            main.append(evaluation)
        }
        row.append(main)
        const others = at.parent.children.slice(1)
        if (others.length) {
            for (const other of others) {
                const line = document.createElement("li")
                line.className = "line"
                writeLine(other, line)
                list.append(line)
            }
            // The game goes on in a row of its own, Black's move after an empty cell.
            row = null
            if (move.color === "w" && at.children.length) {
                row = document.createElement("li")
                row.append(number(`${move.before.split(" ")[5]}…`), document.createElement("span"))
                list.append(row)
            }
        }
    }
    if (end) {
        const item = document.createElement("li")
        item.className = "result"
        item.textContent = [end.result !== "*" ? end.result : "", end.text].filter(Boolean).join(" · ")
        list.append(item)
    }
    showCurrent(list, shown, end)
}

// Marks the shown move; the list scrolls by itself (not the page) to keep it in view (the
// list is the buttons' offset parent).
function showCurrent(list, shown, end) {
    for (const button of list.querySelectorAll(".move")) {
        const current = button.node === shown
        button.classList.toggle("current", current)
        if (current) button.setAttribute("aria-current", "step")
        else button.removeAttribute("aria-current")
    }
    const current = list.querySelector(".current")
    if (current) {
        list.scrollTop = current.offsetTop - list.clientHeight / 2
        list.scrollLeft = current.offsetLeft - list.clientWidth / 2
    } else if (shown.parent || end) {
        list.scrollTop = list.scrollHeight
        list.scrollLeft = list.scrollWidth
    } else {
        list.scrollTop = 0
        list.scrollLeft = 0
    }
}
