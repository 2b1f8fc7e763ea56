#!/usr/bin/env python3
"""Draws a ride's telemetry (dirtridge --telemetry FILE.csv) as a picture: speed, engine and wheel rpm, gear,
throttle and clutch, and pitch over time, one panel each.

    python3 tools/bike/plot_telemetry.py ride.csv [ride.svg]

Writes an SVG (no libraries needed) and, when rsvg-convert is installed, a PNG beside it."""
import csv
import os
import shutil
import subprocess
import sys

W, PANEL_H, LEFT, RIGHT, TOP, GAP = 1200, 150, 70, 20, 30, 28

PANELS = [
    ("speed km/h", [("speed_kmh", "#2f6fd6")]),
    ("rpm", [("rpm_engine", "#d63a2f"), ("rpm_wheel", "#f2b631")]),
    ("gear", [("gear", "#303236")]),
    ("throttle % / clutch x100", [("throttle", "#3cc46b"), ("clutch", "#ff8a1f")]),
    ("pitch deg", [("pitch", "#7d4c26")]),
]
SCALE = {"clutch": 100.0}


def read(path):
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f))
    if not rows:
        raise SystemExit("%s: no rows" % path)
    return {k: [float(r[k]) for r in rows] for k in rows[0]}


def polyline(xs, ys, x0, x1, y0, y1, box, colour):
    bx, by, bw, bh = box
    span_x = (x1 - x0) or 1
    span_y = (y1 - y0) or 1
    step = max(1, len(xs) // 2000)
    pts = " ".join("%.1f,%.1f" % (bx + (x - x0) / span_x * bw, by + bh - (y - y0) / span_y * bh)
                   for x, y in list(zip(xs, ys))[::step])
    return '<polyline fill="none" stroke="%s" stroke-width="1.5" points="%s"/>' % (colour, pts)


def draw(data, title):
    t = data["time"]
    t0, t1 = t[0], t[-1]
    h = TOP + len(PANELS) * (PANEL_H + GAP)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (W, h, W, h),
           '<rect width="100%" height="100%" fill="#ffffff"/>',
           '<text x="%d" y="20" font-family="sans-serif" font-size="14">%s</text>' % (LEFT, title)]
    for i, (label, series) in enumerate(PANELS):
        box = (LEFT, TOP + i * (PANEL_H + GAP), W - LEFT - RIGHT, PANEL_H)
        values = [v * SCALE.get(k, 1) for k, _ in series for v in data[k]]
        lo, hi = min(values), max(values)
        if hi - lo < 1e-6:
            hi = lo + 1
        out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#8f999f"/>' % box)
        out.append('<text x="4" y="%d" font-family="sans-serif" font-size="11">%s</text>' % (box[1] + 12, label))
        out.append('<text x="4" y="%d" font-family="sans-serif" font-size="10">%.4g</text>' % (box[1] + 26, hi))
        out.append('<text x="4" y="%d" font-family="sans-serif" font-size="10">%.4g</text>' % (box[1] + PANEL_H, lo))
        for k, colour in series:
            ys = [v * SCALE.get(k, 1) for v in data[k]]
            out.append(polyline(t, ys, t0, t1, lo, hi, box, colour))
    out.append('<text x="%d" y="%d" font-family="sans-serif" font-size="11">time %.1f .. %.1f s</text>'
               % (LEFT, h - 6, t0, t1))
    out.append("</svg>")
    return "\n".join(out)


def main(argv):
    if len(argv) < 2:
        raise SystemExit(__doc__)
    src = argv[1]
    dst = argv[2] if len(argv) > 2 else os.path.splitext(src)[0] + ".svg"
    data = read(src)
    with open(dst, "w", encoding="utf-8") as f:
        f.write(draw(data, os.path.basename(src)))
    if dst.endswith(".svg") and shutil.which("rsvg-convert"):
        subprocess.run(["rsvg-convert", "-o", dst[:-4] + ".png", dst], check=True)
    print(dst)


if __name__ == "__main__":
    main(sys.argv)
