#!/usr/bin/env bash
# The page's levels rated on stockfish's UCI_Elo scale: each level plays as a UCI engine
# (node web/level-engine.mjs LEVEL) in fastchess matches. The upper levels meet stockfish
# with UCI_LimitStrength at a fixed UCI_Elo; the lower ones form a chain, each against the
# level above it, down from the one that meets stockfish's lowest UCI_Elo (1350). The
# weakest level also meets stockfish's Skill Level 0, which it should score at most 25 %
# against. Prints each pairing's result and each level's rating with its 95 % interval
# (the chain's intervals add up in quadrature).
#
# Stockfish plays at TC (default 5+0.05) on one thread; the levels play by depth or by a
# fixed time a move, whatever their clock, so they get a clock they never run short of. The
# full level is the native engine itself on a clock of its own, FULL_TC (default 60+1): on the
# page it plays on the game's clock, so its rating holds for that clock.
# Scores of 0 % or 100 % give no rating: the script says so.
#
# usage: bench/level_ratings.sh     (GAMES per pairing, default 100; CONCURRENCY, default 6,
#        games at once in all; OUT, the folder for the PGNs and logs, default a new one:
#        pairings already finished there are not played again)
# Needs: the release build (cmake --preset release && cmake --build --preset release),
#        npm ci in web/, fastchess (FASTCHESS, default on PATH), stockfish (STOCKFISH,
#        default /usr/games/stockfish; apt-get install stockfish).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
fastchess="${FASTCHESS:-fastchess}"
stockfish="${STOCKFISH:-/usr/games/stockfish}"
games="${GAMES:-100}"
concurrency="${CONCURRENCY:-6}"
tc="${TC:-5+0.05}"
full_tc="${FULL_TC:-60+1}"
out="${OUT:-$(mktemp -d)}"
openings="$root/tests/data/match-openings.epd"
export KOVRA_ENGINE="${KOVRA_ENGINE:-$root/build/release/src/kovra}"

# Pairings, "PLAYER OPPONENT": a level number, full (the full level: the engine on FULL_TC),
# sfELO (UCI_Elo) or skill0 (Skill Level 0).
pairings=(
    "full sf1750" "8 sf1700" "7 sf1400" "6 sf1350" "5 6" "4 5" "3 4" "2 3" "1 2" "1 skill0"
)
# Pairings run PARALLEL (default 3) at a time, sharing the concurrency; ONLY="full-sf1750 7-sf1400"
# plays just those.
parallel="${PARALLEL:-3}"
only="${ONLY:-}"

command -v "$fastchess" > /dev/null || { echo "no fastchess (set FASTCHESS)"; exit 1; }
[ -x "$stockfish" ] || { echo "no stockfish at $stockfish (apt-get install stockfish)"; exit 1; }
[ -x "$KOVRA_ENGINE" ] || { echo "no kovra at $KOVRA_ENGINE (build the release preset)"; exit 1; }
[ -d "$root/web/node_modules/chess.js" ] || { echo "no chess.js (npm ci in web/)"; exit 1; }
mkdir -p "$out"

# Adds the fastchess arguments of the engine named $1 to the array named $2.
engine_args() {
    local -n into="$2"
    case "$1" in
        sf*) into+=(-engine "cmd=$stockfish" "name=$1" "tc=$tc" option.UCI_LimitStrength=true "option.UCI_Elo=${1#sf}") ;;
        skill0) into+=(-engine "cmd=$stockfish" name=skill0 "tc=$tc" "option.Skill Level=0") ;;
        full) into+=(-engine "cmd=$KOVRA_ENGINE" name=full "tc=$full_tc") ;;
        *) into+=(-engine cmd=node "args=$root/web/level-engine.mjs $1" "name=L$1" tc=600+5) ;;
    esac
}

play() {
    local player="$1" opponent="$2"
    # A finished pairing's log is kept: delete it to play the pairing again.
    grep -q '^Finished match' "$out/$player-$opponent.log" 2> /dev/null && return
    local args=()
    engine_args "$player" args
    engine_args "$opponent" args
    # Adjudication shortens decided games: a score both sides agree on for four moves, or a
    # long dead draw. The levels report their best candidate's score, not their move's.
    "$fastchess" "${args[@]}" -each option.Threads=1 option.Hash=16 \
        -openings file="$openings" format=epd order=random \
        -rounds $((games / 2)) -games 2 -repeat -concurrency $((concurrency / parallel)) -recover \
        -draw movenumber=40 movecount=8 score=10 -resign movecount=4 score=1000 twosided=true \
        -maxmoves 200 -ratinginterval 0 -pgnout file="$out/$player-$opponent.pgn" \
        > "$out/$player-$opponent.log" 2>&1
}

running=0
for pairing in "${pairings[@]}"; do
    read -r player opponent <<< "$pairing"
    [ -n "$only" ] && [[ " $only " != *" $player-$opponent "* ]] && continue
    play "$player" "$opponent" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait

[ -n "$only" ] && exit 0

# An engine's name in the tables: Ln for a level number, the name itself otherwise.
name() { [[ "$1" == [0-9]* ]] && echo "L$1" || echo "$1"; }

# Each pairing's Elo difference and interval for its first player, from fastchess's last report.
echo "pairing              games  score     Elo difference"
declare -A diff error
for pairing in "${pairings[@]}"; do
    read -r player opponent <<< "$pairing"
    log="$out/$player-$opponent.log"
    elo=$(grep '^Elo:' "$log" | tail -1 | sed -E 's/^Elo: ([^ ]+) \+\/- ([^,]+),.*/\1 \2/')
    result=$(grep '^Games:' "$log" | tail -1 | sed -E 's/^Games: ([0-9]+),.*Points: [^ ]+ \(([^)]+)\).*/\1 \2/')
    read -r d e <<< "$elo"
    read -r n pct <<< "$result"
    printf '%-20s %5s  %-8s  %s +/- %s\n' "$(name "$player") - $(name "$opponent")" "$n" "$pct" "$d" "$e"
    diff[$pairing]=$d error[$pairing]=$e
done

# Ratings from the top down: a level against stockfish takes its UCI_Elo plus the difference;
# a level in the chain takes the rating of the level above plus the difference.
echo
echo "level  rating  interval (95 %)"
declare -A rating interval
for pairing in "${pairings[@]}"; do
    read -r player opponent <<< "$pairing"
    [ "$opponent" = skill0 ] && continue
    d=${diff[$pairing]} e=${error[$pairing]}
    if [[ "$opponent" == sf* ]]; then
        base=${opponent#sf} base_error=0
    else
        base=${rating[$opponent]} base_error=${interval[$opponent]}
    fi
    if ! awk -v d="$d" -v b="$base" 'BEGIN { exit !(d ~ /^-?[0-9.]+$/ && b ~ /^-?[0-9.]+$/) }'; then
        echo "$(name "$player")   no rating: its pairing gave no finite difference ($d)"
        rating[$player]=none interval[$player]=none
        continue
    fi
    rating[$player]=$(awk -v d="$d" -v b="$base" 'BEGIN { printf "%.0f", b + d }')
    interval[$player]=$(awk -v e="$e" -v b="$base_error" 'BEGIN { printf "%.0f", sqrt(e * e + b * b) }')
    printf '%-6s %6s  +/- %s\n' "$(name "$player")" "${rating[$player]}" "${interval[$player]}"
done
echo
echo "PGNs and logs: $out"
