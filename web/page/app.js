// The page: a game against KOVRA with clocks, an analysis board, a review of a game, PGN
// and FEN in and out. chess.js keeps the page's record of the game (legality, notation,
// the end of the game); the engine only hears "position" and "go" and answers.
import {Chess} from "./vendor/chess.js/chess.js"
import {INPUT_EVENT_TYPE} from "./vendor/cm-chessboard/src/Chessboard.js"
import {PROMOTION_DIALOG_RESULT_TYPE} from "./vendor/cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js"
import {ARROW, BoardView, COLOR} from "./board-view.js"
import {Clock, formatClock, other} from "./clock.js"
import {renderMoves} from "./move-list.js"
import {fromText, pgnDate, START_FEN, toPgn} from "./pgn.js"
import {drawGraph, Review} from "./review.js"
import {formatScore, Searches} from "./searches.js"
import {sound} from "./sound.js"
import * as storage from "./storage.js"
import {Engine} from "./uci.js"

const $ = (id) => document.getElementById(id)
const SIDE_NAME = {w: "White", b: "Black"}
const REVIEW_MS = Number(new URLSearchParams(location.search).get("review")) || 300

const engine = new Engine()
const view = new BoardView($("board"))
const state = {
    mode: "play", // "play": against KOVRA; "analysis": both sides' moves by hand
    startFen: START_FEN,
    game: new Chess(), // the game from its start to its last move
    ply: 0, // the position shown: the number of moves made to reach it
    human: "w",
    clock: new Clock(),
    playing: false, // a game against KOVRA runs (also before its first move)
    over: null, // how the game ended, in words
    result: "*",
    byRules: false, // the game ended on the board (mate, draw), so a take-back may resume it
    premove: null,
    review: null, // {values, marks} of the last review of this game
    faults: [], // what the engine did against the protocol; none is expected
    ready: false,
}
const searches = new Searches(engine, fault)
const review = new Review(searches)
// The browser tests read the game and the engine's transcript from here.
window.kovraPage = {state, engine, view, board: view.board, searches, sound, pgn: () => currentPgn()}

const settings = storage.settings()
sound.muted = settings.muted
$("level").value = settings.level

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

engine.onLine((line) => {
    if (line === null) fault("the engine exited")
    else if (line.startsWith("id name ")) $("engine-name").textContent = `${line.slice(8)} · WebAssembly`
})

// --- the record ---------------------------------------------------------------------------

const moves = () => state.game.history({verbose: true})
const atEnd = () => state.ply === state.game.history().length

function positionAt(ply) {
    const position = new Chess(state.startFen)
    for (const move of moves().slice(0, ply)) position.move(move.san)
    return position
}

function kingInCheck(position) {
    if (!position.inCheck()) return null
    const turn = position.turn()
    for (const row of position.board()) {
        for (const piece of row) if (piece?.type === "k" && piece.color === turn) return piece.square
    }
    return null
}

// Shows the position after `ply` moves, with its last move and check marked.
// The engine's thoughts shown are about the position searched: they go with any change but
// KOVRA's own move, which they explain.
function showPly(ply, animate = true, keepInfo = false) {
    state.ply = Math.max(0, Math.min(ply, state.game.history().length))
    const position = positionAt(state.ply)
    view.show(position.fen(), moves()[state.ply - 1] ?? null, {animate, check: kingInCheck(position)})
    if (state.premove && state.playing) view.premove(state.premove)
    if (!keepInfo) clearInfo()
    if (state.mode === "analysis") analyse()
    render()
}

// Drops the moves after the shown position.
function truncate() {
    while (state.game.history().length > state.ply) state.game.undo()
    state.review = null
}

function gameEnd(game) {
    if (game.isCheckmate()) {
        const winner = other(game.turn())
        return [`Checkmate: ${SIDE_NAME[winner]} wins`, winner === "w" ? "1-0" : "0-1"]
    }
    if (game.isStalemate()) return ["Stalemate: draw", "1/2-1/2"]
    if (game.isThreefoldRepetition()) return ["Draw by repetition", "1/2-1/2"]
    if (game.isDrawByFiftyMoves()) return ["Draw by the fifty-move rule", "1/2-1/2"]
    if (game.isInsufficientMaterial()) return ["Draw: insufficient material", "1/2-1/2"]
    return null
}

