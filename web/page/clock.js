// A chess clock of two sides with an increment, and the time controls a game may have. The
// clock only counts: which side's time runs, and when, the game decides (see game.js).
export const other = (side) => (side === "w" ? "b" : "w")

export class Clock {
    // `base` and `increment` in ms; `now` gives the time in ms (the tests pass their own).
    constructor(base, increment, now = () => performance.now()) {
        this.base = base
        this.increment = increment
        this.now = now
        this.left = {w: base, b: base}
        this.running = null // the side whose time runs
        this.since = 0
    }

    // The time control as PGN writes it, e.g. "180+2".
    get control() {
        return `${this.base / 1000}+${this.increment / 1000}`
    }

    // The running side's time is brought up to now.
    charge() {
        const now = this.now()
        if (this.running) this.left[this.running] -= now - this.since
        this.since = now
    }

    // `side`'s time runs from now (null: nobody's).
    run(side) {
        this.charge()
        this.running = side
    }

    // `side` has made a timed move: it gets its increment.
    credit(side) {
        this.left[side] += this.increment
    }

    // The side whose time ran out, if any.
    flagged() {
        this.charge()
        if (this.running && this.left[this.running] <= 0) {
            this.left[this.running] = 0
            return this.running
        }
        return null
    }

    toJSON() {
        this.charge()
        return {base: this.base, increment: this.increment, left: {...this.left}}
    }

    static fromJSON(saved, now) {
        const clock = new Clock(saved.base, saved.increment, now)
        for (const side of ["w", "b"]) {
            if (!Number.isFinite(saved.left?.[side])) throw new Error("a kept clock without its time")
            clock.left[side] = saved.left[side]
        }
        return clock
    }
}

export function formatClock(ms) {
    const tenths = Math.max(0, Math.ceil(ms / 100))
    const minutes = Math.floor(tenths / 600)
    const seconds = Math.floor(tenths / 10) % 60
    const tail = tenths < 200 ? `.${tenths % 10}` : ""
    if (minutes < 60) return `${minutes}:${String(seconds).padStart(2, "0")}${tail}`
    return `${Math.floor(minutes / 60)}:${String(minutes % 60).padStart(2, "0")}:${String(seconds).padStart(2, "0")}`
}

// The clocks a game may have: none ("untimed"), or base + increment in seconds, from above
// nothing to three hours and from nothing to three minutes a move.
export const UNTIMED = "untimed"
export const DEFAULT_CONTROL = "180+2"
export const LIMITS = {base: 3 * 3600, increment: 180}

// {base, increment} in ms for "180+2", null for "untimed"; throws an Error saying what is
// wrong with any other text.
export function parseControl(text) {
    if (text === UNTIMED) return null
    const match = /^(\d+(?:\.\d+)?)\+(\d+(?:\.\d+)?)$/.exec(String(text).trim())
    if (!match) throw new Error(`"${text}" is not a clock: seconds + increment, e.g. 180+2`)
    const [base, increment] = [Number(match[1]), Number(match[2])]
    if (!(base > 0 && base <= LIMITS.base)) throw new Error(`a clock of ${base} s: from above 0 s to 3 hours`)
    if (!(increment <= LIMITS.increment)) throw new Error(`an increment of ${increment} s: from 0 s to 3 minutes`)
    return {base: Math.round(base * 1000), increment: Math.round(increment * 1000)}
}

// A control's words for the clock choice, e.g. "3 min + 2 s", "45 s + 0.5 s", "untimed".
export function describeControl(text) {
    const control = parseControl(text)
    if (!control) return "untimed"
    const base = control.base % 60000 === 0 ? `${control.base / 60000} min` : `${control.base / 1000} s`
    return `${base} + ${control.increment / 1000} s`
}
