// The page: a game against KOVRA with clocks, an analysis board, a review of a game, PGN and
// FEN in and out. The game is game.js's; this file hands the player's and the engine's moves
// to it, and after each of its changes draws what it holds and starts the searches it needs.
// The engine only hears "position" and "go" and answers.
import {Chess} from "chess.js"
import {INPUT_EVENT_TYPE} from "cm-chessboard/src/Chessboard.js"
import {PROMOTION_DIALOG_RESULT_TYPE} from "cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js"

import {ARROW, BoardView, COLOR} from "./board-view.js"
import {DEFAULT_CONTROL, describeControl, formatClock, other, parseControl} from "./clock.js"
import {ask} from "./dialog.js"
import {clearInfo, showEval, showInfo, showLevelChoice, showLevelThinking} from "./engine-panel.js"
import {Game, SIDE_NAME} from "./game.js"
import {chooseMove, goCommand, LevelSearcher, LEVELS} from "./levels.js"
import {pathTo} from "./lines.js"
import {materialCount} from "./material.js"
import {renderMoves} from "./move-list.js"
import {loadOpenings, openingOf} from "./openings.js"
import {endByRules, fromText, pgnDate, toPgn} from "./pgn.js"
import {annotationWords, bestLineWords} from "./review-judge.js"
import {drawGraph, markText, Review, sideText} from "./review.js"
import {Searches} from "./searches.js"
import {sound} from "./sound.js"
import {statusWords} from "./status.js"
import * as storage from "./storage.js"
import {Engine, uciToMove} from "./uci.js"

const $ = (id) => document.getElementById(id)
const query = new URLSearchParams(location.search)

const engine = new Engine()
const view = new BoardView($("board"))
const game = new Game()
// What the page holds besides the game: whether the engine is ready, what it did against the
// protocol (nothing is expected), and a passing word for the status line that the game's next
// change replaces.
const page = {ready: false, faults: [], note: null}
const searches = new Searches(engine, fault)
const review = new Review(searches, fault)
// The browser tests read the game and the engine's transcript from here.
window.kovraPage = {game, page, engine, view, board: view.board, searches, sound, pgn: () => currentPgn()}

const settings = storage.settings()
sound.muted = settings.muted
// The levels, weakest first, each with its measured rating; the full level last. A level kept
// from an older page that no longer exists gives way to the full one.
$("level").replaceChildren(
    ...LEVELS.map(({level, rating}) => new Option(`${level} · about ${rating}`, String(level))),
    new Option(`${LEVELS.length + 1} · full, on its clock`, "clock"),
)
$("level").value = settings.level
if (!$("level").value) $("level").value = "clock"

// A link may ask for a clock, e.g. ?clock=600+5 (seconds + increment; a query string reads
// the '+' as a blank) or ?clock=untimed; one out of bounds is not used, and the page says so.
let linkNote = null
const asked = query.get("clock")?.replace(" ", "+")
if (asked) {
    try {
        parseControl(asked)
        if (![...$("clock").options].some((o) => o.value === asked)) $("clock").add(new Option(describeControl(asked), asked))
        $("clock").value = asked
    } catch (error) {
        linkNote = `The link's clock is not used: ${error.message}. The clock is ${describeControl(DEFAULT_CONTROL)}.`
    }
}

function fault(text) {
    page.faults.push(text)
    console.error("protocol fault:", text)
    render()
}

engine.onLine((line) => {
    if (line === null) fault("the engine exited")
    else if (line.startsWith("id name ")) $("engine-name").textContent = `${line.slice(8)} · WebAssembly`
})

// --- after every change of the game -------------------------------------------------------

// The changes that leave the moves and the game's course as they were.
const KEEPS_COURSE = new Set(["show", "premove", "review"])