// --- the game against KOVRA ---------------------------------------------------------------

function newGame({startFen = START_FEN, human} = {}) {
    stopEverything()
    engine.send("ucinewgame")
    const colour = $("colour").value
    state.human = human ?? (colour === "random" ? (Math.random() < 0.5 ? "w" : "b") : colour)
    const [seconds, increment] = $("clock").value.split("+").map(Number)
    state.clock.reset(seconds, increment)
    state.startFen = startFen
    state.game = new Chess(startFen)
    state.mode = "play"
    state.playing = true
    state.over = null
    state.result = "*"
    state.byRules = false
    state.review = null
    state.headers = {Date: pgnDate(), TimeControl: state.clock.control}
    $("resume").hidden = true
    turnBoard(state.human)
    showPly(0, false)
    continueGame()
}

function turnBoard(side) {
    // The board turns in its animation queue and reports its new side only when done: the
    // clocks' names follow then (a clock that is not running is not redrawn by the tick).
    view.turn(side === "w" ? COLOR.white : COLOR.black).then(render)
}

// After a move, a take-back or at the start: ends the game or hands the move to whoever has it.
function continueGame() {
    const end = gameEnd(state.game)
    if (end) return finish(...end, true)
    // The clock starts with the first move.
    if (state.game.history().length > 0) state.clock.start(state.game.turn())
    save()
    if (state.game.turn() === state.human) {
        showStatus("Your move")
        render()
        if (state.premove) playPremove()
    } else {
        showStatus("KOVRA is thinking…")
        kovraMoves()
    }
}

function kovraMoves() {
    const level = $("level").value
    const {left, increment} = state.clock
    const ms = (t) => Math.max(0, Math.round(t))
    state.clock.charge()
    const go = level === "clock"
        ? `wtime ${ms(left.w)} btime ${ms(left.b)} winc ${increment} binc ${increment}`
        : `movetime ${level}`
    searches.start({
        kind: "move",
        startFen: state.startFen,
        moves: moves().map((m) => m.lan),
        go,
        onInfo: showInfo,
        onBest: (move) => {
            play(move.san, true)
            $("announce").textContent = `KOVRA plays ${move.san}`
        },
    })
    render()
}

// Makes `san` in the game; the clock of the side that moved stops.
function play(san, byKovra = false) {
    const mover = state.game.turn()
    const first = state.game.history().length === 0
    const move = state.game.move(san)
    if (first) state.clock.start(other(mover))
    else state.clock.press(mover)
    sound.move(move)
    showPly(state.game.history().length, true, byKovra)
    continueGame()
}

function playPremove() {
    const {from, to} = state.premove
    state.premove = null
    view.premove(null)
    const legal = state.game.moves({square: from, verbose: true}).filter((m) => m.to === to)
    if (legal.length === 0) return render()
    const move = legal.find((m) => !m.promotion || m.promotion === "q")
    setTimeout(() => play(move.san))
}

function finish(text, result, byRules = false) {
    state.clock.stop()
    state.playing = false
    state.over = text
    state.result = result
    state.byRules = byRules
    state.premove = null
    searches.cancelAll()
    storage.forgetGame()
    showStatus(text, true)
    render()
}

// Whether `side` has the material to mate at all: more than a king, or a king and one
// bishop or knight.
function canMate(side) {
    const pieces = state.game.board().flat().filter((p) => p && p.color === side && p.type !== "k")
    return !(pieces.length === 0 || (pieces.length === 1 && "bn".includes(pieces[0].type)))
}

function tick() {
    if (!state.playing) return
    const loser = state.clock.flagged()
    if (loser) {
        const winner = other(loser)
        if (canMate(winner)) finish(`${SIDE_NAME[loser]} lost on time: ${SIDE_NAME[winner]} wins`, winner === "w" ? "1-0" : "0-1")
        else finish(`${SIDE_NAME[loser]} ran out of time, but ${SIDE_NAME[winner]} cannot mate: draw`, "1/2-1/2")
    }
    renderClocks()
}

function abort() {
    if (!state.playing || state.game.history().length >= 2) return
    finish("Game aborted", "*")
}

