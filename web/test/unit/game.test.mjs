// The game model's transitions, without a browser: each way a game ends, the take-back rule,
// the clocks that start per side, untimed games, the analysis board and a kept game.
import assert from "node:assert/strict"
import {describe, test} from "node:test"

import {Game} from "../../page/game.js"

// A game whose clocks read a time the test sets.
function gameAt(options = {}) {
    const time = {now: 0}
    const game = new Game({now: () => time.now})
    const changes = []
    game.onChange((kind) => changes.push(kind))
    game.start({human: "w", control: "60+2", ...options})
    return {game, time, changes}
}

const playAll = (game, moves) => moves.forEach((move) => game.play(move))

describe("the game model", () => {
    test("each side's clock runs only from that side's first move", () => {
        const {game, time} = gameAt({human: "b"})
        time.now = 5000
        game.play("e4") // White's first move: untimed
        assert.equal(game.clock.running, null)
        time.now = 9000
        game.play("e5") // Black's first move: untimed too
        assert.deepEqual(game.clock.left, {w: 60000, b: 60000})
        assert.equal(game.clock.running, "w")
        time.now = 12000
        game.play("Nf3") // timed: 3 s used, 2 s back
        assert.deepEqual(game.clock.left, {w: 59000, b: 60000})
        assert.equal(game.clock.running, "b")
    })

    test("untimed: no clock runs and nobody loses on time", () => {
        const {game, time} = gameAt({control: "untimed"})
        assert.equal(game.clock, null)
        assert.equal(game.headers.TimeControl, "-")
        playAll(game, ["e4", "e5", "Nf3"])
        time.now = 1e9
        assert.equal(game.tick(), false)
        assert.equal(game.end, null)
    })

    const endings = [
        {name: "checkmate", moves: ["f3", "e5", "g4", "Qh4#"],
            end: {result: "0-1", reason: "checkmate", text: "Checkmate: Black wins"}},
        {name: "stalemate", startFen: "7k/5Q2/6K1/8/8/8/8/8 w - - 0 1", moves: ["Kh6"],
            end: {result: "1/2-1/2", reason: "stalemate", text: "Stalemate: draw"}},
        {name: "repetition", moves: ["Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8"],
            end: {result: "1/2-1/2", reason: "repetition", text: "Draw by repetition"}},
        {name: "insufficient material", startFen: "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", moves: ["Kxd2"],
            end: {result: "1/2-1/2", reason: "material", text: "Draw: insufficient material"}},
        {name: "resignation", moves: ["e4", "e5"], act: (game) => game.resign(),
            end: {result: "0-1", reason: "resign", text: "White resigns: Black wins"}},
        {name: "abort", moves: ["e4"], act: (game) => game.abort(),
            end: {result: "*", reason: "abort", text: "Game aborted"}},
        {name: "flag", moves: ["e4", "e5", "Nf3"], act: (game, time) => {
            time.now += 70000
            game.tick()
        }, end: {result: "1-0", reason: "time", text: "Black lost on time: White wins"}},
        {name: "flag against a bare king", startFen: "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", moves: ["e3", "Kd7", "e4", "Ke6"],
            act: (game, time) => {
                time.now += 70000
                game.tick()
            }, end: {result: "1/2-1/2", reason: "time", text: "White ran out of time, but Black cannot mate: draw"}},
    ]
    for (const {name, startFen, moves, act, end} of endings) {
        test(`an end by ${name}: one record, the clock stopped, no take-back`, () => {
            const {game, time} = gameAt({startFen})
            playAll(game, moves)
            act?.(game, time)
            assert.deepEqual(game.end, end)
            assert.equal(game.playing, false)
            assert.equal(game.clock.running, null)
            // One rule for every end: the result stands.
            assert.equal(game.takeBackPlies(), 0)
            game.takeBack()
            assert.deepEqual(game.end, end)
            assert.equal(game.moves.length, moves.length)
            assert.throws(() => game.play("a3"))
        })
    }

    test("resign waits for both sides' moves, abort is only before them", () => {
        const {game} = gameAt()
        game.resign()
        assert.equal(game.end, null)
        playAll(game, ["e4", "e5"])
        game.abort()
        assert.equal(game.end, null)
    })

    test("take back undoes the player's last move and KOVRA's answer, and restarts the right clock", () => {
        const {game, time, changes} = gameAt()
        assert.equal(game.takeBackPlies(), 0)
        playAll(game, ["e4", "e5", "Nf3", "Nc6"])
        assert.equal(game.takeBackPlies(), 2)
        game.takeBack()
        assert.deepEqual(game.moves.map((m) => m.san), ["e4", "e5"])
        assert.equal(game.turn, "w")
        assert.equal(game.clock.running, "w")
        assert.equal(changes.at(-1), "takeBack")
        game.play("d4") // KOVRA has not answered yet: only the player's move goes
        assert.equal(game.takeBackPlies(), 1)
        time.now = 1000
        game.takeBack()
        game.takeBack()
        assert.equal(game.moves.length, 0)
        assert.equal(game.clock.running, null, "no clock before the first move")
    })

    test("a move after the mover's time ran out is not made", () => {
        const {game, time} = gameAt()
        playAll(game, ["e4", "e5"])
        time.now = 70000
        assert.equal(game.play("Nf3"), null)
        assert.equal(game.end.reason, "time")
        assert.equal(game.moves.length, 2)
    })

    test("browsing changes the shown position only; a move goes to the game's end", () => {
        const {game} = gameAt()
        playAll(game, ["e4", "e5", "Nf3"])
        game.show(1)
        assert.equal(game.ply, 1)
        assert.equal(game.atEnd, false)
        assert.equal(game.position().fen(), game.moves[0].after)
        game.show(-4)
        assert.equal(game.ply, 0)
        game.play("Nc6")
        assert.equal(game.ply, 4)
        assert.equal(game.moves.length, 4)
    })

    test("the analysis board plays side lines from the shown position and leaves back to the same end", () => {
        const {game} = gameAt()
        playAll(game, ["f3", "e5", "g4", "Qh4#"])
        const end = game.end
        game.analyse()
        assert.equal(game.mode, "analysis")
        game.show(2)
        game.playHere("d4")
        game.playHere("Qh4+")
        const sideLine = game.shown
        assert.deepEqual([game.ply, game.gamePly], [4, 2])
        assert.deepEqual(game.movesTo().map((m) => m.san), ["f3", "e5", "d4", "Qh4+"])
        assert.equal(game.position().fen(), sideLine.move.after)
        assert.deepEqual(game.searchPosition().moves, ["f2f3", "e7e5", "d2d4", "d8h4"])
        // The game's own moves, its end and its review stay.
        assert.deepEqual(game.moves.map((m) => m.san), ["f3", "e5", "g4", "Qh4#"])
        assert.deepEqual(game.end, end)
        // Walking goes along the shown line; the game's move from there is gone to, not added.
        game.show(3)
        assert.equal(game.shown.move.san, "d4")
        game.show(Infinity)
        assert.equal(game.shown, sideLine)
        game.show(2)
        game.playHere("g4")
        assert.equal(game.shown, game.line()[3])
        assert.equal(game.line()[2].children.length, 2)
        game.playHere("Nc6")
        assert.deepEqual(game.moves.map((m) => m.san), ["f3", "e5", "g4", "Qh4#"])
        assert.equal(game.line()[3].children.length, 2)
        game.show(sideLine)
        assert.equal(game.ply, 4)
        game.leaveAnalysis()
        assert.equal(game.mode, "play")
        assert.equal(game.playing, false)

        const {game: other} = gameAt()
        playAll(other, ["f3", "e5", "g4", "Qh4#"])
        other.analyse()
        other.leaveAnalysis()
        assert.deepEqual(other.end, end)
    })

    test("on the analysis board a move at the game's last position continues the game", () => {
        const {game} = gameAt()
        game.load({startFen: game.startFen, moves: ["e4", "e5"], headers: {}, end: null})
        assert.equal(game.shown, game.last, "a loaded game is shown at its end")
        game.playHere("Nf3")
        assert.deepEqual(game.moves.map((m) => m.san), ["e4", "e5", "Nf3"])
        assert.equal(game.shown, game.last)
    })

    test("a side line raised to the game's own line, and one dropped", () => {
        const {game, changes} = gameAt()
        game.load({startFen: game.startFen, moves: ["e4", "e5", "Nf3"], headers: {}, end: {result: "1-0", reason: "other", text: "x"}})
        game.setReview({values: [0, 0, 0, 0], marks: []})
        game.show(1)
        game.playHere("c5")
        game.playHere("Nf3")
        const nf3 = game.shown
        game.promoteLine()
        assert.deepEqual(game.moves.map((m) => m.san), ["e4", "c5", "Nf3"])
        assert.deepEqual(game.chess.history(), ["e4", "c5", "Nf3"])
        assert.equal(game.turn, "b")
        assert.deepEqual([game.review, game.end, game.shown, game.inSideLine], [null, null, nf3, false])
        game.promoteLine() // on the game's line already: nothing
        game.show(1)
        game.playHere("d5")
        assert.equal(game.inSideLine, true)
        game.deleteLine()
        assert.equal(game.shown, game.line()[1])
        assert.deepEqual(game.line()[1].children.map((n) => n.move.san), ["c5", "e5"])
        game.show(2)
        game.deleteLine() // the game's own moves are not dropped this way
        assert.deepEqual(game.moves.map((m) => m.san), ["e4", "c5", "Nf3"])
        assert.deepEqual(changes.filter((c) => c.endsWith("Line")), ["promoteLine", "deleteLine"])
    })

    test("a game in progress cannot go to the analysis board", () => {
        const {game} = gameAt()
        game.play("e4")
        game.analyse()
        assert.equal(game.mode, "play")
    })

    test("a kept game comes back stopped, and continues with its clocks", () => {
        const {game, time} = gameAt()
        playAll(game, ["e4", "e5", "Nf3"])
        time.now = 4000
        const saved = JSON.parse(JSON.stringify(game.toSaved()))
        const {game: again, time: later} = gameAt()
        later.now = 100000
        again.restore(saved)
        assert.equal(again.suspended, true)
        assert.equal(again.playing, false)
        assert.deepEqual(again.moves.map((m) => m.san), ["e4", "e5", "Nf3"])
        assert.deepEqual(again.clock.left, {w: 62000, b: 56000})
        again.resume()
        assert.equal(again.clock.running, "b")
        later.now = 101000
        assert.equal(again.clock.toJSON().left.b, 55000)
        assert.throws(() => again.restore({...saved, moves: ["e2e4", "e2e4"]}))
        assert.throws(() => again.restore({...saved, clock: {base: 1, increment: 0, left: {}}}))
    })

    test("only a game with moves that goes on is kept", () => {
        const {game} = gameAt()
        assert.equal(game.toSaved(), null)
        game.play("e4")
        assert.notEqual(game.toSaved(), null)
        game.abort()
        assert.equal(game.toSaved(), null)
    })

    test("every change is announced by its name", () => {
        const {game, changes} = gameAt()
        playAll(game, ["e4", "e5"])
        game.show(0)
        game.setPremove({from: "g1", to: "f3"})
        game.resign()
        assert.deepEqual(changes, ["start", "play", "play", "show", "premove", "resign"])
    })

    test("the positions of a game for a review, each with its end by the rules", () => {
        const {game} = gameAt()
        playAll(game, ["f3", "e5", "g4", "Qh4#"])
        const positions = game.positions()
        assert.equal(positions.length, 5)
        assert.deepEqual(positions[2].moves, ["f2f3", "e7e5"])
        assert.equal(positions[2].fen, game.moves[1].after)
        assert.deepEqual(positions.map((p) => p.end?.reason ?? null), [null, null, null, null, "checkmate"])
        assert.deepEqual(game.searchPosition(1), {startFen: game.startFen, moves: ["f2f3"], fen: game.moves[0].after})
    })
})
