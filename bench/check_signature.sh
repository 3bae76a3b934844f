#!/usr/bin/env bash
# Runs kovra-bench at a depth and compares its signature with the one bench/signature.txt keeps.
#
# usage: bench/check_signature.sh [kovra-bench binary] [depth, default 4]
# Build first: cmake --preset release && cmake --build --preset release
# A binary for another processor runs under the emulator given in KOVRA_EMULATOR, e.g.
#   KOVRA_EMULATOR="qemu-aarch64 -L /usr/aarch64-linux-gnu" bench/check_signature.sh \
#       build/linux-arm64/bench/kovra-bench
# and the WebAssembly build under Node.js:
#   KOVRA_EMULATOR="node bench/wasm_run.mjs" bench/check_signature.sh build/wasm/bench/kovra-bench.js
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bench="${1:-$here/../build/release/bench/kovra-bench}"
depth="${2:-4}"
read -r -a emulator <<< "${KOVRA_EMULATOR:-}"

[ -f "$bench" ] || { echo "no kovra-bench at $bench (build the release preset)"; exit 1; }
expected=$(awk -v d="$depth" '!/^#/ && $1 == d { print $2 }' "$here/signature.txt")
[ -n "$expected" ] || { echo "bench/signature.txt keeps no signature for depth $depth"; exit 1; }

output=$(${emulator[@]+"${emulator[@]}"} "$bench" "$depth")
actual=$(sed -n 's/^signature \([0-9]*\)$/\1/p' <<< "$output")
grep '^total' <<< "$output"
if [ "$actual" != "$expected" ]; then
    echo "signature at depth $depth is ${actual:-missing}, expected $expected: the search changed"
    exit 1
fi
echo "signature at depth $depth: $actual, as expected"
