#!/bin/sh
# Rides the autopilot over rally seeds on every bike, headless, and prints one row per ride: whether it
# finished, the distance, the revives and the game time. The autopilot is the rider of the benchmarks, the
# soak runs and the replays; each ride should finish with at most two revives.
#     tools/autopilot/rally_table.sh [build/release/dirtridge] [first seed] [last seed] [roughness] [seconds]
# Exits 1 when a ride fails to finish or needs more than two revives.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
game=${1:-$here/build/release/dirtridge}
first=${2:-1}
last=${3:-10}
rough=${4:-0.5}
seconds=${5:-300}
bad=0
printf '%-9s %5s %9s %11s %8s %10s\n' bike seed finished distance_m revives game_s
for bike in J125 miniY110 Y250; do
    seed=$first
    while [ "$seed" -le "$last" ]; do
        data=$(mktemp -d)
        line=$("$game" --headless --scene GameScene --mode rally --seed "$seed" --roughness "$rough" --autopilot \
            --bike "$bike" --seconds "$seconds" --until-end --data-dir "$data" 2>/dev/null | tail -n 1)
        rm -rf "$data"
        field() { printf '%s' "$line" | sed -n "s/.*\"$1\":\"\{0,1\}\([^,\"}]*\).*/\1/p"; }
        ended=$(field ended)
        revives=$(field revives)
        finished=no
        [ "$ended" = finish ] && finished=yes
        printf '%-9s %5s %9s %11s %8s %10.1f\n' "$bike" "$seed" "$finished" "$(field distance_m)" "$revives" \
            "$(field sim_seconds)"
        if [ "$finished" != yes ] || [ "${revives:-9}" -gt 2 ]; then bad=1; fi
        seed=$((seed + 1))
    done
done
exit $bad
