#!/bin/bash
# Times builds of the game side by side with the limits of the same machine: for each round, each window
# size, each scene and each build, one windowed run of FRAMES frames on two cores (taskset -c 0,1,
# LP_NUM_THREADS=2, vsync off), timed at every presented frame by tools/bench/swapprobe.c; in the same round
# and at the same size the two limit programs run too (dr_limit_quad: one full-screen opaque textured quad a
# frame; dr_limit_clear: clear and swap). Prints, per size, scene and build, the median over the rounds of
# fps, frame time median and 99th percentile, the median CPU time of all the program's threads per frame (the
# work a frame costs, less sensitive than wall time to whatever else the machine runs), time from the
# process's start to its first presented frame, peak resident memory, the fps as a share of the one-quad
# limit of the same round, and the renderer's figures for builds that have --benchmark. Beside the wall
# time's p99/median, the same ratio of the CPU time per frame ("cpu p99/m": the work a frame costs), of the
# presenting thread's CPU time ("main ms", "main p99/m": the program's own work between swaps, without the
# rasteriser's threads), the run-queue wait per frame ("wait ms": time the threads stood ready without a
# core, the machine's share) and the wall p99/median of the frames that waited less than 1 ms ("steady
# p99/m", with the share of such frames): a spread that the limits show too, or that is gone in the steady
# frames, is the machine's, not the program's.
#   tools/bench/compare.sh [--sizes "1280x720 1920x1080"] [--limits DIR] [--cores 0,1] FRAMES ROUNDS \
#       "SCENE ..." \
#       NAME=path/to/dirtridge [NAME=...]
# Scenes: rally (the --benchmark time demo: a rally of the game scene, seed 1, autopilot), steeplechase
# (the game scene on the map 田园 with the autopilot), menu (UIScene), or any scene by name (GameScene is
# the rally for builds with --benchmark). A scene may name another scene per build: "menu:GalleryMenu/UIScene"
# runs GalleryMenu in the first build and UIScene in the others. --limits is the folder of dr_limit_quad and
# dr_limit_clear (default: tools/bench beside the first build's binary, as CMake builds them); --sizes the
# window sizes (default 1280x720; the display must be as large); --cores the two cores every run is pinned
# to (default 0,1; runs of the script side by side should take different ones). Needs a display (DISPLAY, e.g.
# Xvfb :77 -screen 0 1920x1080x24).
# Each swap waits until the X server has taken the frame: on a busy machine give the X server a core of its
# own and run the script in the realtime class, so that neither waits for other programs (a few minutes at a
# time on a shared machine):
#   Xvfb :77 -screen 0 1920x1080x24 & chrt -f -p 4 $! && taskset -pc 9 $!
#   DISPLAY=:77 chrt -f 5 tools/bench/compare.sh --cores 10,11 600 3 "rally menu" main=build/release/dirtridge
set -euo pipefail
sizes=1280x720 limits= cores=0,1
while [[ $# -gt 0 && $1 == --* ]]; do
    case $1 in
        --sizes) sizes=$2 ;;
        --limits) limits=$2 ;;
        --cores) cores=$2 ;;
        *) echo "compare.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
if [[ $# -lt 4 ]]; then
    sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
    exit 2
fi
frames=$1 rounds=$2 scenes=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
first=${1#*=}
[[ -n $limits ]] || limits=$(dirname "$first")/tools/bench
for l in quad clear; do
    if [[ ! -x $limits/dr_limit_$l ]]; then
        echo "compare.sh: no $limits/dr_limit_$l (cmake --build --preset release --target dr_limit_$l," \
            "or give --limits DIR)" >&2
        exit 2
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -shared -fPIC -o "$work/libswapprobe.so" "$here/swapprobe.c" -ldl
names=()
for b in "$@"; do names+=("${b%%=*}"); done

# One timed run: output files $work/<tag>.probe (the probe's line) and .summary (the program's JSON line).
timed() {
    local tag=$1
    shift
    SWAPPROBE_OUT="$work/$tag.probe" LD_PRELOAD="$work/libswapprobe.so" vblank_mode=0 LP_NUM_THREADS=2 \
        SWAPPROBE_LAUNCH=$EPOCHREALTIME taskset -c "$cores" "$@" 2>"$work/$tag.err" | tail -1 >"$work/$tag.out" ||
        true
    if [[ $(head -c1 "$work/$tag.out") == "{" ]]; then cp "$work/$tag.out" "$work/$tag.summary"; fi
}

# The arguments that run a scene in a build.
sceneArgs() {
    local bin=$1 scene=$2 size=$3 help
    help=$("$bin" --help 2>/dev/null || true)
    args=(--frames "$frames")
    [[ $help == *--window* ]] && args+=(--window "$size")
    if [[ $help == *--benchmark* ]]; then
        args+=(--benchmark)
    fi
    case $scene in
        rally | GameScene)
            [[ $help == *--benchmark* ]] ||
                args+=(--scene GameScene --mode rally --seed 1 --roughness 0.5 --autopilot)
            ;;
        steeplechase) args+=(--scene GameScene --mode steeplechase --map 田园 --seed 1 --autopilot) ;;
        menu) args+=(--scene UIScene) ;;
        *) args+=(--scene "$scene") ;;
    esac
}

