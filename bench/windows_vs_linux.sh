#!/usr/bin/env bash
# Runs the Linux kovra-bench and the Windows kovra-bench.exe (under Wine) in turns and prints the
# Windows build's speed as a ratio of the Linux build's. Both search the same nodes (the same
# signature), so the ratio is one of processor time: on a machine shared with other work the
# wall clock mostly measures the others, the processor time a program was given does not. The
# best run of each side counts; the nodes/s the bench prints itself are shown too.
#
# usage: bench/windows_vs_linux.sh [depth, default 5] [rounds, default 3]
# Build first: the release preset and the windows preset (both build kovra-bench).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/.."
depth="${1:-5}"
rounds="${2:-3}"
linux="$root/build/release/bench/kovra-bench"
windows="$root/build/windows/bench/kovra-bench.exe"
[ -x "$linux" ] || { echo "no $linux (build the release preset)"; exit 1; }
[ -f "$windows" ] || { echo "no $windows (build the windows preset)"; exit 1; }
export WINEDEBUG=-all WINEPREFIX="${WINEPREFIX:-$root/build/windows/wineprefix}"

# Prints "<processor seconds> <nodes/s> <signature>" for one run of the given command.
run() {
    local out times
    TIMEFORMAT='%U %S'
    { times=$( { time "$@" > "$tmp" 2>/dev/null; } 2>&1 ); }
    out=$(tr -d '\r' < "$tmp")
    awk -v t="$times" -v o="$out" 'BEGIN {
        split(t, s, " "); n = split(o, lines, "\n")
        for (i = 1; i <= n; ++i) {
            if (lines[i] ~ /^total/) { k = split(lines[i], w, " "); nps = w[k] }
            if (lines[i] ~ /^signature/) { split(lines[i], w, " "); sig = w[2] }
        }
        printf "%.2f %s %s\n", s[1] + s[2], nps, sig }'
}

tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
sh "$root/cmake/wine-run.sh" wineboot >/dev/null 2>&1 || true  # a session up before timing
best_linux="" best_windows=""
for ((r = 1; r <= rounds; ++r)); do
    read -r lcpu lnps lsig < <(run "$linux" "$depth")
    read -r wcpu wnps wsig < <(run sh "$root/cmake/wine-run.sh" "$windows" "$depth")
    echo "round $r: linux ${lcpu} s (${lnps} nodes/s), windows ${wcpu} s (${wnps} nodes/s)"
    [ "$lsig" = "$wsig" ] || { echo "signatures differ: linux $lsig, windows $wsig"; exit 1; }
    if [ -z "$best_linux" ] || awk -v a="$lcpu" -v b="$best_linux" 'BEGIN { exit !(a < b) }'; then
        best_linux=$lcpu
    fi
    if [ -z "$best_windows" ] || awk -v a="$wcpu" -v b="$best_windows" 'BEGIN { exit !(a < b) }'; then
        best_windows=$wcpu
    fi
done
echo "signature $lsig on both"
awk -v l="$best_linux" -v w="$best_windows" 'BEGIN {
    printf "best processor time: linux %.2f s, windows %.2f s: windows at %.2fx linux\n", l, w, l / w }'
