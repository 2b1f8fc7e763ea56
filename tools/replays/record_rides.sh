#!/bin/sh
# Records the two rides every build is timed on (dirtridge --benchmark --replay FILE) again, with the
# autopilot, headless, into assets/replays/:
#   rally-7.drreplay        the rally course of seed 7, roughness 0.5, on the J125, to its finish;
#   steeplechase-田园.drreplay  the map 田园 on the J125, to its finish.
# Run it after a change to the maps, the bikes or the physics (a replay of a changed map or bike is refused,
# one from another build tag is drawn from its poses):
#     tools/replays/record_rides.sh [build/release/dirtridge]
# Each ride is re-ridden from its file at once and must say "replay_reproduced":true.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
game=${1:-$here/build/release/dirtridge}
out=$here/assets/replays
mkdir -p "$out"

ride() {  # name, then the game's options for the run
    name=$1
    shift
    data=$(mktemp -d)
    "$game" --headless --scene GameScene --autopilot --bike J125 --seconds 2400 --until-end --data-dir "$data" "$@" \
        >"$data/summary.json" 2>"$data/stderr.log"
    if ! grep -q '"ended":"finish"' "$data/summary.json"; then
        echo "record_rides: the $name ride did not finish: $(tail -c 400 "$data/summary.json")" >&2
        exit 1
    fi
    set -- "$data"/Replays/*.drreplay
    cp "$1" "$out/$name.drreplay"
    check=$("$game" --headless --replay "$out/$name.drreplay" --data-dir "$(mktemp -d)" 2>/dev/null | tail -n 1)
    case $check in
    *'"replay_reproduced":true'*) echo "record_rides: $out/$name.drreplay ($(wc -c <"$out/$name.drreplay") bytes)" ;;
    *)
        echo "record_rides: $name does not ride again the same: $check" >&2
        exit 1
        ;;
    esac
}

ride rally-7 --mode rally --seed 7 --roughness 0.5
ride "steeplechase-田园" --map 田园
