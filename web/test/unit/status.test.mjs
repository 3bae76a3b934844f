// The status line's words follow the game through its changes, without a browser.
import assert from "node:assert/strict"
import {test} from "node:test"

import {Game} from "../../page/game.js"
import {NO_ISOLATION, statusWords} from "../../page/status.js"

const words = (game, options) => statusWords(game, options)[0]

test("the status line says what is true after every change", () => {
    let now = 0
    const game = new Game({now: () => now})
    game.start({human: "w", control: "60+1"})
    assert.equal(words(game), "Your move")
    assert.equal(words(game, {hinting: true}), "KOVRA is looking for your best move…")
    game.play("e4")
    assert.equal(words(game), "KOVRA is thinking…")
    game.play("c5")
    game.show(1)
    assert.equal(words(game), "Viewing move 1. e4")
    game.show(0)
    assert.equal(words(game), "Viewing the start position")
    game.show(2)
    assert.equal(words(game), "Your move")
    game.play("Nf3")
    game.play("d6")
    game.resign()
    assert.deepEqual(statusWords(game), ["White resigns: Black wins", true])
    game.analyse()
    assert.equal(words(game), "Analysis: KOVRA searches the shown position")
    assert.equal(words(game, {reviewing: true}), "Reviewing the game…")
    game.leaveAnalysis()
    assert.deepEqual(statusWords(game), ["White resigns: Black wins", true], "not the analysis's words")

    game.load({startFen: "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", moves: [], headers: {}, end: null})
    assert.equal(words(game), "Stalemate: draw")
    const saved = {startFen: "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", moves: ["e2e4"], human: "w",
        clock: null, headers: {}}
    game.restore(saved)
    assert.equal(words(game), "A game in progress was kept: continue it or abandon it.")
    game.resume()
    assert.equal(words(game), "KOVRA is thinking…")
    // A passing word, a fault of the engine's, an engine that cannot start: in that order up.
    assert.equal(words(game, {note: "The game's PGN is copied."}), "The game's PGN is copied.")
    assert.deepEqual(statusWords(game, {note: "x", faults: ["the engine exited"]}), ["Engine fault: the engine exited", true])
    assert.deepEqual(statusWords(game, {isolated: false, faults: ["x"]}), [NO_ISOLATION, true])
})
