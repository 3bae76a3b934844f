// The move list: every move a button that shows the position after it, numbered as in
// PGN, with the review's marks and the result at the end.
const MARK_TEXT = {inaccuracy: "?!", mistake: "?", blunder: "??"}

// `moves` are chess.js's verbose moves from the game's start; `ply` the position shown
// (0 = the start); `marks[i]` the review's verdict on move i, if any.
export function renderMoves(list, {moves, ply, result, termination, marks = [], onPick}) {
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
        if (i + 1 === ply) {
            button.classList.add("current")
            button.setAttribute("aria-current", "step")
        }
        button.addEventListener("click", () => onPick(i + 1))
        row.append(button)
    })
    if (result !== "*" || termination) {
        const end = document.createElement("li")
        end.className = "result"
        end.textContent = [result !== "*" ? result : "", termination ?? ""].filter(Boolean).join(" · ")
        list.append(end)
    }
    // The list scrolls by itself (not the page) to keep the shown move in view; it is the
    // buttons' offset parent.
    const current = list.querySelector(".current")
    if (current) {
        list.scrollTop = current.offsetTop - list.clientHeight / 2
        list.scrollLeft = current.offsetLeft - list.clientWidth / 2
    } else if (ply > 0 || result !== "*") {
        list.scrollTop = list.scrollHeight
        list.scrollLeft = list.scrollWidth
    } else {
        list.scrollTop = 0
        list.scrollLeft = 0
    }
}
