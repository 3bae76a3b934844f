// A chess clock of two sides with an increment. It is stopped until `start`; `press`
// ends a side's turn (adding the increment) and starts the other's.
export const other = (side) => (side === "w" ? "b" : "w")

export class Clock {
    constructor(seconds = 180, increment = 2) {
        this.reset(seconds, increment)
    }

    reset(seconds, increment) {
        this.base = seconds * 1000
        this.increment = increment * 1000
        this.left = {w: this.base, b: this.base}
        this.running = null // the side whose time runs
        this.since = 0
    }

    // The time control as PGN writes it, e.g. "180+2".
    get control() {
        return `${this.base / 1000}+${this.increment / 1000}`
    }

    charge() {
        const now = performance.now()
        if (this.running) this.left[this.running] -= now - this.since
        this.since = now
    }

    start(side) {
        this.charge()
        this.running = side
        this.since = performance.now()
    }

    // `side` has moved: it gets its increment and the other side's time runs.
    press(side) {
        this.charge()
        this.left[side] += this.increment
        this.running = other(side)
    }

    stop() {
        this.charge()
        this.running = null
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

    static fromJSON(saved) {
        const clock = new Clock(saved.base / 1000, saved.increment / 1000)
        clock.left = {...saved.left}
        return clock
    }
}

export function formatClock(ms) {
    const tenths = Math.max(0, Math.ceil(ms / 100))
    const minutes = Math.floor(tenths / 600)
    const seconds = Math.floor(tenths / 10) % 60
    const tail = tenths < 200 ? `.${tenths % 10}` : ""
    return `${minutes}:${String(seconds).padStart(2, "0")}${tail}`
}
