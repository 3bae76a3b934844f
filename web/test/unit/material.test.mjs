// What each side has taken, and the balance on the board.
import assert from "node:assert/strict"
import {test} from "node:test"

import {Chess} from "chess.js"

import {materialCount} from "../../page/material.js"

function count(sans, start) {
    const position = new Chess(start)
    const moves = sans.map((san) => position.move(san))
    return materialCount(position.history().length ? moves[0].before : position.fen(), moves)
}

test("captures and balance along a line", () => {
    const cases = [
        ["the start", [], undefined, {w: [], b: []}, 0],
        ["an even trade", ["e4", "d5", "exd5", "Qxd5"], undefined, {w: ["p"], b: ["p"]}, 0],
        // Taken later, listed first: pawns before pieces.
        ["bishop for knight", ["e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Bxc6", "dxc6", "Nxe5", "Qd4", "Nf3", "Qxe4+"],
            undefined, {w: ["p", "n"], b: ["p", "b"]}, 0],
        ["a pawn up", ["e4", "d5", "exd5", "Nf6", "c4", "c6", "dxc6", "Nxc6"], undefined, {w: ["p", "p"], b: ["p"]}, 1],
        ["en passant takes a pawn", ["e4", "Nf6", "e5", "d5", "exd6"], undefined, {w: ["p"], b: []}, 1],
        // A promotion that takes: the rook is taken, and the new queen counts on the board.
        ["a promotion", ["bxa8=Q"], "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", {w: ["r"], b: []}, 9],
        // A set-up position: nothing taken in the line, the board's balance still shown.
        ["a set-up position", [], "4k3/8/8/8/8/8/8/R3K2R w - - 0 1", {w: [], b: []}, 10],
        ["black ahead", ["Kxb2"], "4k3/7q/8/8/8/8/1r6/K7 w - - 0 1", {w: ["r"], b: []}, -9],
    ]
    for (const [name, sans, start, captured, balance] of cases) {
        assert.deepEqual(count(sans, start), {captured, balance}, name)
    }
})
