// The board on the page: pieces, the last move, check, legal-move dots, premove and
// arrows (hint, best move). It only draws; app.js decides what is shown.
import {Chessboard, COLOR, FEN} from "cm-chessboard/src/Chessboard.js"
import {Accessibility} from "cm-chessboard/src/extensions/accessibility/Accessibility.js"
import {Arrows, ARROW_TYPE} from "cm-chessboard/src/extensions/arrows/Arrows.js"
import {Markers, MARKER_TYPE} from "cm-chessboard/src/extensions/markers/Markers.js"
import {PromotionDialog} from "cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js"

export const MARK = {
    last: {class: "marker-last", slice: "markerFrame"},
    check: {class: "marker-check", slice: "markerCircleFilled"},
    premove: {class: "marker-premove", slice: "markerSquare"},
    dot: MARKER_TYPE.dot,
}
export const ARROW = {best: ARROW_TYPE.info, hint: ARROW_TYPE.success}
export {COLOR}

export class BoardView {
    constructor(element) {
        this.board = new Chessboard(element, {
            position: FEN.start,
            assetsUrl: "vendor/cm-chessboard/assets/",
            style: {animationDuration: 150},
            extensions: [
                {class: Markers},
                {class: Arrows},
                {class: PromotionDialog},
                {
                    class: Accessibility,
                    props: {
                        language: "en",
                        keyboardMoveInput: true,
                        movePieceForm: false,
                        boardAsTable: false,
                        piecesAsList: false,
                        brailleNotationInAlt: false,
                    },
                },
            ],
        })
        this.moving = 0 // position changes still being animated
        this.holdInputWhileBusy(element)
    }

    // The board drops a press or a release that comes while it animates a move (KOVRA's, or
    // the end of the player's own), and a move begun then is lost. Such input is held here
    // instead, and handed to the board, in order, as soon as it is done: a move made the
    // moment KOVRA's move appears is played, also on the piece that has just arrived.
    holdInputWhileBusy(element) {
        const input = this.board.view.visualMoveInput
        const busy = () => this.moving > 0 || input.moveInputState === "moveDone"
        const held = []
        const replay = () => {
            while (held.length && !busy()) {
                const {type, x, y} = held.shift()
                const target = document.elementFromPoint(x, y) ?? element
                const mouse = (name) => new MouseEvent(name, {clientX: x, clientY: y, button: 0, bubbles: true, cancelable: true})
                let event
                if (type.startsWith("touch")) {
                    try {
                        const touch = new Touch({identifier: 1, target, clientX: x, clientY: y})
                        const touches = type === "touchend" ? [] : [touch]
                        event = new TouchEvent(type, {touches, changedTouches: [touch], bubbles: true, cancelable: true})
                    } catch {
                        // A browser that makes no touches by script: the board takes the mouse's too.
                        event = mouse({touchstart: "mousedown", touchmove: "mousemove", touchend: "mouseup"}[type])
                    }
                } else event = mouse(type)
                event.replayed = true
                target.dispatchEvent(event)
            }
            if (held.length) requestAnimationFrame(replay)
        }
        for (const type of ["mousedown", "mouseup", "touchstart", "touchend"]) {
            element.addEventListener(type, (event) => {
                if (event.replayed || (held.length === 0 && !busy())) return
                if (type === "mousedown" && event.button !== 0) return
                event.stopPropagation()
                event.preventDefault()
                const point = type.startsWith("touch") ? event.changedTouches[0] : event
                held.push({type, x: point.clientX, y: point.clientY})
                if (held.length === 1) requestAnimationFrame(replay)
            }, {capture: true, passive: false})
        }
        // A drag that began while the board was busy: its last position, for the board to see
        // the drag before the release.
        for (const type of ["mousemove", "touchmove"]) {
            addEventListener(type, (event) => {
                if (event.replayed || held.length === 0) return
                const point = type === "touchmove" ? event.touches[0] : event
                if (held.at(-1).type === type) held.pop()
                held.push({type, x: point.clientX, y: point.clientY})
            }, {capture: true})
        }
    }

    // Shows `fen` with `last` (chess.js's move, or null) highlighted and a mark on a king
    // in check; the arrows and premove marks are cleared.
    show(fen, last, {animate = true, check = null} = {}) {
        this.board.removeMarkers()
        this.board.removeArrows()
        if (last) {
            this.board.addMarker(MARK.last, last.from)
            this.board.addMarker(MARK.last, last.to)
        }
        if (check) this.board.addMarker(MARK.check, check)
        this.moving++
        return this.board.setPosition(fen, animate).finally(() => this.moving--)
    }

    arrow(type, move) {
        this.board.removeArrows()
        if (move) this.board.addArrow(type, move.from, move.to)
    }

    arrows() {
        return this.board.getArrows().map((a) => a.from + a.to)
    }

    dots(squares) {
        this.board.removeMarkers(MARK.dot)
        for (const square of squares) this.board.addMarker(MARK.dot, square)
    }

    premove(move) {
        this.board.removeMarkers(MARK.premove)
        if (move) {
            this.board.addMarker(MARK.premove, move.from)
            this.board.addMarker(MARK.premove, move.to)
        }
    }

    get orientation() {
        return this.board.getOrientation()
    }

    // Resolves when the board has turned. The board takes one turn at a time (it drops a
    // second asked for while it turns), so each waits for the one before.
    turn(side) {
        this.turning = (this.turning ?? Promise.resolve()).then(() =>
            side === this.board.getOrientation() ? undefined : this.board.setOrientation(side))
        return this.turning
    }
}
