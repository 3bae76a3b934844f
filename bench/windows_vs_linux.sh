#!/usr/bin/env bash
# Runs the Linux kovra-bench and the Windows kovra-bench.exe (under Wine) in turns and prints the
# Windows build's speed as a ratio of the Linux build's. Both search the same nodes (the same
# signature), so the ratio is one of processor time: on a machine shared with other work the
# wall clock mostly measures the others, the processor time a program was given much less. The
# best and the middle run of each side are compared; the nodes/s the bench prints are shown too.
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
linux_times="" windows_times=""
for ((r = 1; r <= rounds; ++r)); do
    read -r lcpu lnps lsig < <(run "$linux" "$depth")
    read -r wcpu wnps wsig < <(run sh "$root/cmake/wine-run.sh" "$windows" "$depth")
    echo "round $r: linux ${lcpu} s (${lnps} nodes/s), windows ${wcpu} s (${wnps} nodes/s)"
    [ "$lsig" = "$wsig" ] || { echo "signatures differ: linux $lsig, windows $wsig"; exit 1; }
    linux_times="$linux_times $lcpu"
    windows_times="$windows_times $wcpu"
done
echo "signature $lsig on both"
# On a shared machine a run's processor time still varies by a tenth or more between runs of the
# same program, so both the best and the middle run of each side are shown.
awk -v l="$linux_times" -v w="$windows_times" '
    function sorted(text, a,    n, i, j, t) {
        n = split(text, a, " ")
        for (i = 2; i <= n; ++i)
            for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return n
    }
    function median(a, n) { return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
    BEGIN {
        n = sorted(l, ls); sorted(w, ws)
        printf "best processor time: linux %.2f s, windows %.2f s: windows at %.2fx linux\n",
            ls[1], ws[1], ls[1] / ws[1]
        printf "median processor time: linux %.2f s, windows %.2f s: windows at %.2fx linux\n",
            median(ls, n), median(ws, n), median(ls, n) / median(ws, n)
    }'