function resign() {
    if (!state.playing) return
    const winner = other(state.human)
    finish(`${SIDE_NAME[state.human]} resigns: ${SIDE_NAME[winner]} wins`, winner === "w" ? "1-0" : "0-1")
}

// The plies that take back the player's last move (and KOVRA's answer to it), or 0.
function takeBackPlies() {
    const history = moves()
    if (state.mode !== "play" || !(state.playing || state.byRules)) return 0
    const last = history.findLastIndex((m) => m.color === state.human)
    return last < 0 ? 0 : history.length - last
}

function takeBack() {
    const plies = takeBackPlies()
    if (!plies) return
    searches.cancelAll()
    for (let i = 0; i < plies; i++) state.game.undo()
    if (state.game.history().length === 0) state.clock.stop()
    state.playing = true
    state.over = null
    state.result = "*"
    state.byRules = false
    state.premove = null
    state.review = null
    showPly(state.game.history().length)
    continueGame()
}

function hint() {
    const search = searches.live()
    if (search?.kind === "hint") return searches.stop()
    if (!state.playing || search || state.game.turn() !== state.human || !atEnd()) return
    showStatus("KOVRA is looking for your best move…")
    searches.start({
        kind: "hint",
        startFen: state.startFen,
        moves: moves().map((m) => m.lan),
        go: "infinite",
        onInfo: (info) => {
            showInfo(info)
            if (info.move) view.arrow(ARROW.hint, info.move)
        },
        onBest: (move) => {
            showStatus(`KOVRA suggests ${move.san}`)
            view.arrow(ARROW.hint, move)
            render()
        },
    })
    render()
}

// Every search and the review stop; the clocks too.
function stopEverything() {
    review.stop()
    searches.cancelAll()
    state.clock.stop()
    state.premove = null
}

function save() {
    if (!state.playing || state.mode !== "play") return
    storage.saveGame({
        startFen: state.startFen,
        moves: moves().map((m) => m.lan),
        human: state.human,
        clock: state.clock.toJSON(),
        headers: state.headers,
    })
}

// --- analysis and review ------------------------------------------------------------------

function setMode(mode) {
    if (state.playing && mode === "analysis") return
    stopEverything()
    state.mode = mode
    clearInfo()
    view.arrow(ARROW.best, null)
    if (mode === "analysis") analyse()
    else showEval(null)
    render()
}

// An infinite search of the shown position; restarted on every change.
function analyse() {
    if (review.running) return // the review's searches go on; the analysis follows them
    searches.cancelAll()
    const position = positionAt(state.ply)
    if (position.isGameOver()) {
        const end = gameEnd(position)
        showEval(position.isCheckmate() ? {mate: 0, turn: position.turn()} : {cp: 0})
        return showStatus(end ? end[0] : "Game over")
    }
    showStatus("Analysis: KOVRA searches the shown position")
    searches.start({
        kind: "analysis",
        startFen: state.startFen,
        moves: moves().slice(0, state.ply).map((m) => m.lan),
        go: "infinite",
        onInfo: (info) => {
            showInfo(info)
            showEval(info.score)
            view.arrow(ARROW.best, info.move)
        },
    })
}

function startReview() {
    if (review.running) {
        review.stop()
        $("review-progress").textContent = "Review stopped."
        if (state.mode === "analysis") analyse()
        return render()
    }
    if (state.playing || moves().length === 0) return
    searches.cancelAll()
    state.review = null
    const total = moves().length + 1
    $("review-progress").textContent = `Reviewing: 0 of ${total} positions`
    review.run({
        startFen: state.startFen,
        moves: moves(),
        movetime: REVIEW_MS,
        onProgress: (done) => {
            $("review-progress").textContent = `Reviewing: ${done} of ${total} positions`
        },
        onDone: (values, marks) => {
            state.review = {values, marks}
            const count = (kind, plural) => {
                const n = marks.filter((m) => m === kind).length
                return `${n} ${n === 1 ? kind : plural}`
            }
            $("review-progress").textContent = `Reviewed: ${count("inaccuracy", "inaccuracies")}, ` +
                `${count("mistake", "mistakes")}, ${count("blunder", "blunders")}.`
            if (state.mode === "analysis") analyse()
            render()
        },
    })
    render()
}

