// The clock and the time controls, without a browser: bounds of a control from a link, and
// how the clock reads.
import assert from "node:assert/strict"
import {describe, test} from "node:test"

import {Clock, describeControl, formatClock, parseControl} from "../../page/clock.js"
import {goCommand, UNTIMED_MOVETIME} from "../../page/levels.js"

describe("clocks", () => {
    const controls = [
        ["180+2", {base: 180000, increment: 2000}],
        ["10+0.1", {base: 10000, increment: 100}],
        ["10800+180", {base: 10800000, increment: 180000}],
        ["untimed", null],
        ["0+0", /above 0 s/],
        ["0.0+1", /above 0 s/],
        ["10801+0", /to 3 hours/],
        ["99999+0", /to 3 hours/],
        ["60+181", /to 3 minutes/],
        ["60", /not a clock/],
        ["-5+1", /not a clock/],
        ["60+1+1", /not a clock/],
        ["Infinity+0", /not a clock/],
    ]
    for (const [text, expected] of controls) {
        test(`the control ${text}`, () => {
            if (expected instanceof RegExp) assert.throws(() => parseControl(text), expected)
            else assert.deepEqual(parseControl(text), expected)
        })
    }

    test("controls in words", () => {
        assert.equal(describeControl("180+2"), "3 min + 2 s")
        assert.equal(describeControl("45+0.5"), "45 s + 0.5 s")
        assert.equal(describeControl("untimed"), "untimed")
    })

    test("the clock reads minutes, tenths in the last 20 s, hours past the hour", () => {
        const cases = [[180000, "3:00"], [20001, "0:20"], [19900, "0:19.9"], [19801, "0:19.9"], [1, "0:00.1"], [-5, "0:00.0"],
            [3 * 3600000, "3:00:00"], [3600000 + 61000, "1:01:01"]]
        for (const [ms, text] of cases) assert.equal(formatClock(ms), text, String(ms))
    })

    test("only the running side's time goes; a flag stops at zero", () => {
        let now = 0
        const clock = new Clock(1000, 500, () => now)
        clock.run("w")
        now = 400
        clock.run("b")
        clock.credit("w")
        now = 1500
        assert.equal(clock.flagged(), "b")
        assert.deepEqual(clock.left, {w: 1100, b: 0})
        assert.deepEqual(Clock.fromJSON(clock.toJSON(), () => now).left, {w: 1100, b: 0})
    })

    test("KOVRA's go command at each level, timed and untimed", () => {
        let now = 0
        const clock = new Clock(60000, 1000, () => now)
        clock.run("b")
        now = 2500.4
        assert.equal(goCommand("8", clock), "movetime 500")
        assert.equal(goCommand("clock", clock), "wtime 60000 btime 57500 winc 1000 binc 1000")
        assert.equal(goCommand("clock", null), `movetime ${UNTIMED_MOVETIME}`)
    })
})
