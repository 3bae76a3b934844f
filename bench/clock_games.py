#!/usr/bin/env python3
"""Games on the clock against Debian's stockfish, to see how KOVRA keeps its time.

Plays games at one time control, KOVRA white and black in turn, against stockfish weakened
to a UCI_Elo, with a second stockfish at full strength as referee (legal moves, checkmate,
stalemate); this script applies the threefold and fifty-move rules and a move cap. Each
side's clock is run the way a tournament manager runs it: the time from sending "position"
and "go" to reading "bestmove" is taken off, a clock below zero loses on time, and then the
increment is added. Prints one line per game, with KOVRA's clock at the end and at its
lowest, and a summary.

    bench/clock_games.py --tc 1+0.01 --minutes 3
    bench/clock_games.py --tc 10+0 --games 10 --engine build/release/src/kovra
"""
import argparse
import statistics
import subprocess
import sys
import time

OPENINGS = [
    [],
    ["e2e4", "c7c5", "g1f3", "d7d6"],
    ["d2d4", "g8f6", "c2c4", "e7e6"],
    ["c2c4", "e7e5", "b1c3", "g8f6", "g2g3"],
    ["e2e4", "e7e5", "g1f3", "b8c6", "f1b5"],
    ["d2d4", "d7d5", "c2c4", "c7c6"],
]


class Uci:
    def __init__(self, command):
        self.proc = subprocess.Popen([command], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, bufsize=1)

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def read_until(self, prefix):
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("engine ended while waiting for " + prefix)
            line = line.rstrip("\r\n")
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def sync(self):
        self.send("isready")
        self.read_until("readyok")

    def quit(self):
        self.send("quit")
        self.proc.wait(10)


def position(moves):
    return "position startpos" + (" moves " + " ".join(moves) if moves else "")


def examine(referee, moves):
    """The legal moves, whether the side to move is in check, and the FEN."""
    referee.send(position(moves))
    referee.send("go perft 1")
    legal = [l.split(":")[0] for l in referee.read_until("Nodes searched:")
             if ": " in l and not l.startswith("Nodes")]
    referee.send("d")
    fen, in_check = "", False
    for l in referee.read_until("Checkers:"):
        if l.startswith("Fen: "):
            fen = l[5:]
        if l.startswith("Checkers:"):
            in_check = l[len("Checkers:"):].strip() != ""
    return legal, in_check, fen


def play(kovra, opponent, referee, opening, kovra_white, start_ms, inc_ms, ply_cap, verbose):
    moves = list(opening)
    clock = [start_ms, start_ms]  # white, black
    lowest = start_ms
    longest = 0.0
    seen = {}
    kovra.send("ucinewgame")
    kovra.sync()
    opponent.send("ucinewgame")
    opponent.sync()
    while True:
        legal, in_check, fen = examine(referee, moves)
        white = len(moves) % 2 == 0
        side = "white" if white else "black"
        ours = white == kovra_white
        if not legal:
            ending = side + " is checkmated" if in_check else "stalemate"
            break
        key = " ".join(fen.split()[:4])
        seen[key] = seen.get(key, 0) + 1
        if seen[key] >= 3:
            ending = "threefold repetition"
            break
        if int(fen.split()[4]) >= 100:
            ending = "fifty-move rule"
            break
        if len(moves) >= ply_cap:
            ending = "move cap"
            break
        engine = kovra if ours else opponent
        start = time.monotonic()
        engine.send(position(moves))
        engine.send("go wtime %.0f btime %.0f winc %.0f binc %.0f"
                    % (clock[0], clock[1], inc_ms, inc_ms))
        move = engine.read_until("bestmove")[-1].split()[1]
        used = 1000 * (time.monotonic() - start)
        me = 0 if white else 1
        clock[me] -= used
        if ours:
            lowest = min(lowest, clock[me])
            longest = max(longest, used)
            if verbose:
                print("  ply %3d: %5.0f ms used, %6.0f ms left" % (len(moves) + 1, used, clock[me]))
        if clock[me] < 0:
            ending = side + " lost on time"
            break
        clock[me] += inc_ms
        if move not in legal:
            ending = side + " played an illegal move " + move
            break
        moves.append(move)
    ours_clock = clock[0 if kovra_white else 1]
    return ending, len(moves), ours_clock, lowest, longest, clock[1 if kovra_white else 0]


def score(ending, kovra_white):
    """KOVRA's score: 1, 0.5 or 0."""
    ours = "white" if kovra_white else "black"
    theirs = "black" if kovra_white else "white"
    if ending.startswith(ours):
        return 0.0
    if ending.startswith(theirs):
        return 1.0
    return 0.5


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--engine", default="build/release/src/kovra")
    ap.add_argument("--stockfish", default="/usr/games/stockfish")
    ap.add_argument("--tc", default="1+0.01", help="seconds+increment in seconds")
    ap.add_argument("--elo", type=int, default=1350, help="the opponent's UCI_Elo")
    ap.add_argument("--games", type=int, default=1000)
    ap.add_argument("--minutes", type=float, default=3.0, help="no new game after this")
    ap.add_argument("--ply-cap", type=int, default=300)
    ap.add_argument("--verbose", action="store_true", help="KOVRA's time and clock every move")
    args = ap.parse_args()
    base, inc = args.tc.split("+")
    start_ms, inc_ms = 1000 * float(base), 1000 * float(inc)

    kovra = Uci(args.engine)
    kovra.send("uci")
    kovra.read_until("uciok")
    opponent = Uci(args.stockfish)
    opponent.send("uci")
    opponent.read_until("uciok")
    opponent.send("setoption name UCI_LimitStrength value true")
    opponent.send("setoption name UCI_Elo value %d" % args.elo)
    referee = Uci(args.stockfish)
    referee.send("uci")
    referee.read_until("uciok")

    began = time.monotonic()
    results = []
    for g in range(args.games):
        if time.monotonic() - began > 60 * args.minutes:
            break
        kovra_white = g % 2 == 0
        opening = OPENINGS[(g // 2) % len(OPENINGS)]
        ending, plies, left, lowest, longest, theirs = play(kovra, opponent, referee, opening,
                                                   kovra_white, start_ms, inc_ms, args.ply_cap,
                                                   args.verbose)
        results.append((ending, kovra_white, left, lowest))
        print("game %3d at %s, KOVRA %s: %-26s %3d plies; KOVRA's clock %6.0f ms at the end, "
              "%6.0f ms at the lowest, longest move %4.0f ms; stockfish's clock %6.0f ms"
              % (g + 1, args.tc, "white" if kovra_white else "black", ending, plies, left,
                 lowest, longest, theirs), flush=True)
    for e in (kovra, opponent, referee):
        e.quit()

    points = sum(score(e, w) for e, w, _, _ in results)
    ours_on_time = sum(1 for e, w, _, _ in results
                       if e == ("white" if w else "black") + " lost on time")
    theirs_on_time = sum(1 for e, _, _, _ in results if e.endswith("lost on time")) - ours_on_time
    lows = [low for _, _, _, low in results]
    print("%s: %d games, KOVRA %.1f points, KOVRA lost %d on time (stockfish %d); "
          "KOVRA's lowest clock: min %.0f ms, median %.0f ms"
          % (args.tc, len(results), points, ours_on_time, theirs_on_time,
             min(lows) if lows else 0, statistics.median(lows) if lows else 0))
    return 1 if ours_on_time else 0


if __name__ == "__main__":
    sys.exit(main())
