// KOVRA's levels: how long it thinks over a move at each, as the rest of the "go" command.
// The levels of a fixed time ignore the clock; the full level plays on its own clock, or, in
// a game without clocks, at a pace of its own.
export const UNTIMED_MOVETIME = 5000

// `level` is the level choice's value (a move time in ms, or "clock"); `clock` the game's
// (null when untimed).
export function goCommand(level, clock) {
    if (level !== "clock") return `movetime ${Number(level)}`
    if (!clock) return `movetime ${UNTIMED_MOVETIME}`
    clock.charge()
    const ms = (side) => Math.max(0, Math.round(clock.left[side]))
    return `wtime ${ms("w")} btime ${ms("b")} winc ${clock.increment} binc ${clock.increment}`
}
