// The page: a game against KOVRA on a board, with clocks, the engine's thoughts and the
// move list. chess.js keeps the page's own record of the game (legality, notation, the
// end of the game); the engine only ever hears "position" and "go" and answers "bestmove".
import {Chess} from "./vendor/chess.js/chess.js"
import {Chessboard, COLOR, FEN, INPUT_EVENT_TYPE} from "./vendor/cm-chessboard/src/Chessboard.js"
import {Markers, MARKER_TYPE} from "./vendor/cm-chessboard/src/extensions/markers/Markers.js"
import {
    PromotionDialog,
    PROMOTION_DIALOG_RESULT_TYPE,
} from "./vendor/cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js"
import {Engine, moveToUci, parseInfo, uciToMove} from "./uci.js"

const $ = (id) => document.getElementById(id)
const SIDE_NAME = {w: "White", b: "Black"}
const other = (side) => (side === "w" ? "b" : "w")

const engine = new Engine()
const board = new Chessboard($("board"), {
    position: FEN.start,
    assetsUrl: "vendor/cm-chessboard/assets/",
    style: {animationDuration: 150},
    extensions: [{class: Markers}, {class: PromotionDialog}],
})

const state = {
    game: new Chess(),
    human: "w",
    clock: {w: 0, b: 0, increment: 0},
    running: null, // the side whose clock runs
    tickFrom: 0,
    over: null, // how the game ended
    searches: [], // one entry per "go" still to be answered, oldest first
    moving: 0, // position changes the board is still animating
    faults: [], // what the engine did against the protocol; none is expected
    ready: false,
}
// The browser tests read the game and the engine's transcript from here.
window.kovraPage = {state, engine, board}

// A link may ask for another clock, e.g. ?clock=10+0.1 (seconds + increment; a query
// string reads the '+' as a blank).
const asked = new URLSearchParams(location.search).get("clock")?.replace(" ", "+")
if (asked && /^\d+(\.\d+)?\+\d+(\.\d+)?$/.test(asked)) {
    const known = [...$("clock").options].some((option) => option.value === asked)
    if (!known) $("clock").add(new Option(`${asked.replace("+", " s + ")} s`, asked))
    $("clock").value = asked
}

function fault(text) {
    state.faults.push(text)
    console.error("protocol fault:", text)
    showStatus(`Engine fault: ${text}`, true)
}

function showStatus(text, over = false) {
    $("status").textContent = text
    $("status").classList.toggle("over", over)
}

// The engine's threads share memory, which the browser allows only in a cross-origin
// isolated page: say so instead of waiting for an engine that cannot start.
if (!window.crossOriginIsolated) {
    showStatus("The engine cannot start: the server must send the headers " +
        "Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: require-corp.", true)
}

// --- the engine ---------------------------------------------------------------------------

engine.onLine((line) => {
    if (line === null) fault("the engine exited")
    else if (line.startsWith("id name ")) $("engine-name").textContent = `${line.slice(8)} · WebAssembly`
    else if (line.startsWith("info ")) showInfo(line)
    else if (line.startsWith("bestmove ")) takeBestMove(line.split(" ")[1])
})

function positionCommand() {
    const moves = state.game.history({verbose: true}).map(moveToUci)
    return moves.length ? `position startpos moves ${moves.join(" ")}` : "position startpos"
}

function startSearch(kind) {
    const search = {kind, fen: state.game.fen(), cancelled: false}
    state.searches.push(search)
    clearInfo()
    engine.send(positionCommand())
    if (kind === "hint") {
        engine.send("go infinite")
    } else {
        chargeClock()
        const {w, b, increment} = state.clock
        const ms = (t) => Math.max(0, Math.round(t))
        engine.send(`go wtime ${ms(w)} btime ${ms(b)} winc ${ms(increment)} binc ${ms(increment)}`)
    }
    render()
}

// Every running search is told to stop and its answer will be dropped.
function cancelSearches() {
    const live = state.searches.filter((s) => !s.cancelled)
    for (const search of live) search.cancelled = true
    if (live.length) engine.send("stop")
}

const liveSearch = () => state.searches.find((s) => !s.cancelled)

