#!/usr/bin/env bash
# Perft speed against Debian's stockfish on the same positions and depths.
#
# Each line of the suite runs at its deepest depth with at most MAX_NODES leaves
# (default 20 million). Our binary runs once per line, as users run it; stockfish
# runs every line in one process, so its start-up (about 0.2 s) is paid once.
# Prints both totals, both times and the ratio ours/stockfish (lower is better).
#
# usage: bench/perft_vs_stockfish.sh [kovra binary] [epd file] [-vh]
# Build first: cmake --preset release && cmake --build --preset release
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
kovra="${1:-$here/../build/release/src/kovra}"
epd="${2:-$here/../tests/data/perft.epd}"
flag="${3:-}"
stockfish="${STOCKFISH:-/usr/games/stockfish}"
max_nodes="${MAX_NODES:-20000000}"

[ -x "$kovra" ] || { echo "no kovra binary at $kovra (build the release preset)"; exit 1; }
[ -x "$stockfish" ] || { echo "no stockfish at $stockfish (apt-get install stockfish)"; exit 1; }

fens=() depths=() expected=()
while IFS= read -r line; do
    [ -n "$line" ] || continue
    fen="${line%% ;*}"
    best_depth=0 best_count=0
    IFS=';' read -ra fields <<< "${line#* ;}"
    for field in "${fields[@]}"; do
        read -r d n <<< "$field"
        d="${d#D}"
        if [ "$n" -le "$max_nodes" ] && [ "$d" -gt "$best_depth" ]; then best_depth=$d best_count=$n; fi
    done
    [ "$best_depth" -gt 0 ] || continue
    fens+=("$fen") depths+=("$best_depth") expected+=("$best_count")
done < "$epd"

now() { date +%s.%N; }

# The clock covers the engines alone: their output goes to files, read once it has stopped. A
# command substitution with sed per line cost the script about 6 ms a line, a fifth of our total.
out_dir=$(mktemp -d)
trap 'rm -rf "$out_dir"' EXIT

# Ours: one process per line.
start=$(now)
for i in "${!fens[@]}"; do
    "$kovra" perft fen "${fens[$i]}" "${depths[$i]}" ${flag:+"$flag"} > "$out_dir/kovra.$i"
done
ours_time=$(echo "$(now) - $start" | bc -l)
ours_total=0 mismatches=0
for i in "${!fens[@]}"; do
    got=$(sed -n "s/^test perft: PERFT(${depths[$i]}) = //p" "$out_dir/kovra.$i")
    ours_total=$((ours_total + got))
    if [ "$got" != "${expected[$i]}" ]; then
        echo "mismatch: ${fens[$i]} depth ${depths[$i]}: ours $got, expected ${expected[$i]}"
        mismatches=$((mismatches + 1))
    fi
done

# Stockfish: one process for all lines.
script=$(for i in "${!fens[@]}"; do
    printf 'position fen %s\ngo perft %s\n' "${fens[$i]}" "${depths[$i]}"
done; echo quit)
start=$(now)
printf '%s\n' "$script" | "$stockfish" > "$out_dir/stockfish"
sf_time=$(echo "$(now) - $start" | bc -l)
sf_total=$(sed -n 's/^Nodes searched: //p' "$out_dir/stockfish" | awk '{s += $1} END {print s + 0}')

printf 'lines:     %d (deepest depth with at most %d leaves)\n' "${#fens[@]}" "$max_nodes"
printf 'kovra%s: %d leaves in %.3f s (%.0f leaves/s)\n' "${flag:+ $flag}" "$ours_total" \
    "$ours_time" "$(echo "$ours_total / $ours_time" | bc -l)"
printf 'stockfish: %d leaves in %.3f s (%.0f leaves/s)\n' "$sf_total" "$sf_time" \
    "$(echo "$sf_total / $sf_time" | bc -l)"
printf 'ratio ours/stockfish: %.2f\n' "$(echo "$ours_time / $sf_time" | bc -l)"
if [ "$mismatches" -ne 0 ] || [ "$ours_total" -ne "$sf_total" ]; then echo "COUNTS DIFFER"; exit 1; fi
