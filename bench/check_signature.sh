#!/usr/bin/env bash
# Runs kovra-bench at a depth over a file of positions and compares its signature with the one
# bench/signature.txt keeps.
#
# usage: bench/check_signature.sh [kovra-bench binary] [depth, default 4] [positions, default bench]
# POSITIONS names tests/data/POSITIONS.epd ("bench", or "ties": the queen ending at depth 10).
# Build first: cmake --preset release && cmake --build --preset release
# A binary for another processor or system runs under the command given in KOVRA_EMULATOR, e.g.
#   KOVRA_EMULATOR="qemu-aarch64 -L /usr/aarch64-linux-gnu" bench/check_signature.sh \
#       build/linux-arm64/bench/kovra-bench 5
# and the WebAssembly build under Node.js:
#   KOVRA_EMULATOR="node bench/wasm_run.mjs" bench/check_signature.sh build/wasm/bench/kovra-bench.js
# The position file is given to the binary as an absolute path of this machine.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bench="${1:-$here/../build/release/bench/kovra-bench}"
depth="${2:-4}"
positions="${3:-bench}"
epd="$(cd "$here/../tests/data" && pwd)/$positions.epd"
read -r -a emulator <<< "${KOVRA_EMULATOR:-}"

[ -f "$bench" ] || { echo "no kovra-bench at $bench (build the release preset)"; exit 1; }
[ -f "$epd" ] || { echo "no position file $epd"; exit 1; }
expected=$(awk -v p="$positions" -v d="$depth" '!/^#/ && $1 == p && $2 == d { print $3 }' \
               "$here/signature.txt")
[ -n "$expected" ] ||
    { echo "bench/signature.txt keeps no signature for $positions at depth $depth"; exit 1; }

started=$(date +%s)
# A Windows build writes its lines in text mode, ending in "\r\n".
output=$(${emulator[@]+"${emulator[@]}"} "$bench" "$depth" "$epd" | tr -d '\r')
actual=$(sed -n 's/^signature \([0-9]*\)$/\1/p' <<< "$output")
grep '^total' <<< "$output"
if [ "$actual" != "$expected" ]; then
    echo "signature of $positions at depth $depth is ${actual:-missing}, expected $expected:" \
         "the search changed"
    exit 1
fi
echo "signature of $positions at depth $depth: $actual, as expected ($(( $(date +%s) - started )) s)"
