// The move list: every move a button that shows the position after it, numbered as in
// PGN, with the review's marks and the game's end after the last move.
const MARK_TEXT = {inaccuracy: "?!", mistake: "?", blunder: "??"}

// `moves` are chess.js's verbose moves from the game's start; `ply` the position shown
// (0 = the start); `end` the game's end record or null; `marks[i]` the review's verdict on
// move i, if any.
export function renderMoves(list, {moves, ply, end, marks = [], onPick}) {
    // Drawn anew only when the moves change, so that a button keeps the focus and the click
    // that a player aims at it.
    const key = JSON.stringify([moves.map((m) => m.lan), end, marks])
    if (list.dataset.key === key) return showCurrent(list, ply, end)
    list.dataset.key = key
    list.replaceChildren()
    const startNumber = moves.length ? Number(moves[0].before.split(" ")[5]) : 1
    const blackFirst = moves.length > 0 && moves[0].color === "b"
    let row = null
    moves.forEach((move, i) => {
        if (move.color === "w" || i === 0) {
            row = document.createElement("li")
            const number = document.createElement("span")
            number.className = "number"
            const count = startNumber + Math.floor((i + (blackFirst ? 1 : 0)) / 2)
            number.textContent = `${count}.`
            row.append(number)
            if (move.color === "b") row.append(document.createElement("span"))
            list.append(row)
        }
        const button = document.createElement("button")
        button.type = "button"
        button.className = "move"
        button.dataset.ply = i + 1
        button.textContent = move.san + (marks[i] ? MARK_TEXT[marks[i]] : "")
        if (marks[i]) button.classList.add(marks[i])
        button.addEventListener("click", () => onPick(i + 1))
        row.append(button)
    })
    if (end) {
        const item = document.createElement("li")
        item.className = "result"
        item.textContent = [end.result !== "*" ? end.result : "", end.text].filter(Boolean).join(" · ")
        list.append(item)
    }
    showCurrent(list, ply, end)
}

// Marks the shown move; the list scrolls by itself (not the page) to keep it in view (the
// list is the buttons' offset parent).
function showCurrent(list, ply, end) {
    for (const button of list.querySelectorAll(".move")) {
        const shown = Number(button.dataset.ply) === ply
        button.classList.toggle("current", shown)
        if (shown) button.setAttribute("aria-current", "step")
        else button.removeAttribute("aria-current")
    }
    const current = list.querySelector(".current")
    if (current) {
        list.scrollTop = current.offsetTop - list.clientHeight / 2
        list.scrollLeft = current.offsetLeft - list.clientWidth / 2
    } else if (ply > 0 || end) {
        list.scrollTop = list.scrollHeight
        list.scrollLeft = list.scrollWidth
    } else {
        list.scrollTop = 0
        list.scrollLeft = 0
    }
}