game.onChange((kind, detail) => {
    page.note = null
    if (!KEEPS_COURSE.has(kind)) {
        // Whatever was searched or reviewed is of a game that is no more.
        review.stop()
        searches.cancelAll()
        if (!game.review) $("review-progress").textContent = ""
    } else if (kind === "show" && searches.live()?.kind === "hint") {
        searches.cancelAll() // the hint is for the game's position, no longer shown
    }
    // The engine's thoughts shown are about the position searched: they go with any change
    // but KOVRA's own move, which they explain.
    if (!(kind === "play" && detail.byKovra) && kind !== "review") clearInfo()
    if (kind === "start" || kind === "restore") turnBoard(game.human)
    if (kind === "play") {
        sound.move(detail.move)
        if (detail.byKovra) $("announce").textContent = `KOVRA plays ${detail.move.san}`
    }
    if (kind !== "review") drawBoard(["play", "show", "takeBack"].includes(kind))
    if (game.mode === "analysis" && kind !== "premove") analyse()
    else if (game.mode !== "analysis") showEval(null)
    if (game.playing && !KEEPS_COURSE.has(kind)) {
        if (game.turn !== game.human) kovraMoves()
        else if (game.premove) setTimeout(playPremove)
    }
    storage.saveGame(game.toSaved())
    render()
})

function kingInCheck(position) {
    if (!position.inCheck()) return null
    const turn = position.turn()
    for (const row of position.board()) {
        for (const piece of row) if (piece?.type === "k" && piece.color === turn) return piece.square
    }
    return null
}

// The shown position, its last move and check marked, and the premove.
function drawBoard(animate) {
    const position = game.position()
    view.show(position.fen(), game.shown.move, {animate, check: kingInCheck(position)})
    if (game.premove && game.playing) view.premove(game.premove)
}

function turnBoard(side) {
    // The board turns in its animation queue and reports its new side only when done: the
    // clocks' names follow then (a clock that is not running is not redrawn by the tick).
    view.turn(side === "w" ? COLOR.white : COLOR.black).then(render)
}

// --- the game against KOVRA ---------------------------------------------------------------

// The clock chosen for the next game ("180+2", "untimed"): a custom one from its two fields,
// in minutes and seconds. Throws an Error saying what is wrong with a custom one.
function chosenControl() {
    if ($("clock").value !== "custom") return $("clock").value
    const [minutes, increment] = [$("custom-base").value, $("custom-increment").value].map((v) => v.trim())
    if (!/^\d+(\.\d+)?$/.test(minutes) || !/^\d+(\.\d+)?$/.test(increment)) {
        throw new Error("A custom clock needs its minutes and its increment in seconds, as numbers.")
    }
    const control = `${Math.round(Number(minutes) * 60 * 1000) / 1000}+${Number(increment)}`
    try {
        parseControl(control)
    } catch {
        throw new Error("A custom clock is from above 0 to 180 minutes, with an increment from 0 to 180 s.")
    }
    return control
}

function showCustomClock() {
    const custom = $("clock").value === "custom"
    $("custom-base-box").hidden = $("custom-increment-box").hidden = !custom
    $("clock-error").textContent = ""
}

// Starts a game, unless the chosen clock is wrong: then it says so beside the clock.
function newGame({startFen, human} = {}) {
    let control
    try {
        control = chosenControl()
    } catch (error) {
        $("clock-error").textContent = error.message
        return
    }
    $("clock-error").textContent = ""
    review.stop()
    searches.cancelAll()
    engine.send("ucinewgame")
    const colour = $("colour").value
    human ??= colour === "random" ? (Math.random() < 0.5 ? "w" : "b") : colour
    game.start({startFen, human, control})
}

// The weaker levels pick their move from shallow searches of every move, on an engine of their
// own, started at the first such move: the page's engine stays free for hints and reviews.
let levelSearcher = null

async function levelMoves(level) {
    const position = game.searchPosition(game.moves.length)
    showLevelThinking(level, new Chess(position.fen).moves().length)
    if (!levelSearcher) {
        const levelEngine = new Engine()
        levelEngine.onLine((line) => line === null && fault("the level's engine exited"))
        levelSearcher = new LevelSearcher(levelEngine)
        levelEngine.send("uci")
        await levelEngine.waitFor((line) => line === "uciok")
    }
    const asked = JSON.stringify(position)
    const choice = await chooseMove(level, position.startFen, position.moves, levelSearcher)
    // The game may have moved on (a take-back, a new game) while the level thought.
    const still = game.playing && game.turn !== game.human && JSON.stringify(game.searchPosition(game.moves.length)) === asked
    if (!choice || !still) return
    game.play(new Chess(position.fen).move(uciToMove(choice.move)).san, {byKovra: true})
    showLevelChoice(level, choice.thought, position.fen)
}

