// What the page keeps in the browser between visits: the game in progress and the
// player's settings. A store the browser refuses (private mode, full) only loses them.
const GAME = "kovra.game"
const SETTINGS = "kovra.settings"

function read(key) {
    try {
        return JSON.parse(localStorage.getItem(key))
    } catch {
        return null
    }
}

function write(key, value) {
    try {
        if (value === null) localStorage.removeItem(key)
        else localStorage.setItem(key, JSON.stringify(value))
    } catch {
        // not kept: the page works on without it
    }
}

export const savedGame = () => read(GAME)
export const saveGame = (game) => write(GAME, game)
export const forgetGame = () => write(GAME, null)

export const settings = () => ({muted: false, level: "clock", ...read(SETTINGS)})
export const saveSettings = (changes) => write(SETTINGS, {...settings(), ...changes})
