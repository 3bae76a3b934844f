// Move, capture and check sounds made in the page with Web Audio: short tones, no files.
let context = null

function tone(frequency, start, length, volume, type = "sine") {
    const oscillator = context.createOscillator()
    const gain = context.createGain()
    oscillator.type = type
    oscillator.frequency.value = frequency
    const at = context.currentTime + start
    gain.gain.setValueAtTime(volume, at)
    gain.gain.exponentialRampToValueAtTime(0.0001, at + length)
    oscillator.connect(gain).connect(context.destination)
    oscillator.start(at)
    oscillator.stop(at + length)
}

export const sound = {
    muted: false,
    played: [], // what was played, for the tests
    // `move` is chess.js's move; the sound says whether it captured or gave check.
    move(move) {
        const kind = move.san.includes("+") || move.san.includes("#") ? "check" : move.captured ? "capture" : "move"
        this.played.push(kind)
        if (this.muted) return
        try {
            context ??= new AudioContext()
            if (context.state === "suspended") context.resume()
            if (kind === "move") tone(520, 0, 0.07, 0.25, "triangle")
            else if (kind === "capture") tone(260, 0, 0.12, 0.35, "square")
            else {
                tone(660, 0, 0.09, 0.25, "triangle")
                tone(880, 0.1, 0.12, 0.25, "triangle")
            }
        } catch {
            // no audio in this browser: the game goes on silently
        }
    },
}