function kovraMoves() {
    const level = $("level").value
    if (level !== "clock" && !LEVELS[level - 1].movetime) {
        levelMoves(Number(level)).catch((error) => fault(`level ${level}: ${error.message}`))
        return
    }
    searches.start({
        kind: "move",
        position: game.searchPosition(game.moves.length),
        go: goCommand($("level").value, game.clock),
        onInfo: showInfo,
        onBest: (move) => {
            if (game.playing && game.turn !== game.human) game.play(move.san, {byKovra: true})
        },
    })
}

function playPremove() {
    if (!game.premove || !game.playing || game.turn !== game.human) return
    const {from, to} = game.premove
    const legal = game.chess.moves({square: from, verbose: true}).filter((m) => m.to === to)
    if (legal.length === 0) return game.setPremove(null)
    game.play(legal.find((m) => !m.promotion || m.promotion === "q").san)
}

const canHint = () => page.ready && game.playing && game.turn === game.human && game.atEnd && !searches.live()

function hint() {
    if (searches.live()?.kind === "hint") return searches.stop()
    if (!canHint()) return
    page.note = "KOVRA is looking for your best move…"
    searches.start({
        kind: "hint",
        position: game.searchPosition(),
        go: "infinite",
        onInfo: (info) => {
            showInfo(info)
            if (info.move) view.arrow(ARROW.hint, info.move)
        },
        onBest: (move) => {
            page.note = `KOVRA suggests ${move.san}`
            view.arrow(ARROW.hint, move)
            render()
        },
    })
    render()
}

// --- analysis and review ------------------------------------------------------------------