// --- PGN and FEN --------------------------------------------------------------------------

function termination() {
    if (!state.over) return null
    if (state.over === "Game aborted") return "abandoned"
    if (/lost on time|ran out of time/.test(state.over)) return "time forfeit"
    return "normal"
}

function currentPgn() {
    const you = "You"
    const kovra = `KOVRA (${$("level").selectedOptions[0].textContent})`
    const headers = {
        Event: "Casual game against KOVRA",
        Site: location.host || "?",
        Date: state.headers?.Date ?? pgnDate(),
        White: state.human === "w" ? you : kovra,
        Black: state.human === "b" ? you : kovra,
        ...(state.headers?.TimeControl ? {TimeControl: state.headers.TimeControl} : {}),
        ...(state.mode === "analysis" ? state.headers : {}),
    }
    const ending = termination()
    if (ending) headers.Termination = ending
    return toPgn({startFen: state.startFen, moves: state.game.history(), headers, result: state.result,
        termination: state.over})
}

async function copyPgn() {
    const text = currentPgn()
    try {
        await navigator.clipboard.writeText(text)
        showStatus("The game's PGN is copied.")
    } catch {
        $("import-text").value = text
        showStatus("The PGN is in the box below: copy it from there.")
    }
}

function downloadPgn() {
    const link = document.createElement("a")
    link.href = URL.createObjectURL(new Blob([currentPgn()], {type: "application/x-chess-pgn"}))
    link.download = `kovra-${new Date().toISOString().slice(0, 10)}.pgn`
    link.click()
    setTimeout(() => URL.revokeObjectURL(link.href), 1000)
}

// Loads a PGN game or a FEN position for analysis; on bad text the game stays as it was.
function importText(text) {
    let loaded
    try {
        loaded = fromText(text)
    } catch (error) {
        $("import-error").textContent = error.message
        return false
    }
    $("import-error").textContent = ""
    stopEverything()
    storage.forgetGame()
    state.startFen = loaded.startFen
    state.game = new Chess(loaded.startFen)
    for (const san of loaded.moves) state.game.move(san)
    state.playing = false
    state.result = loaded.result
    state.over = loaded.termination ?? (loaded.result !== "*" ? loaded.headers.Termination ?? null : null)
    state.byRules = false
    state.headers = loaded.headers
    state.review = null
    state.mode = "analysis"
    showPly(state.game.history().length, false)
    if (loaded.games > 1) showStatus(`The first of the file's ${loaded.games} games is loaded.`)
    return true
}

// --- the board ----------------------------------------------------------------------------

// What a move on the board does now: "move", "premove" or nothing.
function inputKind() {
    if (!state.ready) return null
    if (state.mode === "analysis") return review.running ? null : "move"
    if (!state.playing) return null
    const turn = positionAt(state.ply).turn()
    if (turn === state.human) return "move"
    return atEnd() ? "premove" : null
}

function onMoveInput(event) {
    const kind = inputKind()
    switch (event.type) {
        case INPUT_EVENT_TYPE.moveInputStarted: {
            if (kind === "premove") {
                state.premove = null
                view.premove(null)
                return event.piece?.[0] === state.human
            }
            const legal = kind ? positionAt(state.ply).moves({square: event.squareFrom, verbose: true}) : []
            view.dots(legal.map((m) => m.to))
            return legal.length > 0
        }
        case INPUT_EVENT_TYPE.validateMoveInput: {
            view.dots([])
            if (kind === "premove") {
                state.premove = {from: event.squareFrom, to: event.squareTo}
                view.premove(state.premove)
                showStatus(`Premove ${event.squareFrom}-${event.squareTo}: played if legal after KOVRA's move`)
                return false
            }
            const legal = kind
                ? positionAt(state.ply).moves({square: event.squareFrom, verbose: true})
                    .filter((m) => m.to === event.squareTo)
                : []
            if (legal.length === 0) return false
            const later = state.game.history().length - state.ply
            if (later > 0 && !confirm(`Play on from here? The ${later} later move${later > 1 ? "s are" : " is"} dropped.`)) {
                return false
            }
            if (legal.some((m) => m.promotion)) {
                view.board.showPromotionDialog(event.squareTo, legal[0].color, (result) => {
                    if (result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) {
                        boardMove(legal.find((m) => m.promotion === result.piece[1]).san)
                    } else {
                        showPly(state.ply, false)
                    }
                })
            } else {
                // After the board has finished its own move: castling and en passant
                // move a second piece, which the position then shows.
                setTimeout(() => boardMove(legal[0].san))
            }
            return true
        }
        case INPUT_EVENT_TYPE.moveInputCanceled:
            view.dots([])
    }
}

