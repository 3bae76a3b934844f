#!/usr/bin/env bash
# Runs every fuzz target of the fuzz build for a fixed time each, one after another.
#   fuzz/run.sh [SECONDS-PER-TARGET] [TARGET...]
# Needs `cmake --preset fuzz && cmake --build --preset fuzz` first. The corpus grows in
# build/fuzz/corpus/<target> and is kept between runs; inputs that fail land in
# build/fuzz/artifacts/. Exits non-zero when any target finds a fault.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
build=build/fuzz
targets=("$@")
if ((${#targets[@]} == 0)); then
    for t in "$build"/fuzz/*_fuzz; do targets+=("$(basename "$t")"); done
fi

mkdir -p "$build/artifacts"
failed=0
passed=0
for target in "${targets[@]}"; do
    binary=$build/fuzz/$target
    [ -x "$binary" ] || { echo "$target: not built"; failed=$((failed + 1)); continue; }
    corpus=$build/corpus/$target
    mkdir -p "$corpus"
    options=(-max_total_time="$seconds" -print_final_stats=1 -close_fd_mask=1
             -artifact_prefix="$build/artifacts/$target-")
    case $target in
        fen_fuzz) options+=(-max_len=256) ;;
        movetext_fuzz) options+=(-max_len=16) ;;
        args_fuzz) options+=(-max_len=512 -dict=fuzz/args.dict) ;;
        # A session runs searches on other threads; a slow input is a fault worth keeping.
        uci_fuzz) options+=(-max_len=2048 -dict=fuzz/uci.dict -timeout=30) ;;
    esac
    seeds=()
    [ -d "$build/fuzz/seeds/$target" ] && seeds+=("$build/fuzz/seeds/$target")
    log=$build/$target.log
    echo "== $target for $seconds s"
    if "$binary" "${options[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
        inputs=$(find "$corpus" -mindepth 1 -maxdepth 1 | wc -l)
        echo "$target: ${runs:-?} executions (${rate:-?}/s), corpus $inputs inputs"
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "$target: FAULT FOUND, see $log and $build/artifacts/"
        tail -n 60 "$log"
    fi
done
echo "fuzz: $passed passed, $failed failed"
((failed == 0))