// An infinite search of the shown position; restarted on every change.
function analyse() {
    if (review.running) return // the review's searches go on; the analysis follows them
    searches.cancelAll()
    view.arrow(ARROW.best, null)
    const position = game.position()
    const end = endByRules(position)
    if (end) return showEval(end.reason === "checkmate" ? {mate: 0, turn: position.turn()} : {cp: 0})
    searches.start({
        kind: "analysis",
        position: game.searchPosition(),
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
        if (game.mode === "analysis") analyse()
        return render()
    }
    if (game.playing || game.moves.length === 0) return
    searches.cancelAll()
    $("review-progress").textContent = `Reviewing: 0 of ${game.moves.length + 1} positions`
    review.run({
        startFen: game.startFen,
        uci: game.moves.map((m) => m.lan),
        onProgress: (text) => {
            $("review-progress").textContent = text
        },
        onDone: (result) => {
            $("review-progress").textContent = "Reviewed."
            game.setReview(result)
        },
    })
    render()
}

// The review's summary per side, and what it says of the shown move.
function renderReview() {
    const result = game.review
    $("review-summary").hidden = !result
    $("review-move").textContent = ""
    if (!result) return
    for (const side of ["w", "b"]) $(`review-${side}`).textContent = sideText(result.sides[side])
    const node = game.shown
    const ply = game.line().indexOf(node)
    const mark = ply > 0 ? result.marks[ply - 1] : null
    if (!mark) return
    const move = node.move
    const number = `${move.before.split(" ")[5]}${move.color === "w" ? "." : "…"}`
    $("review-move").textContent = `${number} ${move.san}: ${markText(mark, result.lines[ply - 1], move.before)}`
}

// The review's words after each move of the game's own line, for the PGN; the best line of a
// marked one also as a side line, unless the game has that line already.
function reviewWords(node) {
    const result = game.review
    const ply = result ? game.line().indexOf(node) : -1
    if (ply <= 0) return []
    const i = ply - 1
    const line = result.lines[i] ?? []
    const best = line[0] ?? null
    const words = annotationWords({mark: result.marks[i], evaluation: result.evals[i], best})
    if (best && !node.parent.children.some((n) => n.move.san === best)) {
        words.push(...bestLineWords({fen: node.move.before, color: node.move.color}, line))
    }
    return words
}

// --- PGN and FEN --------------------------------------------------------------------------

function currentPgn() {
    const kovra = `KOVRA (${$("level").selectedOptions[0].textContent})`
    const headers = game.source === "file" ? game.headers : {
        Event: "Casual game against KOVRA",
        Site: location.host || "?",
        Date: game.headers.Date ?? pgnDate(),
        White: game.human === "w" ? "You" : kovra,
        Black: game.human === "b" ? "You" : kovra,
        TimeControl: game.headers.TimeControl ?? "-",
    }
    return toPgn({startFen: game.startFen, moves: game.moves.map((m) => m.san), root: game.root, headers, end: game.end},
        reviewWords)
}

async function copyPgn() {
    const text = currentPgn()
    try {
        await navigator.clipboard.writeText(text)
        page.note = "The game's PGN is copied."
    } catch {
        $("import-text").value = text
        page.note = "The PGN is in the box below: copy it from there."
    }
    render()
}

function downloadPgn() {
    const link = document.createElement("a")
    link.href = URL.createObjectURL(new Blob([currentPgn()], {type: "application/x-chess-pgn"}))
    link.download = `kovra-${new Date().toISOString().slice(0, 10)}.pgn`
    link.click()
    setTimeout(() => URL.revokeObjectURL(link.href), 1000)
}

// Whether the game in progress, if any, may be thrown away for `what`: the player is asked.
async function mayEndGame(title, yes) {
    if (!game.inProgress) return true
    return ask($("ask"), {title, text: "The game in progress ends here, without a result, and is not kept.", yes})
}

// Loads a PGN game or a FEN position for analysis; on bad text the game stays as it was and
// the error shows beside the box.
async function importText(text) {
    let loaded
    try {
        loaded = fromText(text)
    } catch (error) {
        $("import-error").textContent = error.message
        $("import-error").scrollIntoView({block: "nearest"})
        page.note = null
        return render()
    }
    $("import-error").textContent = ""
    if (!(await mayEndGame("Open this game instead?", "Open it"))) return
    game.load(loaded)
    if (loaded.games > 1) page.note = `The first of the file's ${loaded.games} games is loaded.`
    render()
}

// --- the board ----------------------------------------------------------------------------

// What a move on the board does now: "move", "premove" or nothing. During a game moves are
// made at its last position only.
function inputKind() {
    if (!page.ready) return null
    if (game.mode === "analysis") return review.running ? null : "move"
    if (!game.playing || !game.atEnd) return null
    return game.turn === game.human ? "move" : "premove"
}

function onMoveInput(event) {
    const kind = inputKind()
    switch (event.type) {
        case INPUT_EVENT_TYPE.moveInputStarted: {
            if (kind === "premove") {
                if (game.premove) game.setPremove(null)
                return event.piece?.[0] === game.human
            }
            const legal = kind ? game.position().moves({square: event.squareFrom, verbose: true}) : []
            view.dots(legal.map((m) => m.to))
            return legal.length > 0
        }
        case INPUT_EVENT_TYPE.validateMoveInput: {
            view.dots([])
            if (kind === "premove") {
                game.setPremove({from: event.squareFrom, to: event.squareTo})
                page.note = `Premove ${event.squareFrom}-${event.squareTo}: played if legal after KOVRA's move`
                render()
                return false
            }
            const legal = kind
                ? game.position().moves({square: event.squareFrom, verbose: true}).filter((m) => m.to === event.squareTo)
                : []
            if (legal.length === 0) return false
            makeMove(legal, event.squareTo)
            return true
        }
        case INPUT_EVENT_TYPE.moveInputCanceled:
            view.dots([])
    }
}

// One of `legal` (the moves of one piece to `square`): the player's choice of piece for a
// promotion.
function makeMove(legal, square) {
    if (legal.some((m) => m.promotion)) {
        view.board.showPromotionDialog(square, legal[0].color, (result) => {
            if (result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) {
                boardMove(legal.find((m) => m.promotion === result.piece[1]).san)
            } else drawBoard(false)
        })
    } else {
        // After the board has finished its own move: castling and en passant move a second
        // piece, which the position then shows.
        setTimeout(() => boardMove(legal[0].san))
    }
}

function boardMove(san) {
    const kind = inputKind()
    if (kind === "move" && game.mode === "analysis") game.playHere(san)
    else if (kind === "move") game.play(san)
    else drawBoard(false) // the game moved on meanwhile: its position, not the dropped move
}

view.board.enableMoveInput(onMoveInput)

// --- what the page shows ------------------------------------------------------------------

function renderClocks() {
    const bottom = view.orientation === COLOR.white ? "w" : "b"
    for (const [id, side] of [["clock-bottom", bottom], ["clock-top", other(bottom)]]) {
        const element = $(id)
        // A game from a file names its players; its tags are text, whatever they hold.
        const name = game.source === "file" ? game.headers[SIDE_NAME[side]] : side === game.human ? "you" : "KOVRA"
        const who = name && !(game.mode === "analysis" && game.source === "game") ? ` · ${name}` : ""
        element.querySelector(".who").textContent = `${SIDE_NAME[side]}${who}`
        element.querySelector(".time").textContent = game.clock ? formatClock(game.clock.left[side]) : "no clock"
        const running = game.clock?.running === side
        element.classList.toggle("running", running)
        element.classList.toggle("flagged", game.clock?.left[side] <= 0)
        element.querySelector(".who").dataset.running = running ? "yes" : "no"
    }
}

// The opening table, fetched from the page's own files once the page is up; the name waits.
let openings = null
loadOpenings().then((table) => {
    openings = table
    renderLine()
}, (error) => console.warn("no opening names:", error.message))

const PIECE_NAME = {p: "pawn", n: "knight", b: "bishop", r: "rook", q: "queen"}

// What the shown line says beyond its moves: its opening's name, under the board, and beside
// each side the pieces it has taken and how far it is ahead.
function renderLine() {
    const path = pathTo(game.shown)
    const opening = openings && openingOf(openings, path.map((node) => node.move?.after ?? game.startFen))
    $("opening").textContent = opening ? `${opening.eco} · ${opening.name}` : ""
    const {captured, balance} = materialCount(game.startFen, path.slice(1).map((node) => node.move))
    const bottom = view.orientation === COLOR.white ? "w" : "b"
    for (const [id, mine] of [["clock-bottom", bottom], ["clock-top", other(bottom)]]) {
        const lead = mine === "w" ? balance : -balance
        const box = $(id).querySelector(".material")
        const taken = captured[mine]
        box.replaceChildren(...taken.map((piece) => pieceIcon(other(mine) + piece)))
        if (lead > 0) box.append(`+${lead}`)
        const names = taken.map((piece) => PIECE_NAME[piece]).join(", ")
        box.setAttribute("aria-label", `${SIDE_NAME[mine]} has taken ${names || "nothing"}${lead > 0 ? `, ${lead} ahead` : ""}`)
        box.hidden = taken.length === 0 && lead <= 0
    }
}

// A small piece, drawn from the board's own pieces: "bp" is a black pawn.
function pieceIcon(name) {
    const svg = document.createElementNS("http://www.w3.org/2000/svg", "svg")
    svg.setAttribute("viewBox", "0 0 40 40")
    svg.setAttribute("class", "piece")
    svg.setAttribute("aria-hidden", "true")
    const use = document.createElementNS("http://www.w3.org/2000/svg", "use")
    use.setAttribute("href", `vendor/cm-chessboard/assets/pieces/standard.svg#${name}`)
    svg.append(use)
    return svg
}

function render() {
    renderClocks()
    const moves = game.moves
    renderMoves($("moves"), {
        root: game.root,
        shown: game.shown,
        end: game.end,
        marks: game.review?.marks,
        evaluations: game.review?.evaluations,
        onPick: (node) => game.show(node),
    })
    if (game.review) {
        drawGraph($("graph"), {...game.review, ply: game.gamePly, onPick: (ply) => game.show(game.line()[ply])})
    } else $("graph").replaceChildren()
    renderReview()
    renderLine()
    const [text, bad] = statusWords(game, {
        isolated: window.crossOriginIsolated,
        faults: page.faults,
        note: page.note,
        reviewing: review.running,
        hinting: searches.live()?.kind === "hint",
    })
    $("status").textContent = text
    $("status").classList.toggle("over", bad)
    $("to-game").hidden = !(game.mode === "play" && !game.atEnd)
    // A side line on the analysis board can become the line it left, or be dropped.
    $("line-buttons").hidden = !(game.mode === "analysis" && game.inSideLine)
    $("promote-line").disabled = $("delete-line").disabled = review.running
    const search = searches.live()
    const playing = game.playing
    document.body.dataset.mode = game.mode
    $("resume").hidden = !game.suspended
    $("abort").hidden = !(playing && moves.length < 2)
    $("resign").hidden = !(playing && moves.length >= 2)
    $("analyse").textContent = search?.kind === "hint" ? "Stop" : "Hint"
    $("analyse").disabled = !(search?.kind === "hint" || canHint())
    $("takeback").disabled = !page.ready || game.takeBackPlies() === 0
    $("first").disabled = $("back").disabled = game.ply === 0
    $("forward").disabled = $("last").disabled = game.atEnd
    $("review").textContent = review.running ? "Stop the review" : "Review the game"
    $("review").disabled = !page.ready || (!review.running && (game.playing || moves.length === 0))
    $("mode").textContent = game.mode === "analysis" ? "Leave analysis" : "Analysis board"
    $("mode").disabled = !page.ready || game.playing
    $("play-here").hidden = game.mode !== "analysis"
    $("play-here").disabled = !page.ready || endByRules(game.position()) !== null
}

// --- controls -----------------------------------------------------------------------------

$("new-game").addEventListener("submit", async (event) => {
    event.preventDefault()
    if (page.ready && (await mayEndGame("Start a new game?", "New game"))) newGame()
})
$("abort").addEventListener("click", () => game.abort())
$("resign").addEventListener("click", async () => {
    const text = `${SIDE_NAME[other(game.human)]} wins, and the game ends.`
    if (await ask($("ask"), {title: "Resign this game?", text, yes: "Resign"})) game.resign()
})
$("takeback").addEventListener("click", () => game.takeBack())
$("analyse").addEventListener("click", hint)
$("flip").addEventListener("click", () => turnBoard(view.orientation === COLOR.white ? "b" : "w"))
$("first").addEventListener("click", () => game.show(0))
$("back").addEventListener("click", () => game.show(game.ply - 1))
$("forward").addEventListener("click", () => game.show(game.ply + 1))
$("last").addEventListener("click", () => game.show(Infinity))
$("to-game").addEventListener("click", () => game.show(game.last))
$("promote-line").addEventListener("click", () => game.promoteLine())
$("delete-line").addEventListener("click", () => game.deleteLine())
$("review").addEventListener("click", startReview)
$("mode").addEventListener("click", () => (game.mode === "analysis" ? game.leaveAnalysis() : game.analyse()))
$("play-here").addEventListener("click", () => {
    const position = game.position()
    newGame({startFen: position.fen(), human: position.turn()})
})
$("clock").addEventListener("change", showCustomClock)
$("level").addEventListener("change", () => storage.saveSettings({level: $("level").value}))
$("copy-pgn").addEventListener("click", copyPgn)
$("download-pgn").addEventListener("click", downloadPgn)
$("import").addEventListener("click", () => importText($("import-text").value))
$("import-file").addEventListener("change", async () => {
    const file = $("import-file").files[0]
    if (file) importText(await file.text())
    $("import-file").value = ""
})
$("continue").addEventListener("click", () => game.resume())
$("abandon").addEventListener("click", () => newGame())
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
    const to = {ArrowLeft: game.ply - 1, ArrowRight: game.ply + 1, Home: 0, End: Infinity}[event.key]
    if (to === undefined || event.altKey || event.ctrlKey || event.metaKey) return
    event.preventDefault()
    game.show(to)
})
setInterval(() => game.tick() || renderClocks(), 100)
// Kept as the page goes, with the time used since the last move: a reload gives no time back.
addEventListener("pagehide", () => storage.saveGame(game.toSaved()))

render()
engine.send("uci")
await engine.waitFor((line) => line === "uciok")
engine.send("isready")
await engine.waitFor((line) => line === "readyok")
page.ready = true
// A game kept from an earlier visit is shown, and continued or abandoned at the player's word.
const saved = storage.savedGame()
let restored = false
if (saved?.moves?.length) {
    try {
        game.restore(saved)
        restored = true
    } catch {
        storage.forgetGame()
    }
}
if (!restored) newGame()
if (linkNote) {
    page.note = linkNote
    render()
}