for ((r = 0; r < rounds; ++r)); do
    for size in $sizes; do
        for l in quad clear; do
            timed "r$r.$size.limit.$l" "$limits/dr_limit_$l" --window "$size" --frames "$frames"
        done
        for s in $scenes; do
            label=${s%%:*}
            for b in "$@"; do
                name=${b%%=*} bin=${b#*=}
                scene=${s#*:}
                if [[ $s == *:* && $scene == */* ]]; then
                    [[ $name == "${names[0]}" ]] && scene=${scene%%/*} || scene=${scene#*/}
                fi
                sceneArgs "$bin" "$scene" "$size"
                timed "r$r.$size.$label.$name" "$bin" "${args[@]}" --data-dir "$work/data-$name"
            done
        done
    done
done
python3 - "$work" "$rounds" "$sizes" "$scenes" "${names[@]}" <<'PY'
import json, os, statistics, sys
work, rounds, sizes, scenes, names = sys.argv[1], int(sys.argv[2]), sys.argv[3].split(), sys.argv[4].split(), sys.argv[5:]
def line(tag, kind):
    path = f"{work}/{tag}.{kind}"
    return json.loads(open(path).read()) if os.path.exists(path) else None
def runs(size, label, name):
    return [(r, line(f"r{r}.{size}.{label}.{name}", "probe"), line(f"r{r}.{size}.{label}.{name}", "summary"))
            for r in range(rounds)]
quad = {size: {r: p["fps"] for r, p, _ in runs(size, "limit", "quad") if p} for size in sizes}
print(f"{'size':9} {'scene':12} {'build':10} {'fps':>7} {'median ms':>9} {'p99 ms':>7} {'p99/med':>7} {'cpu ms':>6} "
      f"{'cpu p99/m':>9} {'main ms':>7} {'main p99/m':>10} {'wait ms':>7} {'steady p99/m':>12} "
      f"{'first s':>7} {'peak MB':>7} {'x quad':>6} {'overdraw':>8} {'tex MB':>6} {'blended':>7} {'calls':>5}")
for size in sizes:
    rows = [("limit", "quad"), ("limit", "clear")] + [(s.split(':')[0], n) for s in scenes for n in names]
    for label, n in rows:
        got = [(r, p, s) for r, p, s in runs(size, label, n) if p]
        if not got:
            err = f"{work}/r0.{size}.{label}.{n}.err"
            why = open(err).read().strip().splitlines()[-1:] if os.path.exists(err) else []
            print(f"{size:9} {label:12} {n:10} (no run{': ' + why[0] if why else ''})")
            continue
        med = lambda k: statistics.median(p[k] for _, p, _ in got)
        ratios = [p["fps"] / quad[size][r] for r, p, _ in got if r in quad[size]]
        ratio = f"{statistics.median(ratios):6.2f}" if ratios else f"{'-':>6}"
        sums = [s for _, _, s in got if s]
        fig = lambda k, f: f.format(statistics.median(x[k] for x in sums)) if sums and k in sums[0] else '-'
        # The probe's spread figures (a probe older than them has none): each a median over the rounds.
        has = lambda k: all(k in p for _, p, _ in got)
        ratio_of = lambda a, b: statistics.median(p[b] / p[a] for _, p, _ in got if p[a] > 0)
        cpu_spread = f"{ratio_of('cpu_ms_median', 'cpu_ms_p99'):9.2f}" if has('cpu_ms_p99') else f"{'-':>9}"
        main = (f"{med('main_ms_median'):7.2f} {ratio_of('main_ms_median', 'main_ms_p99'):10.2f}"
                if has('main_ms_p99') else f"{'-':>7} {'-':>10}")
        wait = f"{med('wait_ms_median'):7.2f}" if has('wait_ms_median') else f"{'-':>7}"
        steady = '-'
        if has('steady_ms_p99'):
            ok = [p for _, p, _ in got if p['steady_frames'] >= 100]
            share = statistics.median(p['steady_frames'] / max(p['frames'] - 11, 1) for _, p, _ in got)
            steady = (f"{statistics.median(p['steady_ms_p99'] / p['steady_ms_median'] for p in ok):.2f}"
                      if ok else '-') + f" ({share:.0%})"
        print(f"{size:9} {label:12} {n:10} {med('fps'):7.1f} {med('frame_ms_median'):9.2f} "
              f"{med('frame_ms_p99'):7.2f} {med('frame_ms_p99') / med('frame_ms_median'):7.2f} "
              f"{med('cpu_ms_median') if 'cpu_ms_median' in got[0][1] else 0:6.2f} "
              f"{cpu_spread} {main} {wait} {steady:>12} "
              f"{med('first_frame_s'):7.3f} {med('peak_rss_mb'):7.1f} {ratio} {fig('overdraw', '{:.2f}'):>8} "
              f"{fig('texture_mb', '{:.1f}'):>6} {fig('blended_fullscreen_layers', '{:.0f}'):>7} "
              f"{fig('draw_calls', '{:.0f}'):>5}")
PY