function boardMove(san) {
    searches.cancelAll() // a hint or an analysis of this position is no longer wanted
    if (!atEnd()) truncate()
    if (state.mode === "analysis") {
        const move = state.game.move(san)
        sound.move(move)
        state.result = "*"
        state.over = null
        return showPly(state.game.history().length)
    }
    play(san)
}

view.board.enableMoveInput(onMoveInput)

// --- what the page shows ------------------------------------------------------------------

function clearInfo() {
    for (const id of ["info-depth", "info-score", "info-move", "info-nodes", "info-nps"]) $(id).textContent = "–"
}

const count = (n) => (n >= 1e6 ? `${(n / 1e6).toFixed(1)} M` : n >= 1e3 ? `${Math.round(n / 1e3)} k` : `${n}`)

function showInfo(info) {
    $("info-depth").textContent = info.depth ?? "–"
    $("info-score").textContent = formatScore(info.score)
    $("info-move").textContent = info.move?.san ?? info.pv[0] ?? "–"
    $("info-nodes").textContent = info.nodes != null ? count(info.nodes) : "–"
    $("info-nps").textContent = info.nps != null ? count(info.nps) : "–"
}

// The bar's white part: half the bar at 0, nearly all of it at a few pawns up.
function showEval(score) {
    const bar = $("eval-bar")
    if (!score) {
        bar.querySelector(".white").style.height = "50%"
        bar.querySelector(".text").textContent = ""
        bar.setAttribute("aria-label", "Evaluation: none")
        return
    }
    let share
    if ("mate" in score) {
        const whiteWins = score.mate === 0 ? score.turn === "b" : score.mate > 0
        share = whiteWins ? 1 : 0
    } else share = 1 / (1 + Math.exp(-score.cp / 250))
    bar.querySelector(".white").style.height = `${(share * 100).toFixed(1)}%`
    const text = "mate" in score && score.mate === 0 ? "#" : formatScore(score)
    bar.querySelector(".text").textContent = text
    bar.setAttribute("aria-label", `Evaluation: ${text}`)
}

function renderClocks() {
    const bottom = view.orientation === COLOR.white ? "w" : "b"
    for (const [id, side] of [["clock-bottom", bottom], ["clock-top", other(bottom)]]) {
        const element = $(id)
        const who = state.mode === "analysis" ? "" : ` · ${side === state.human ? "you" : "KOVRA"}`
        element.querySelector(".who").textContent = `${SIDE_NAME[side]}${who}`
        element.querySelector(".time").textContent = formatClock(state.clock.left[side])
        const running = state.clock.running === side
        element.classList.toggle("running", running)
        element.classList.toggle("flagged", state.clock.left[side] <= 0)
        element.querySelector(".who").dataset.running = running ? "yes" : "no"
    }
}

function render() {
    renderClocks()
    const all = moves()
    renderMoves($("moves"), {
        moves: all,
        ply: state.ply,
        result: state.result,
        termination: state.over,
        marks: state.review?.marks,
        onPick: (ply) => showPly(ply),
    })
    if (state.review) {
        drawGraph($("graph"), {...state.review, ply: state.ply, onPick: (ply) => showPly(ply)})
    } else $("graph").replaceChildren()
    const search = searches.live()
    const playing = state.playing && state.mode === "play"
    document.body.dataset.mode = state.mode
    $("abort").hidden = !(playing && all.length < 2)
    $("resign").hidden = !(playing && all.length >= 2)
    $("analyse").textContent = search?.kind === "hint" ? "Stop" : "Hint"
    $("analyse").disabled = !state.ready ||
        !(search?.kind === "hint" || (playing && !search && state.game.turn() === state.human && atEnd()))
    $("takeback").disabled = !state.ready || takeBackPlies() === 0
    $("first").disabled = $("back").disabled = state.ply === 0
    $("forward").disabled = $("last").disabled = atEnd()
    $("review").textContent = review.running ? "Stop the review" : "Review the game"
    $("review").disabled = !state.ready || (!review.running && (state.playing || all.length === 0))
    $("mode").textContent = state.mode === "analysis" ? "Leave analysis" : "Analysis board"
    $("mode").disabled = !state.ready || state.playing
    $("play-here").hidden = state.mode !== "analysis"
    $("play-here").disabled = !state.ready || positionAt(state.ply).isGameOver()
}

