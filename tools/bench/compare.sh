#!/bin/bash
# Times builds of the game side by side: for each round, each scene and each build, one windowed run of
# FRAMES frames on two cores (taskset -c 0,1, LP_NUM_THREADS=2, vsync off), timed at every presented frame by
# tools/bench/swapprobe.c; prints, per scene and build, the median over the rounds of fps, frame time median
# and 99th percentile, time to the first frame and peak resident memory, plus the renderer's figures for
# builds that have --benchmark.
#   tools/bench/compare.sh FRAMES ROUNDS "SCENE SCENE ..." NAME=path/to/dirtridge [NAME=...]
# A scene may name another scene per build: "menu:GalleryMenu/UIScene" runs GalleryMenu in the first build
# and UIScene in the others. Needs a display (DISPLAY, e.g. Xvfb :77 -screen 0 1920x1080x24).
set -euo pipefail
frames=$1 rounds=$2 scenes=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -shared -fPIC -o "$work/libswapprobe.so" "$here/swapprobe.c" -ldl
names=()
for b in "$@"; do names+=("${b%%=*}"); done
for ((r = 0; r < rounds; ++r)); do
    for s in $scenes; do
        label=${s%%:*}
        for b in "$@"; do
            name=${b%%=*} bin=${b#*=}
            scene=${s#*:}
            if [[ $s == *:* && $scene == */* ]]; then
                [[ $name == "${names[0]}" ]] && scene=${scene%%/*} || scene=${scene#*/}
            fi
            args=(--frames "$frames" --data-dir "$work/data-$name")
            # --benchmark alone times the game scene's rally; builds without it are asked for the scene by name.
            if "$bin" --help 2>/dev/null | grep -q -- --benchmark; then
                args+=(--benchmark)
                [[ $scene != GameScene ]] && args+=(--scene "$scene")
            else
                args+=(--scene "$scene")
            fi
            summary=$(SWAPPROBE_OUT="$work/$label.$name.probe" LD_PRELOAD="$work/libswapprobe.so" vblank_mode=0 \
                taskset -c 0,1 env LP_NUM_THREADS=2 "$bin" "${args[@]}" 2>/dev/null | tail -1 || true)
            [[ $summary == \{* ]] && echo "$summary" >> "$work/$label.$name.summary"
        done
    done
done
python3 - "$work" "$scenes" "${names[@]}" <<'PY'
import json, os, statistics, sys
work, scenes, names = sys.argv[1], sys.argv[2].split(), sys.argv[3:]
def lines(path):
    return [json.loads(l) for l in open(path)] if os.path.exists(path) else []
print(f"{'scene':10} {'build':10} {'fps':>6} {'median ms':>9} {'p99 ms':>7} {'first s':>7} {'peak MB':>7} "
      f"{'overdraw':>8} {'tex MB':>6} {'blended':>7} {'calls':>5}")
for s in scenes:
    label = s.split(':')[0]
    for n in names:
        probes = lines(f"{work}/{label}.{n}.probe")
        if not probes:
            print(f"{label:10} {n:10} (no run)")
            continue
        med = lambda k: statistics.median(p[k] for p in probes)
        sums = lines(f"{work}/{label}.{n}.summary")
        fig = lambda k, f: f.format(statistics.median(x[k] for x in sums)) if sums and k in sums[0] else '-'
        print(f"{label:10} {n:10} {med('fps'):6.1f} {med('frame_ms_median'):9.2f} {med('frame_ms_p99'):7.2f} "
              f"{med('first_frame_s'):7.3f} {med('peak_rss_mb'):7.1f} {fig('overdraw', '{:.2f}'):>8} "
              f"{fig('texture_mb', '{:.1f}'):>6} {fig('blended_fullscreen_layers', '{:.0f}'):>7} "
              f"{fig('draw_calls', '{:.0f}'):>5}")
PY
