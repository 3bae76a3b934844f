#!/usr/bin/env bash
# Search speed against Debian's Ethereal: nodes per second of kovra-bench and of
# Ethereal's own bench, both on one thread, run in turns in one go.
#
# The machine may be shared, so the two run alternately ROUNDS times (default 3)
# and each side's best round counts: a round slowed by other work says nothing
# about the engine. Prints both speeds and the ratio kovra/ethereal (higher is
# better). The two benches search different positions to different depths:
# the ratio compares raw node rates, not strength.
#
# kovra-bench times each search whole, as a GUI sees it: the driver looks for the
# walk's result every 2 ms and starts the next iteration 2 ms after taking it, so
# every iteration also waits for the driver. Ethereal's bench times its search
# alone. A second ratio divides kovra-bench's nodes by the processor time it was
# given, which leaves those waits out (and counts the driver's few cycles).
#
# usage: bench/search_vs_ethereal.sh [kovra-bench binary] [kovra-bench depth]
# Build first: cmake --preset release && cmake --build --preset release
# Ethereal:    apt-get install ethereal-chess
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
kovra_bench="${1:-$here/../build/release/bench/kovra-bench}"
depth="${2:-5}"
ethereal="${ETHEREAL:-/usr/games/ethereal-chess}"
rounds="${ROUNDS:-3}"
# Ethereal's bench arguments: depth, threads, hash in MB (its defaults, spelt out).
ethereal_args=(bench 13 1 16)

[ -x "$kovra_bench" ] || { echo "no kovra-bench at $kovra_bench (build the release preset)"; exit 1; }
[ -x "$ethereal" ] || { echo "no ethereal at $ethereal (apt-get install ethereal-chess)"; exit 1; }

best_kovra=0 best_kovra_cpu=0 best_ethereal=0 kovra_nodes=0 ethereal_nodes=0
out_file=$(mktemp) time_file=$(mktemp)
trap 'rm -f "$out_file" "$time_file"' EXIT
TIMEFORMAT='%U %S'  # bash's own timer: the run's processor time, user and system
for round in $(seq "$rounds"); do
    # The timer writes to the group's error stream; kovra-bench's own errors go to the script's.
    { time "$kovra_bench" "$depth" > "$out_file" 2>&3; } 3>&2 2> "$time_file"
    cpu=$(awk '{ print $1 + $2 }' "$time_file")
    out=$(cat "$out_file")
    nps=$(sed -n 's/^total .* nodes \([0-9]*\) .* nodes\/s \([0-9]*\)$/\2/p' <<< "$out")
    kovra_nodes=$(sed -n 's/^signature //p' <<< "$out")
    [ -n "$nps" ] || { echo "kovra-bench printed no total line"; exit 1; }
    cpu_nps=$(echo "$kovra_nodes / $cpu" | bc)
    printf 'round %d  kovra     %10d nodes/s, %d per processor second (signature %s)\n' \
        "$round" "$nps" "$cpu_nps" "$kovra_nodes"
    [ "$nps" -gt "$best_kovra" ] && best_kovra=$nps
    [ "$cpu_nps" -gt "$best_kovra_cpu" ] && best_kovra_cpu=$cpu_nps

    out=$("$ethereal" "${ethereal_args[@]}" 2>&1)
    nps=$(sed -n 's/^NPS *: *\([0-9]*\).*/\1/p' <<< "$out")
    ethereal_nodes=$(sed -n 's/^Nodes *: *\([0-9]*\).*/\1/p' <<< "$out")
    [ -n "$nps" ] || { echo "ethereal printed no NPS line"; exit 1; }
    printf 'round %d  ethereal  %10d nodes/s (nodes %s)\n' "$round" "$nps" "$ethereal_nodes"
    [ "$nps" -gt "$best_ethereal" ] && best_ethereal=$nps
done

printf 'kovra-bench depth %s: %d nodes/s (best of %d)\n' "$depth" "$best_kovra" "$rounds"
printf 'ethereal %s: %d nodes/s (best of %d)\n' "${ethereal_args[*]}" "$best_ethereal" "$rounds"
printf 'ratio kovra/ethereal: %.2f\n' "$(echo "$best_kovra / $best_ethereal" | bc -l)"
printf 'ratio kovra/ethereal per processor second: %.2f (kovra %d)\n' \
    "$(echo "$best_kovra_cpu / $best_ethereal" | bc -l)" "$best_kovra_cpu"