// --- controls -----------------------------------------------------------------------------

$("new-game").addEventListener("submit", (event) => {
    event.preventDefault()
    if (state.ready) newGame()
})
$("abort").addEventListener("click", abort)
$("resign").addEventListener("click", resign)
$("takeback").addEventListener("click", takeBack)
$("analyse").addEventListener("click", hint)
$("flip").addEventListener("click", () => turnBoard(view.orientation === COLOR.white ? "b" : "w"))
$("first").addEventListener("click", () => showPly(0))
$("back").addEventListener("click", () => showPly(state.ply - 1))
$("forward").addEventListener("click", () => showPly(state.ply + 1))
$("last").addEventListener("click", () => showPly(Infinity))
$("review").addEventListener("click", startReview)
$("mode").addEventListener("click", () => setMode(state.mode === "analysis" ? "play" : "analysis"))
$("play-here").addEventListener("click", () => {
    const position = positionAt(state.ply)
    newGame({startFen: position.fen(), human: position.turn()})
})
$("level").addEventListener("change", () => storage.saveSettings({level: $("level").value}))
$("copy-pgn").addEventListener("click", copyPgn)
$("download-pgn").addEventListener("click", downloadPgn)
$("import").addEventListener("click", () => importText($("import-text").value))
$("import-file").addEventListener("change", async () => {
    const file = $("import-file").files[0]
    if (file) importText(await file.text())
    $("import-file").value = ""
})
// A toggle with a fixed name: pressed is muted.
function renderMute() {
    $("mute").setAttribute("aria-pressed", String(sound.muted))
}
$("mute").addEventListener("click", () => {
    sound.muted = !sound.muted
    storage.saveSettings({muted: sound.muted})
    renderMute()
})
renderMute()

// Arrow keys walk the moves, except where they already mean something (the board's own
// keyboard input, text fields, drop-downs).
document.addEventListener("keydown", (event) => {
    if (event.target.closest?.("input, textarea, select, svg, [contenteditable]")) return
    const to = {ArrowLeft: state.ply - 1, ArrowRight: state.ply + 1, Home: 0, End: Infinity}[event.key]
    if (to === undefined || event.altKey || event.ctrlKey || event.metaKey) return
    event.preventDefault()
    showPly(to)
})
setInterval(tick, 100)

// A game kept from an earlier visit: shown, and continued or abandoned at the player's word.
function offerSavedGame(saved) {
    try {
        state.startFen = saved.startFen
        state.game = new Chess(saved.startFen)
        for (const move of saved.moves) state.game.move(move)
        state.clock = Clock.fromJSON(saved.clock)
    } catch {
        storage.forgetGame()
        return false
    }
    state.human = saved.human
    state.headers = saved.headers
    state.mode = "play"
    turnBoard(state.human)
    showPly(state.game.history().length, false)
    $("resume").hidden = false
    showStatus("A game in progress was kept: continue it or abandon it.")
    $("continue").onclick = () => {
        $("resume").hidden = true
        state.playing = true
        render()
        continueGame()
    }
    $("abandon").onclick = () => {
        storage.forgetGame()
        $("resume").hidden = true
        newGame()
    }
    return true
}

engine.send("uci")
await engine.waitFor((line) => line === "uciok")
engine.send("isready")
await engine.waitFor((line) => line === "readyok")
state.ready = true
const saved = storage.savedGame()
if (!(saved?.moves?.length && offerSavedGame(saved))) newGame()
