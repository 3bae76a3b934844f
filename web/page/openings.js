// Opening names: the table of named openings (ECO code, name, position) and the name of a
// line, which is that of the last position of the line the table knows. Positions rather
// than move orders are matched, so that a line that transposes into an opening is named.
//
// The table is built from the source lists in web/openings/ when the page is assembled, one
// opening a line: "ECO<tab>name<tab>position", the position being a FEN's first four fields.

// The part of a FEN that says which position it is: the pieces, the side to move, castling
// and the en-passant square (which chess.js writes only when a capture there is legal).
export function positionKey(fen) {
    return fen.trim().split(/\s+/, 4).join(" ")
}

// The table from its text: a Map from position key to {eco, name}. A line that is not an
// opening (the header, a blank line) is passed over; the first of two names for one position
// is kept.
export function parseOpenings(text) {
    const table = new Map()
    for (const line of text.split("\n")) {
        const [eco, name, position] = line.split("\t")
        if (!/^[A-E]\d\d$/.test(eco) || !name || !position) continue
        const key = positionKey(position)
        if (!table.has(key)) table.set(key, {eco, name})
    }
    return table
}

// The opening of a line given as the FENs of its positions from its start: that of the
// latest position in the table, or null when the table knows none of them.
export function openingOf(table, fens) {
    for (let i = fens.length - 1; i >= 0; i--) {
        const opening = table.get(positionKey(fens[i]))
        if (opening) return opening
    }
    return null
}

// The table from the bytes of its file: gzip, as the page is shipped, or already plain text
// where a server has undone the gzip on the way (one that sends .gz files with
// Content-Encoding: gzip).
export async function readOpenings(bytes) {
    const data = new Uint8Array(bytes)
    const gzipped = data[0] === 0x1f && data[1] === 0x8b
    const text = gzipped
        ? await new Response(new Blob([data]).stream().pipeThrough(new DecompressionStream("gzip"))).text()
        : new TextDecoder().decode(data)
    return parseOpenings(text)
}

// The page's table, from its own files.
export const OPENINGS_FILE = "openings/openings.tsv.gz"

export async function loadOpenings(url = OPENINGS_FILE) {
    const response = await fetch(url)
    if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`)
    return readOpenings(await response.arrayBuffer())
}
