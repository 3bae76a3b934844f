#!/usr/bin/env bash
# Resident memory of the engine over a long "go infinite": samples VmRSS (and the peak so far,
# VmHWM) from /proc at a fixed interval, with the last depth the search completed. Linux only.
#
# usage: bench/memory_curve.sh [kovra binary] [seconds, default 600] [interval, default 30] [FEN]
# Build first: cmake --preset release && cmake --build --preset release
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
kovra="${1:-$here/../build/release/src/kovra}"
seconds="${2:-600}"
every="${3:-30}"
fen="${4:-r1br2k1/pp3pb1/n1pp1npp/q7/2PN1B2/P1N3PP/1PQ1PPB1/R2R2K1 b - - 2 15}"

[ -x "$kovra" ] || { echo "no engine at $kovra (build the release preset)"; exit 1; }
work="$(mktemp -d)"
mkfifo "$work/in"
"$kovra" < "$work/in" > "$work/out" &
pid=$!
exec 3> "$work/in"
trap 'exec 3>&-; kill "$pid" 2> /dev/null || true; rm -rf "$work"' EXIT

kib() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$pid/status"; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
lastDepth() { awk '$1 == "info" && $2 == "depth" { d = $3; n = $12 } END { print d " " n }' "$work/out"; }

echo "position fen $fen" >&3
echo "isready" >&3
until grep -q '^readyok' "$work/out"; do sleep 0.1; done
echo "engine $kovra, pid $pid, before the search: $(mib "$(kib VmRSS)") MiB resident"
echo "go infinite" >&3
start=$(date +%s.%N)
printf "%8s %10s %10s %6s %14s\n" seconds rss_mib peak_mib depth "its nodes"
for ((t = every; t <= seconds; t += every)); do
    sleep "$(awk -v s="$start" -v t="$t" -v now="$(date +%s.%N)" 'BEGIN { w = s + t - now; print (w > 0 ? w : 0) }')"
    read -r depth nodes <<< "$(lastDepth)"
    printf "%8d %10s %10s %6s %14s\n" "$t" "$(mib "$(kib VmRSS)")" "$(mib "$(kib VmHWM)")" \
        "${depth:--}" "${nodes:--}"
done
echo "stop" >&3
until grep -q '^bestmove' "$work/out"; do sleep 0.1; done
echo "quit" >&3
wait "$pid"
grep '^bestmove' "$work/out"