function takeBestMove(text) {
    const search = state.searches.shift()
    if (!search) return fault(`"bestmove ${text}" answers no "go"`)
    const check = new Chess(search.fen)
    let move = null
    try {
        move = check.move(uciToMove(text))
    } catch {
        move = null
    }
    if (!move) return fault(`"bestmove ${text}" is not a legal move in ${search.fen}`)
    if (search.cancelled) return
    if (search.kind === "hint") {
        showStatus(`KOVRA suggests ${move.san}`)
        board.removeMarkers(MARKER_TYPE.circlePrimary)
        board.addMarker(MARKER_TYPE.circlePrimary, move.from)
        board.addMarker(MARKER_TYPE.circlePrimary, move.to)
        render()
        return
    }
    play(move.san)
}

function clearInfo() {
    for (const id of ["info-depth", "info-score", "info-move"]) $(id).textContent = "–"
}

function showInfo(line) {
    const search = liveSearch()
    const info = parseInfo(line)
    if (!search || !info) return
    const position = new Chess(search.fen)
    // Scores come from the side to move; the page shows them from White's side.
    const sign = position.turn() === "w" ? 1 : -1
    let score
    if ("mate" in info.score) score = `#${sign * info.score.mate}`
    else score = ((sign * info.score.cp) / 100).toFixed(2).replace(/^(?=\d)/, "+")
    let san = info.pv[0] ?? "–"
    try {
        san = position.move(uciToMove(info.pv[0])).san
    } catch {
        // shown as the engine wrote it
    }
    $("info-depth").textContent = info.depth ?? "–"
    $("info-score").textContent = score
    $("info-move").textContent = san
}

// --- the game -----------------------------------------------------------------------------

function play(san) {
    board.removeMarkers()
    const mover = state.game.turn()
    const move = state.game.move(san)
    chargeClock()
    state.clock[mover] += state.clock.increment
    board.addMarker(MARKER_TYPE.square, move.from)
    board.addMarker(MARKER_TYPE.square, move.to)
    showPosition()
    continueGame()
}

// Moves the pieces to the game's position; `state.moving` counts the moves still shown.
function showPosition() {
    state.moving++
    board.setPosition(state.game.fen(), true).finally(() => state.moving--)
}

function gameEnd(game) {
    if (game.isCheckmate()) return `Checkmate: ${SIDE_NAME[other(game.turn())]} wins`
    if (game.isStalemate()) return "Stalemate: draw"
    if (game.isThreefoldRepetition()) return "Draw by repetition"
    if (game.isDrawByFiftyMoves()) return "Draw by the fifty-move rule"
    if (game.isInsufficientMaterial()) return "Draw: insufficient material"
    return null
}

// After a move, a take-back or at the start: ends the game or hands the move to whoever has it.
function continueGame() {
    const end = gameEnd(state.game)
    if (end) return finish(end)
    state.running = state.game.turn()
    state.tickFrom = performance.now()
    if (state.game.turn() === state.human) {
        showStatus("Your move")
        render()
    } else {
        showStatus("KOVRA is thinking…")
        startSearch("move")
    }
}

function finish(text) {
    chargeClock()
    state.over = text
    state.running = null
    cancelSearches()
    showStatus(text, true)
    render()
}

function chargeClock() {
    const now = performance.now()
    if (state.running) state.clock[state.running] -= now - state.tickFrom
    state.tickFrom = now
}

function tick() {
    if (!state.running) return
    chargeClock()
    if (state.clock[state.running] <= 0) {
        state.clock[state.running] = 0
        const loser = state.running
        finish(`${SIDE_NAME[loser]} lost on time: ${SIDE_NAME[other(loser)]} wins`)
    }
    renderClocks()
}

function newGame() {
    cancelSearches()
    engine.send("ucinewgame")
    const colour = $("colour").value
    state.human = colour === "random" ? (Math.random() < 0.5 ? "w" : "b") : colour
    const [seconds, increment] = $("clock").value.split("+").map(Number)
    state.clock = {w: seconds * 1000, b: seconds * 1000, increment: increment * 1000}
    state.game.reset()
    state.over = null
    state.running = null
    board.removeMarkers()
    board.setPosition(FEN.start, false)
    // The board turns in its animation queue and reports its new side only when done: the
    // clocks' names follow then (a clock that is not running is not redrawn by the tick).
    const turned = board.setOrientation(state.human === "w" ? COLOR.white : COLOR.black)
    Promise.resolve(turned).then(renderClocks)
    $("moves").replaceChildren()
    clearInfo()
    continueGame()
}

