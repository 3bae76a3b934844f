// The material count shown beside each side: the pieces it has taken in the line played,
// and by how much it is ahead on the board, in the usual pawn values.
export const PIECE_VALUE = {p: 1, n: 3, b: 3, r: 5, q: 9}
const ORDER = "pnbrq"

// For the position reached from `startFen` by `moves` (chess.js's verbose moves):
// {captured: {w, b}: the piece letters each side took, pawns first, queens last;
//  balance: White's material less Black's}. The balance is read from the board, so it counts
// promotions and a set-up position's pieces; the captures are those of the line only.
export function materialCount(startFen, moves) {
    const captured = {w: [], b: []}
    for (const move of moves) if (move.captured) captured[move.color].push(move.captured)
    for (const side of ["w", "b"]) captured[side].sort((x, y) => ORDER.indexOf(x) - ORDER.indexOf(y))
    const placement = (moves.at(-1)?.after ?? startFen).split(" ")[0]
    let balance = 0
    for (const letter of placement) {
        const value = PIECE_VALUE[letter.toLowerCase()]
        if (value) balance += letter === letter.toUpperCase() ? value : -value
    }
    return {captured, balance}
}
