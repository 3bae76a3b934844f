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

    // Resolves when the board has turned.
    turn(side) {
        return Promise.resolve(this.board.setOrientation(side))
    }
}