function takeBack() {
    cancelSearches()
    board.removeMarkers()
    // Back to the last position where it was the player's move, before their last move.
    if (state.game.turn() !== state.human) state.game.undo()
    else if (state.game.history().length >= 2) {
        state.game.undo()
        state.game.undo()
    }
    chargeClock()
    state.over = null
    showPosition()
    continueGame()
}

function hint() {
    const search = liveSearch()
    if (search?.kind === "hint") {
        engine.send("stop")
        return
    }
    if (state.over || search || state.game.turn() !== state.human) return
    showStatus("KOVRA is looking for your best move…")
    startSearch("hint")
}

// --- the board ----------------------------------------------------------------------------

board.enableMoveInput((event) => {
    const mayMove = !state.over && state.ready && state.game.turn() === state.human
    switch (event.type) {
        case INPUT_EVENT_TYPE.moveInputStarted: {
            const moves = mayMove ? state.game.moves({square: event.squareFrom, verbose: true}) : []
            for (const move of moves) board.addMarker(MARKER_TYPE.dot, move.to)
            return moves.length > 0
        }
        case INPUT_EVENT_TYPE.validateMoveInput: {
            board.removeMarkers(MARKER_TYPE.dot)
            const moves = state.game
                .moves({square: event.squareFrom, verbose: true})
                .filter((m) => m.to === event.squareTo)
            if (!mayMove || moves.length === 0) return false
            cancelSearches() // a hint still running is no longer wanted
            if (moves.some((m) => m.promotion)) {
                board.showPromotionDialog(event.squareTo, state.human, (result) => {
                    if (result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) {
                        play(moves.find((m) => m.promotion === result.piece[1]).san)
                    } else {
                        showPosition()
                    }
                })
            } else {
                // After the board has finished its own move: castling and en passant
                // move a second piece, which setPosition then shows.
                setTimeout(() => play(moves[0].san))
            }
            return true
        }
        case INPUT_EVENT_TYPE.moveInputCanceled:
            board.removeMarkers(MARKER_TYPE.dot)
    }
})

// --- what the page shows ------------------------------------------------------------------

function formatClock(ms) {
    const tenths = Math.max(0, Math.ceil(ms / 100))
    const minutes = Math.floor(tenths / 600)
    const seconds = Math.floor(tenths / 10) % 60
    const tail = tenths < 200 ? `.${tenths % 10}` : ""
    return `${minutes}:${String(seconds).padStart(2, "0")}${tail}`
}

function renderClocks() {
    const bottom = board.getOrientation() === COLOR.white ? "w" : "b"
    for (const [id, side] of [["clock-bottom", bottom], ["clock-top", other(bottom)]]) {
        const element = $(id)
        element.querySelector(".who").textContent =
            `${SIDE_NAME[side]} · ${side === state.human ? "you" : "KOVRA"}`
        element.querySelector(".time").textContent = formatClock(state.clock[side])
        element.classList.toggle("running", state.running === side)
        element.classList.toggle("flagged", state.clock[side] <= 0)
    }
}

function renderMoves() {
    const sans = state.game.history()
    const list = $("moves")
    list.replaceChildren()
    for (let i = 0; i < sans.length; i += 2) {
        const item = document.createElement("li")
        for (const san of sans.slice(i, i + 2)) {
            const span = document.createElement("span")
            span.textContent = san
            item.append(span)
        }
        list.append(item)
    }
    list.scrollTop = list.scrollHeight
}

function render() {
    renderClocks()
    renderMoves()
    const search = liveSearch()
    const humanToMove = !state.over && state.game.turn() === state.human
    $("analyse").textContent = search?.kind === "hint" ? "Stop" : "Hint"
    $("analyse").disabled = !state.ready || !(humanToMove || search?.kind === "hint")
    $("takeback").disabled = !state.ready || state.game.history().length === 0
}

$("new-game").addEventListener("submit", (event) => {
    event.preventDefault()
    if (state.ready) newGame()
})
$("takeback").addEventListener("click", takeBack)
$("analyse").addEventListener("click", hint)
$("flip").addEventListener("click", () => {
    const turned = board.setOrientation(board.getOrientation() === COLOR.white ? COLOR.black : COLOR.white)
    Promise.resolve(turned).then(render)
})
setInterval(tick, 100)

engine.send("uci")
await engine.waitFor((line) => line === "uciok")
engine.send("isready")
await engine.waitFor((line) => line === "readyok")
state.ready = true
newGame()
