#!/usr/bin/env python3
"""Writes the HUD, touch panel, result panel, menu and garage pictures of art/ui/ and their manifest
(art/ui/manifest.json). Run it after changing a picture here; the SVG files and the manifest are committed:
    python3 tools/uiart/make_ui_art.py [--out DIR]

UI art is drawn in canvas units (one SVG px is one unit of the 1920 x 1080 canvas) and rendered at 1x: a 1080-line
screen shows the canvas at one unit per pixel, so a denser picture would spend a phone's texture memory on pixels
nobody sees. Each picture therefore has "zoom" 1 and "ppu" 1 (PNG pixels per canvas unit)."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))  # tools/, for common
from common.output import Output  # noqa: E402
from svg_kit import (OL, TONES, Doc, arc_band, circle, draw_text, icon, lettering, path,  # noqa: E402
                     polar, rrect, shaded, stroke_icon, text_width, use)

OUT = Output(__file__, __doc__)
ZOOM = 1  # the density the build renders every UI picture at
IMAGES = []


def save(group, name, doc, pivot=(0.5, 0.5), users='', wrap='clamp', ppu=1):
    """One picture: its SVG file and its manifest entry; ppu is in PNG pixels per canvas unit at ZOOM."""
    rel = f'{group}/{name}.svg'
    OUT.text('art/ui/' + rel, doc.text())
    IMAGES.append({'path': f'UI/{group}/{name}', 'svg': rel, 'pivot': [round(pivot[0], 4), round(pivot[1], 4)],
                   'ppu': ppu, 'zoom': ZOOM, 'wrap': wrap, 'users': users})


# ---------------------------------------------------------------- icons (100 x 100 boxes)
ICON_PLAY = 'M32 18 L84 50 L32 82 Z'
ICON_LEFT = 'M14 50 L48 18 L48 36 L86 36 L86 64 L48 64 L48 82 Z'
ICON_RIGHT = 'M86 50 L52 18 L52 36 L14 36 L14 64 L52 64 L52 82 Z'
ICON_MAP = 'M12 24 L36 14 L64 24 L88 14 L88 76 L64 86 L36 76 L12 86 Z'
ICON_GARAGE = 'M10 44 L50 14 L90 44 L90 88 L10 88 Z'
ICON_UP = 'M50 16 L88 60 L66 60 L66 86 L34 86 L34 60 L12 60 Z'
ICON_DOWN = 'M50 84 L88 40 L66 40 L66 14 L34 14 L34 40 L12 40 Z'


def icon_map(doc, x, y, s):
    icon(doc, ICON_MAP, x, y, s)
    k = s / 100
    # folds and a dotted route with a pin
    doc.add(f'<g transform="translate({x},{y}) scale({k:.4f})" fill="none" stroke-linecap="round">'
            f'<path d="M36 14 L36 76 M64 24 L64 86" stroke="#b9c3cc" stroke-width="4"/>'
            f'<path d="M20 70 Q34 46 50 56 T80 34" stroke="{TONES["red"][0]}" stroke-width="5" '
            f'stroke-dasharray="7 7"/></g>')
    icon(doc, 'M80 12 A10 10 0 0 1 90 22 C90 30 80 40 80 40 C80 40 70 30 70 22 A10 10 0 0 1 80 12 Z',
         x, y, s, fill=TONES['red'][0], outline=4)


def icon_garage(doc, x, y, s):
    icon(doc, ICON_GARAGE, x, y, s)
    k = s / 100
    doc.add(f'<g transform="translate({x},{y}) scale({k:.4f})">'
            f'<rect x="24" y="50" width="52" height="38" fill="{TONES["slate"][2]}"/>'
            f'<path d="M24 60 L76 60 M24 70 L76 70 M24 80 L76 80" stroke="#7f8fa3" stroke-width="4"/>'
            f'<rect x="24" y="50" width="52" height="38" fill="none" stroke="{OL}" stroke-width="4"/></g>')


def icon_door(doc, x, y, s):
    """A door with an arrow leaving it."""
    icon(doc, 'M14 10 L58 10 L58 90 L14 90 Z', x, y, s)
    k = s / 100
    doc.add(f'<g transform="translate({x},{y}) scale({k:.4f})">'
            f'<rect x="22" y="18" width="28" height="64" fill="{TONES["slate"][0]}"/>'
            f'<circle cx="44" cy="52" r="4" fill="{TONES["gold"][0]}"/></g>')
    icon(doc, 'M96 50 L72 28 L72 42 L44 42 L44 58 L72 58 L72 72 Z', x, y, s)


def icon_revive(doc, x, y, s):
    stroke_icon(doc, 'M55.8 23 A30 30 0 1 0 76.2 62.3', x, y, s, width=s * 0.13, cap='butt')
    icon(doc, 'M86 36 L93 68.6 L59.4 56.4 Z', x, y, s, outline=5)


def icon_flag(doc, x, y, s):
    """A chequered finish flag on a hill: the hand-made maps."""
    k = s / 100
    icon(doc, 'M4 92 Q40 52 96 92 Z', x, y, s, fill=TONES['green'][0])
    stroke_icon(doc, 'M40 68 L40 10', x, y, s, width=s * 0.06)
    cells = []
    for r in range(3):
        for c in range(4):
            if (r + c) % 2 == 0:
                cells.append(f'<rect x="{42 + c * 11}" y="{10 + r * 9}" width="11" height="9"/>')
    doc.add(f'<g transform="translate({x},{y}) scale({k:.4f})">'
            f'<rect x="42" y="10" width="44" height="27" fill="#fff" stroke="{OL}" stroke-width="5"/>'
            f'<g fill="{OL}">{"".join(cells)}</g></g>')


def icon_trees(doc, x, y, s):
    """Two pines by a winding road: the generated rally course."""
    icon(doc, 'M4 94 L96 94 L96 70 Q60 60 4 76 Z', x, y, s, fill=TONES['green'][2])
    stroke_icon(doc, 'M20 94 Q30 80 56 76 T92 66', x, y, s, width=s * 0.08, color='#a8744a', outline=4)
    for px, top, w in ((30, 10, 26), (70, 24, 20)):
        icon(doc, f'M{px} {top} L{px + w} {top + 52} L{px - w} {top + 52} Z', x, y, s, fill=TONES['green'][0])
        icon(doc, f'M{px - 4} {top + 52} L{px + 4} {top + 52} L{px + 4} {top + 62} L{px - 4} {top + 62} Z',
             x, y, s, fill='#a66b3a', outline=4)


def icon_disc(doc, x, y, s):
    """A drilled brake disc."""
    k = s / 100
    icon(doc, 'M50 8 A42 42 0 1 1 49.9 8 Z', x, y, s, fill=TONES['chrome'][0])
    holes = ''.join(
        f'<circle cx="{50 + 31 * math.cos(math.radians(a)):.1f}" cy="{50 + 31 * math.sin(math.radians(a)):.1f}" '
        f'r="4.5"/>' for a in range(0, 360, 30))
    doc.add(f'<g transform="translate({x},{y}) scale({k:.4f})"><g fill="{TONES["chrome"][2]}">{holes}</g>'
            f'<circle cx="50" cy="50" r="19" fill="{TONES["tyre"][1]}" stroke="{OL}" stroke-width="4"/>'
            f'<circle cx="50" cy="50" r="7" fill="{TONES["chrome"][1]}"/>'
            f'<path d="M14 32 A40 40 0 0 1 38 10 L44 24 A26 26 0 0 0 28 38 Z" fill="{TONES["red"][0]}" '
            f'stroke="{OL}" stroke-width="4" stroke-linejoin="round"/></g>')


def icon_cog(doc, x, y, s):
    """A cog of eight teeth with a hole: the settings."""
    pts = []
    for i in range(16):
        a0 = math.radians(i * 22.5 - 8 if i % 2 == 0 else i * 22.5 - 14)
        a1 = math.radians(i * 22.5 + 8 if i % 2 == 0 else i * 22.5 + 14)
        r = 44 if i % 2 == 0 else 32
        pts += [(50 + r * math.cos(a0), 50 + r * math.sin(a0)), (50 + r * math.cos(a1), 50 + r * math.sin(a1))]
    d = 'M' + ' L'.join(f'{px:.1f} {py:.1f}' for px, py in pts) + ' Z'
    icon(doc, d, x, y, s, fill=TONES['chrome'][0])
    k = s / 100
    doc.add(f'<g transform="translate({x},{y}) scale({k:.4f})">'
            f'<circle cx="50" cy="50" r="14" fill="{TONES["slate"][1]}" stroke="{OL}" stroke-width="6"/></g>')


def icon_brush(doc, x, y, s):
    """A shovel over a mound of earth: the map workshop, where the ground is shaped."""
    icon(doc, 'M4 94 Q40 58 96 94 Z', x, y, s, fill='#a8744a')
    stroke_icon(doc, 'M78 10 L46 58', x, y, s, width=s * 0.09, color='#c98f55')
    icon(doc, 'M40 50 L58 62 L46 82 Q34 84 30 78 Q28 70 40 50 Z', x, y, s, fill=TONES['chrome'][0])


def icon_film(doc, x, y, s):
    """A strip of film with a play mark: the kept runs."""
    icon(doc, 'M8 20 L92 20 L92 80 L8 80 Z', x, y, s, fill=TONES['slate'][2])
    k = s / 100
    holes = ''.join(f'<rect x="{14 + i * 15}" y="{yy}" width="8" height="7" rx="1.5"/>'
                    for i in range(6) for yy in (25, 68))
    doc.add(f'<g transform="translate({x},{y}) scale({k:.4f})"><g fill="#f4f4f4">{holes}</g></g>')
    icon(doc, 'M40 37 L64 50 L40 63 Z', x, y, s, fill=TONES['orange'][0], outline=4)


# ---------------------------------------------------------------- plates
def plate_pivot(w, h, m=4, pad=16):
    """Pivot at the centre of a plate drawn at (m, m) in a picture of (w + pad) x (h + pad)."""
    return ((m + w / 2) / (w + pad), (h + pad - (m + h / 2)) / (h + pad))


def plate(doc, x, y, w, h, tone, r=None, d=None):
    r = h * 0.22 if r is None else r
    d = max(4, min(w, h) * 0.05) if d is None else d
    shaded(doc, rrect(x, y, w, h, r), tone, d=d, outline=6)


def text_plate(group, name, w, h, tone, icon_fn, users):
    """A button plate with an icon at its left and room for a text label on the right."""
    doc = Doc(w + 16, h + 16)
    plate(doc, 4, 4, w, h, tone)
    s = h * 0.62
    icon_fn(doc, 4 + h * 0.2, 4 + (h - s) / 2, s)
    lx = 4 + h * 0.2 + s + h * 0.14
    label = (lx + w - h * 0.18) / 2
    save(group, name, doc, plate_pivot(w, h),
         users + f' Plate {w}x{h} (picture {w + 16}x{h + 16} with shadow); the text label sits centred at '
                 f'x={label:.0f} of the picture, about {w - (lx - 4) - h * 0.18:.0f} px wide.')


def icon_button(group, name, size, tone, icon_fn, users, round_=False):
    doc = Doc(size + 16, size + 16)
    if round_:
        shaded(doc, circle(4 + size / 2, 4 + size / 2, size / 2), tone, d=size * 0.04, outline=6)
    else:
        plate(doc, 4, 4, size, size, tone, r=size * 0.2)
    icon_fn(doc, 4 + size * 0.18, 4 + size * 0.18, size * 0.64)
    save(group, name, doc, plate_pivot(size, size), users + f' Touch area {size}x{size}.')
    return doc


# ---------------------------------------------------------------- HUD: levers and throttle
def lever(name, tip_tone, hub_right, users):
    W, H = 330, 110
    hx = 266 if hub_right else W - 266
    f = (lambda x: x) if hub_right else (lambda x: W - x)
    doc = Doc(W, H)
    cy = 54
    blade = (f'M{f(252)} {cy - 22} L{f(70)} {cy - 15} Q{f(34)} {cy - 13} {f(26)} {cy + 1} '
             f'Q{f(34)} {cy + 17} {f(70)} {cy + 16} L{f(252)} {cy + 24} Z')
    shaded(doc, path(blade), 'chrome', d=3, outline=5)
    # rubber-free tip ball in the lever's colour
    shaded(doc, circle(f(32), cy + 1, 20), tip_tone, d=3, outline=5, shadow=(4, 5))
    # perch and pivot bolt
    shaded(doc, rrect(hx - 40, cy - 34, 80, 68, 22), 'slate', d=5, outline=5)
    shaded(doc, circle(hx, cy, 17), 'chrome', d=3, outline=4, shadow=None)
    doc.add(f'<circle cx="{hx}" cy="{cy}" r="6" fill="{OL}"/>')
    save('hud', name, doc, (hx / W, (H - cy) / H), users)


lever('clutchLever', 'green', True,
      'HUD clutch lever (`clutch`), left hand: the pivot is the bolt, the blade points left (math 180 deg) '
      'at a z angle of 0 (clutch fully engaged) and swings its tip down to 20 deg at rest (clutch 0).')
lever('brakeLever', 'red', False,
      'HUD brake lever (`brake`), right hand: the pivot is the bolt, the blade points right (math 0 deg); '
      'z 359 (released, rest) is almost level, z 339 (full brake) swings the tip 20 deg down.')


def throttle_grip():
    W, H = 380, 140
    doc = Doc(W, H)
    cy = 68
    # bar end
    shaded(doc, rrect(322, cy - 30, 40, 60, 14), 'chrome', d=3, outline=5)
    # rubber grip with ribs
    shaded(doc, rrect(96, cy - 36, 236, 72, 30), 'tyre', d=4, outline=5)
    ribs = ''.join(f'<rect x="{x}" y="{cy - 30}" width="9" height="56" rx="4"/>' for x in range(118, 318, 22))
    doc.add(f'<g fill="#4a4a4a">{ribs}</g>')
    doc.add(f'<path d="M104 {cy - 22} L324 {cy - 22}" stroke="#5a5a5a" stroke-width="5" stroke-linecap="round"/>')
    # throttle housing with its cable
    doc.add(f'<path d="M40 {cy - 30} Q22 {cy - 50} 10 {cy - 56}" fill="none" stroke="{OL}" stroke-width="14" '
            f'stroke-linecap="round"/><path d="M40 {cy - 30} Q22 {cy - 50} 10 {cy - 56}" fill="none" '
            f'stroke="#3a3a3a" stroke-width="7" stroke-linecap="round"/>')
    shaded(doc, rrect(18, cy - 44, 90, 88, 20), 'orange', d=5, outline=5)
    doc.add(f'<rect x="30" y="{cy - 8}" width="66" height="16" rx="8" fill="{TONES["orange"][2]}"/>')
    save('hud', 'throttleGrip', doc, (0.5, (H - cy) / H),
         'HUD throttle grip (right hand, `throttle` object or its parent), drawn level with the bar end on '
         'the right; the HUD turns it to z -25 on its first frame; pivot at the grip axis.')


throttle_grip()

GAUGE_W, GAUGE_H = 420, 48


def throttle_gauge():
    # fill: one flat strip, lengthwise bands only, so any left part of it looks the same
    doc = Doc(GAUGE_W, GAUGE_H)
    base, light, dark = TONES['orange']
    doc.add(f'<rect width="{GAUGE_W}" height="{GAUGE_H}" fill="{base}"/>'
            f'<rect width="{GAUGE_W}" height="{GAUGE_H * 0.3:.0f}" fill="{light}"/>'
            f'<rect y="{GAUGE_H * 0.74:.0f}" width="{GAUGE_W}" height="{GAUGE_H * 0.26:.0f}" fill="{dark}"/>')
    save('hud', 'throttleGaugeFill', doc, (0.0, 0.5),
         'HUD throttle gauge bar: the image of `throttle` whose material float "_offset" runs 0 (closed) '
         'to 0.6 (open); the shader shows the part of the strip left of u = _offset / 0.6. Sits in '
         'the window of UI/hud/throttleGaugeFrame (window at 94,36 of the frame, same size). Pivot at the '
         'left edge (the empty end).')
    # frame, drawn behind the bar: dark track window with step marks on the border
    m = 24
    wx, wy = m + 70, 36
    FW, FH = GAUGE_W + 2 * m + 70, GAUGE_H + 2 * wy + 12
    doc = Doc(FW, FH)
    shaded(doc, rrect(4, 4, FW - 16, FH - 16, 26), 'slate', d=4, outline=6)
    doc.add(f'<rect x="{wx - 4}" y="{wy - 4}" width="{GAUGE_W + 8}" height="{GAUGE_H + 8}" rx="8" fill="{OL}"/>'
            f'<rect x="{wx}" y="{wy}" width="{GAUGE_W}" height="{GAUGE_H}" fill="#10151c"/>')
    ticks = []
    for i in range(11):
        x = wx + GAUGE_W * i / 10
        h = 10 if i % 5 else 14
        ticks.append(f'M{x:.1f} {wy - 6} L{x:.1f} {wy - 6 - h}')
        ticks.append(f'M{x:.1f} {wy + GAUGE_H + 6} L{x:.1f} {wy + GAUGE_H + 6 + h}')
    doc.add(f'<path d="{" ".join(ticks)}" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>')
    # a small throttle grip icon at the left
    gx, gy = 16, FH / 2 - 6
    doc.add(f'<g transform="translate({gx},{gy - 20})">'
            f'<rect x="0" y="6" width="20" height="30" rx="5" fill="{TONES["orange"][0]}" stroke="{OL}" '
            f'stroke-width="3"/><rect x="18" y="10" width="38" height="22" rx="9" fill="{TONES["tyre"][1]}" '
            f'stroke="{OL}" stroke-width="3"/></g>')
    save('hud', 'throttleGaugeFrame', doc, ((wx + GAUGE_W / 2) / FW, (FH - (wy + GAUGE_H / 2)) / FH),
         f'HUD throttle gauge frame, drawn behind UI/hud/throttleGaugeFill: a dark window of '
         f'{GAUGE_W}x{GAUGE_H} at ({wx},{wy}) from the top left of this picture, with a mark at each of the ten '
         f'throttle steps. Pivot at the window centre.')


throttle_gauge()


# ---------------------------------------------------------------- HUD: dials
def dial_face(doc, c, r_bezel, r_face):
    shaded(doc, circle(c, c, r_bezel), 'chrome', d=5, outline=6, shadow=(6, 9))
    shaded(doc, circle(c, c, r_face), ('#1c2430', '#243042', '#151b24'), d=5, outline=4, shadow=None)


def rest_pin(doc, c, r, deg):
    x, y = polar(c, c, r, deg)
    doc.add(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="8" fill="{TONES["chrome"][0]}" stroke="{OL}" stroke-width="3"/>')


def ticks(doc, c, r_out, items):
    """items: (angle, length, width, colour)."""
    for a, ln, w, col in items:
        x0, y0 = polar(c, c, r_out, a)
        x1, y1 = polar(c, c, r_out - ln, a)
        doc.add(f'<path d="M{x0:.2f} {y0:.2f} L{x1:.2f} {y1:.2f}" stroke="{col}" stroke-width="{w}" '
                f'stroke-linecap="round"/>')


def number_at(doc, s, c, r, a, cap, width):
    x, y = polar(c, c, r, a)
    draw_text(doc, s, x, y - cap / 2, cap, width, outline=0, anchor='middle')


RPM_ZERO, RPM_SWEEP = 198.0, 216.0
SPEED_ZERO, SPEED_SWEEP = 144.0, 108.0


def rpm_dial():
    W = 440
    c = W / 2 - 4
    doc = Doc(W, W)
    dial_face(doc, c, 206, 188)
    ang = lambda rpm: RPM_ZERO - RPM_SWEEP * rpm / 12000
    doc.add(f'<path d="{arc_band(c, c, 150, 178, ang(10000), ang(12000))}" fill="{TONES["red"][0]}"/>')
    doc.add(f'<path d="{arc_band(c, c, 174, 178, ang(0), ang(10000))}" fill="#ffffff" fill-opacity="0.55"/>')
    items = []
    for v in range(0, 12001, 500):
        major = v % 1000 == 0
        col = '#ffffff'
        items.append((ang(v), 28 if major else 14, 7 if major else 4, col))
    ticks(doc, c, 178, items)
    for k in range(13):
        number_at(doc, str(k), c, 126, ang(k * 1000), 30, 6)
    draw_text(doc, 'x1000', c, c + 58, 22, 4.2, color='#cfd8e0', outline=0, anchor='middle')
    draw_text(doc, 'rpm', c, c + 88, 22, 4.2, color='#cfd8e0', outline=0, anchor='middle')
    rest_pin(doc, c, 166, RPM_ZERO + 18)
    save('hud', 'rpmDial', doc, (c / W, (W - c) / W),
         'HUD engine-speed dial face (under `RPMPointer`), 0 rpm at math 198 deg, 12000 rpm at 198 - 216 = '
         '-18 deg, clockwise; ticks every 500, numbers 0..12 (x1000 rpm), red zone from 10000. A pin marks '
         'the pointer\'s rest at z +18 (math 216 deg). Pivot at the dial centre: put UI/hud/rpmPointer\'s pivot '
         'on it.')


def speed_dial():
    W = 380
    c = W / 2 - 4
    doc = Doc(W, W)
    dial_face(doc, c, 176, 160)
    ang = lambda v: SPEED_ZERO - SPEED_SWEEP * v / 120
    end = 180  # the scale runs on at 9 deg per 10 km/h to the dial's end at math -18 deg
    doc.add(f'<path d="{arc_band(c, c, 146, 150, ang(0), ang(120))}" fill="#ffffff" fill-opacity="0.55"/>')
    doc.add(f'<path d="{arc_band(c, c, 124, 150, ang(120), ang(end))}" fill="#000000" fill-opacity="0.35"/>')
    items = []
    for v in range(0, end + 1, 5):
        dim = v > 120
        if v % 30 == 0:
            items.append((ang(v), 26, 7, '#6d7a8a' if dim else '#ffffff'))
        elif v % 10 == 0:
            items.append((ang(v), 18, 5, '#6d7a8a' if dim else '#ffffff'))
        else:
            items.append((ang(v), 10, 3, '#56616e' if dim else '#cfd8e0'))
    ticks(doc, c, 150, items)
    # the stop at 120
    ticks(doc, c, 156, [(ang(120), 40, 8, TONES['red'][0])])
    for v in range(0, 121, 30):
        number_at(doc, str(v), c, 100, ang(v), 26, 5.5)
    draw_text(doc, 'km/h', c - 6, c + 52, 26, 5, color='#cfd8e0', outline=0, anchor='middle')
    rest_pin(doc, c, 138, SPEED_ZERO + 18)
    save('hud', 'speedDial', doc, (c / W, (W - c) / W),
         'HUD road-speed dial face (under `SpeedPointer`), 0 km/h at math 144 deg, 120 km/h at 144 - 108 = '
         '36 deg, clockwise (9 deg per 10 km/h); ticks every 5 km/h, numbers every 30; a red stop mark at 120, '
         'where the pointer stops, and dim ticks carry on to 180 at the dial\'s end (math -18 deg, level with '
         'the end of the engine-speed dial). A pin marks the rest at z +18 (math 162 deg). Pivot at the dial '
         'centre.')


def pointer(name, zero_deg, length, tail, half_w, tip_w, hub_r, users):
    # needle in its own frame pointing along +x, hub at the origin
    pts = [(-tail, -half_w * 1.1), (length, -tip_w), (length + tip_w, 0), (length, tip_w), (-tail, half_w * 1.1)]
    a = math.radians(zero_deg)
    rot = [(x * math.cos(a) + y * math.sin(a), -x * math.sin(a) + y * math.cos(a)) for x, y in pts]
    # extra room for the outline and the hub
    m = 8
    xs = [p[0] for p in rot] + [-hub_r, hub_r]
    ys = [p[1] for p in rot] + [-hub_r, hub_r]
    x0, x1, y0, y1 = min(xs) - m, max(xs) + m, min(ys) - m, max(ys) + m
    W, H = math.ceil(x1 - x0), math.ceil(y1 - y0)
    hx, hy = -x0, -y0
    doc = Doc(W, H)
    poly = ' '.join(f'{x:.2f},{y:.2f}' for x, y in pts)
    upper = ' '.join(f'{x:.2f},{y:.2f}' for x, y in pts[2:] + [(-tail, 0)])
    base, light, dark = TONES['orange']
    doc.add(f'<g transform="translate({hx:.2f},{hy:.2f}) rotate({-zero_deg})">'
            f'<polygon points="{poly}" fill="none" stroke="{OL}" stroke-width="10" stroke-linejoin="round"/>'
            f'<polygon points="{poly}" fill="{base}"/>'
            f'<polygon points="{upper}" fill="{light}"/>'
            f'</g>')
    shaded(doc, circle(hx, hy, hub_r), 'slate', d=3, outline=5, shadow=None)
    doc.add(f'<circle cx="{hx:.2f}" cy="{hy:.2f}" r="{hub_r * 0.38:.1f}" fill="{TONES["chrome"][0]}" '
            f'stroke="{OL}" stroke-width="3"/>')
    save('hud', name, doc, (hx / W, (H - hy) / H), users)


rpm_dial()
speed_dial()
pointer('rpmPointer', RPM_ZERO, 168, 34, 12, 4.5, 26,
        'HUD engine-speed pointer (`RPMPointer`): the needle points toward math 198 deg (lower left) at z 0, '
        'i.e. at 0 rpm on UI/hud/rpmDial; z = rpm / 12000 x (-216). Pivot at the hub.')
pointer('speedPointer', SPEED_ZERO, 140, 30, 11, 4, 22,
        'HUD road-speed pointer (`SpeedPointer`): the needle points toward math 144 deg (upper left) at z 0, '
        'i.e. at 0 km/h on UI/hud/speedDial; z = min(v, 120) / 120 x (-108). Pivot at the hub.')


# ---------------------------------------------------------------- HUD: gear, exit
def gear_background():
    W, H = 186, 226
    doc = Doc(W, H)
    plate(doc, 4, 4, 170, 210, 'slate', r=30)
    # digit window
    doc.add(f'<rect x="24" y="62" width="130" height="132" rx="20" fill="{OL}"/>'
            f'<rect x="30" y="68" width="118" height="120" rx="16" fill="#10151c"/>'
            f'<rect x="30" y="68" width="118" height="22" rx="11" fill="#ffffff" fill-opacity="0.06"/>')
    # a small cog above the window
    cx, cy, r = 89, 36, 18
    teeth = []
    for k in range(8):
        a = k * 45
        x, y = polar(cx, cy, r + 5, a)
        teeth.append(f'<rect x="{x - 5:.1f}" y="{y - 5:.1f}" width="10" height="10" rx="2" '
                     f'transform="rotate({-a} {x:.1f} {y:.1f})"/>')
    doc.add(f'<g fill="{OL}" stroke="{OL}" stroke-width="6">{"".join(teeth)}'
            f'<circle cx="{cx}" cy="{cy}" r="{r}"/></g>')
    doc.add(f'<g fill="{TONES["orange"][0]}">{"".join(teeth)}<circle cx="{cx}" cy="{cy}" r="{r}"/></g>'
            f'<circle cx="{cx}" cy="{cy}" r="7" fill="{OL}"/>')
    save('hud', 'gearBackground', doc, ((4 + 89) / W, (H - 128) / H),
         'HUD plate behind `GearText` (the gear digit 1..5 comes from a text label, about 100 px high, white '
         'with a dark outline); the dark window is 118x120 at (30,68), its centre (89,128) is the pivot.')


def exit_button():
    icon_button('hud', 'exitButton', 160, 'red', icon_door,
                'HUD play widgets: the button that asks to leave the run (`exitGameButtonFunction`); icon only.')


gear_background()
exit_button()


# ---------------------------------------------------------------- touch panel
def pad_track(name, tone, users):
    TW, TH = 200, 470
    W, H = TW + 16, TH + 16
    doc = Doc(W, H)
    shaded(doc, rrect(4, 4, TW, TH, 90), 'slate', d=6, outline=6)
    base = TONES[tone][0]
    cx = 4 + TW / 2
    # groove
    doc.add(f'<rect x="{cx - 18}" y="104" width="36" height="{TH - 200}" rx="18" fill="{OL}"/>'
            f'<rect x="{cx - 12}" y="110" width="24" height="{TH - 212}" rx="12" fill="#10151c"/>')
    # rungs
    rungs = ' '.join(f'M{cx - 52} {y} L{cx - 32} {y} M{cx + 32} {y} L{cx + 52} {y}'
                     for y in range(124, TH - 90, 32))
    doc.add(f'<path d="{rungs}" stroke="#ffffff" stroke-opacity="0.5" stroke-width="5" stroke-linecap="round"/>')
    # border in the pad's colour and arrows at both ends
    doc.add(f'<rect x="14" y="14" width="{TW - 20}" height="{TH - 20}" rx="82" fill="none" stroke="{base}" '
            f'stroke-width="6" stroke-opacity="0.9"/>')
    icon(doc, 'M50 10 L92 58 L8 58 Z', cx - 38, 28, 76, fill=base, outline=5)
    icon(doc, 'M50 90 L92 42 L8 42 Z', cx - 38, TH - 96, 76, fill=base, outline=5)
    save('touch', name, doc, (cx / W, (H - (4 + TH / 2)) / H),
         users + f' Track {TW}x{TH} (the plate is the touch rectangle); the knob slides up and down its groove.')


def pad_knob(name, tone, users, mark='bars'):
    W = 186
    doc = Doc(W, W)
    c = 4 + 85
    shaded(doc, circle(c, c, 85), tone, d=7, outline=6, shadow=(6, 9))
    doc.add(f'<circle cx="{c}" cy="{c}" r="58" fill="none" stroke="#ffffff" stroke-opacity="0.35" '
            f'stroke-width="6"/>')
    if mark == 'bars':
        stroke_icon(doc, 'M26 38 L74 38 M20 50 L80 50 M26 62 L74 62', c - 50, c - 50, 100, 9, outline=4)
    else:
        stroke_icon(doc, 'M50 18 L50 82 M18 50 L82 50', c - 50, c - 50, 100, 10, outline=4)
    save('touch', name, doc, (c / W, (W - c) / W), users + ' Knob 170 across.')


pad_track('throttlePadTrack', 'orange',
          'Touch panel throttle slide pad (`throttleButton`): slide up to open, down to close.')
pad_knob('throttlePadKnob', 'orange', 'Touch panel throttle pad knob, follows the finger on its track.')
pad_track('clutchPadTrack', 'green',
          'Touch panel clutch slide pad (`clutchButton`): slide to let the clutch in or out.')
pad_knob('clutchPadKnob', 'green', 'Touch panel clutch pad knob.')


def lean_track():
    S = 380
    W = S + 16
    doc = Doc(W, W)
    shaded(doc, rrect(4, 4, S, S, 100), 'slate', d=7, outline=6)
    c = 4 + S / 2
    r = 106
    doc.add(f'<circle cx="{c}" cy="{c}" r="{r}" fill="#10151c" stroke="{OL}" stroke-width="6"/>'
            f'<circle cx="{c}" cy="{c}" r="{r}" fill="none" stroke="#ffffff" stroke-opacity="0.18" '
            f'stroke-width="4" stroke-dasharray="10 12"/>'
            f'<path d="M{c - r} {c} L{c + r} {c} M{c} {c - r} L{c} {c + r}" stroke="#ffffff" '
            f'stroke-opacity="0.15" stroke-width="4"/>')
    w = '#f4f4f4'
    a, m = 64, 18
    icon(doc, 'M50 8 L90 56 L10 56 Z', c - a / 2, 4 + m, a, fill=w, outline=5)
    icon(doc, 'M50 92 L90 44 L10 44 Z', c - a / 2, 4 + S - m - a, a, fill=w, outline=5)
    icon(doc, 'M8 50 L56 10 L56 90 Z', 4 + m, c - a / 2, a, fill=w, outline=5)
    icon(doc, 'M92 50 L44 10 L44 90 Z', 4 + S - m - a, c - a / 2, a, fill=w, outline=5)
    save('touch', 'leanPadTrack', doc, (c / W, (W - c) / W),
         f'Touch panel lean slide pad (`MoveLButton`), both directions count: left and right lean the rider back '
         f'and forward. Track {S}x{S}, the whole plate is the touch rectangle.')


lean_track()
pad_knob('leanPadKnob', 'white', 'Touch panel lean pad knob.', mark='cross')


def brake_button(name, front, users):
    S = 210
    doc = Doc(S + 16, S + 16)
    c = 4 + S / 2
    shaded(doc, circle(c, c, S / 2), 'red', d=8, outline=6)
    icon_disc(doc, c - 52, c - 80, 104)
    # a small bike side view with the braked wheel lit (the bike rides to the right)
    y = c + 52
    for k, x in enumerate((c - 40, c + 40)):
        lit = (k == 1) == front
        doc.add(f'<circle cx="{x}" cy="{y}" r="{20 if lit else 16}" '
                f'fill="{TONES["gold"][0] if lit else TONES["red"][2]}" stroke="{OL}" stroke-width="5"/>')
    doc.add(f'<path d="M{c - 40} {y} L{c - 10} {y - 24} L{c + 20} {y - 24} L{c + 40} {y}" fill="none" '
            f'stroke="{OL}" stroke-width="7" stroke-linejoin="round" stroke-linecap="round"/>')
    save('touch', name, doc, (c / (S + 16), (S + 16 - c) / (S + 16)), users + f' Round button, {S} across.')


brake_button('frontBrakeButton', True,
             'Touch panel front brake hold button (`frontButton`): the front wheel of the little bike is lit.')
brake_button('rearBrakeButton', False,
             'Touch panel rear brake hold button (`brakeButton`): the rear wheel of the little bike is lit.')


def gear_icon(up):
    def draw(doc, x, y, s):
        icon(doc, ICON_UP if up else ICON_DOWN, x, y, s, fill=TONES['green'][0] if up else '#f4f4f4')
    return draw


icon_button('touch', 'gearUpButton', 180, 'slate', gear_icon(True),
            'Touch panel gear-up button (`addButton`, `AddUIButtonFunction`).')
icon_button('touch', 'gearDownButton', 180, 'slate', gear_icon(False),
            'Touch panel gear-down button (`subButton`, `SubButtonFunction`).')


# ---------------------------------------------------------------- result and finish panels
def panel_body(doc, W, H, head_tone, head_h=130):
    """A dark, opaque panel with a coloured headline band; the headline text goes on the band (what lies
    beneath, the bike in the garage or the leaves, must not show through the text)."""
    i = doc.define(rrect(8, 8, W - 32, H - 32, 40))
    c = doc.uid('c')
    doc.defs.append(f'<clipPath id="{c}">{use(i)}</clipPath>')
    base, light, dark = TONES['panel']
    doc.add(use(i, 'fill="#000" fill-opacity="0.25" transform="translate(10,14)"'))
    doc.add(f'<g clip-path="url(#{c})">{use(i, f"fill={chr(34)}{dark}{chr(34)}")}'
            f'{use(i, f"fill={chr(34)}{light}{chr(34)} transform={chr(34)}translate(-16,-16){chr(34)}")}'
            f'{use(i, f"fill={chr(34)}{base}{chr(34)} transform={chr(34)}translate(-8,-8){chr(34)}")}</g>')
    hb, hl, hd = TONES[head_tone]
    doc.add(f'<g clip-path="url(#{c})"><rect x="0" y="0" width="{W}" height="{head_h}" fill="{hb}"/>'
            f'<rect x="0" y="0" width="{W}" height="{head_h * 0.28:.0f}" fill="{hl}"/>'
            f'<rect x="0" y="{head_h - 16}" width="{W}" height="16" fill="{hd}"/>'
            f'<rect x="0" y="{head_h}" width="{W}" height="6" fill="{OL}"/></g>')
    doc.add(use(i, f'fill="none" stroke="{OL}" stroke-width="8"'))
    doc.clip = c
    doc.shape = i
    # bolts in the corners
    for x, y in ((40, head_h + 34), (W - 64, head_h + 34), (40, H - 64), (W - 64, H - 64)):
        doc.add(f'<circle cx="{x}" cy="{y}" r="9" fill="{TONES["slate"][1]}" stroke="{OL}" stroke-width="3"/>')


def panel_rows(doc, W, top, n=3, h=78, gap=18):
    for k in range(n):
        y = top + k * (h + gap)
        doc.add(f'<rect x="90" y="{y}" width="{W - 200}" height="{h}" rx="16" fill="#000" fill-opacity="0.22"/>')
    return [top + k * (h + gap) + h / 2 for k in range(n)]


def result_panel():
    W, H = 1040, 700
    doc = Doc(W, H)
    panel_body(doc, W, H, 'orange')
    rows = panel_rows(doc, W, 170)
    save('panel', 'resultPanel', doc, (0.5, 0.5),
         f'Result panel background (`dieGameInUI`, crash / time-out / exit question). Panel 1008x668 from '
         f'(8,8); headline `messageUI` ("倒地", "时间到", "退出游戏") centred on the orange band, y 8..130; '
         f'`TimeUI`, `DieNumberUI`, `ScareUI` on the three dark rows centred at y {rows[0]:.0f}, {rows[1]:.0f}, '
         f'{rows[2]:.0f} (from the top, 840 wide); buttons (revive / continue / leave, 400x160 each) below '
         f'them, y about 470..630.')


def finish_panel():
    W, H = 1040, 700
    doc = Doc(W, H)
    panel_body(doc, W, H, 'green')
    # chequered ribbon under the headline
    cells = []
    for c in range(0, 1040 // 24 + 1):
        for r in range(2):
            if (r + c) % 2 == 0:
                cells.append(f'<rect x="{c * 24}" y="{136 + r * 12}" width="24" height="12"/>')
    doc.add(f'<g clip-path="url(#{doc.clip})"><rect x="0" y="136" width="1040" height="24" fill="#ffffff"/>'
            f'<g fill="{OL}">{"".join(cells)}</g></g>')
    doc.add(use(doc.shape, f'fill="none" stroke="{OL}" stroke-width="8"'))
    # gold stars at both ends of the headline band
    star = ' '.join(f'{50 + (46 if k % 2 == 0 else 20) * math.sin(math.radians(k * 36)):.1f},'
                    f'{50 - (46 if k % 2 == 0 else 20) * math.cos(math.radians(k * 36)):.1f}' for k in range(10))
    for x in (60, W - 180):
        icon(doc, f'M{star.replace(" ", " L")} Z', x, 12, 100, fill=TONES['gold'][0], outline=5)
    rows = panel_rows(doc, W, 196)
    save('panel', 'finishPanel', doc, (0.5, 0.5),
         f'Finish panel background (`endGameInUI`). Headline band y 8..130 (green, stars at both ends, room for '
         f'a text between x 200 and 840), chequered ribbon below it; `TimeUI`, `DieNumberUI`, `ScareUI` on the '
         f'rows centred at y {rows[0]:.0f}, {rows[1]:.0f}, {rows[2]:.0f}; the leave button '
         f'(`EndLevelButtonFunciton`, 400x160) below them, y about 490..650.')


def cover():
    doc = Doc(96, 54)
    doc.add('<rect width="96" height="54" fill="#0b0f14" fill-opacity="0.6"/>')
    save('panel', 'cover', doc, (0.5, 0.5),
         'Full-screen cover (`mask` of both panels and of the garage dialog): flat dark at 60%, drawn small; '
         'ppu 0.05 makes it 1920x1080 UI units, or stretch it over the canvas.', ppu=0.05)


result_panel()
finish_panel()
cover()


def icon_play(doc, x, y, s):
    icon(doc, ICON_PLAY, x, y, s)


def icon_left(doc, x, y, s):
    icon(doc, ICON_LEFT, x, y, s)


text_plate('panel', 'reviveButton', 400, 160, 'green', icon_revive,
           'Result panel revive button (`revive`, `reviveGameDieButtonFunction`, costs 200 points).')
text_plate('panel', 'continueButton', 400, 160, 'orange', icon_play,
           'Result panel continue button (`continueUI`, `continueButtonFunction`).')
text_plate('panel', 'leaveButton', 400, 160, 'red', icon_door,
           'Leave button of the result panel (`excit`, `excit2`, `exitGameDieButtonFunction`) and of the finish '
           'panel (`EndLevelButtonFunciton`).')
text_plate('panel', 'steeplechaseButton', 520, 200, 'orange', icon_flag,
           'Main interface panel of the game scene: steeplechase mode button (`steeplechaseButtonFunction`).')
text_plate('panel', 'rallyButton', 520, 200, 'green', icon_trees,
           'Main interface panel of the game scene: rally mode button (`rallyButtonFunction`).')


def progress_bar():
    FW, FH = 1060, 96
    doc = Doc(FW, FH)
    shaded(doc, rrect(4, 4, FW - 16, FH - 16, 38), 'slate', d=4, outline=6)
    doc.add(f'<rect x="26" y="24" width="1008" height="48" rx="10" fill="{OL}"/>'
            f'<rect x="30" y="28" width="1000" height="40" rx="6" fill="#10151c"/>')
    save('panel', 'progressFrame', doc, (530 / FW, (FH - 48) / FH),
         'Map loading progress bar frame (main interface panel while the map loads); its dark window is '
         '1000x40 at (30,28), pivot at the window centre. UI/panel/progressFill goes in the window.')
    doc = Doc(1000, 40)
    base, light, dark = TONES['green']
    doc.add(f'<rect width="1000" height="40" fill="{base}"/><rect width="1000" height="12" fill="{light}"/>'
            f'<rect y="30" width="1000" height="10" fill="{dark}"/>')
    save('panel', 'progressFill', doc, (0.0, 0.5),
         'Map loading progress bar fill, 1000x40, lengthwise bands only: crop or scale it from the left '
         '(pivot at the left edge) by the loader\'s progress.')


progress_bar()


# ---------------------------------------------------------------- menu
text_plate('menu', 'startButton', 520, 180, 'orange', icon_play,
           'Main menu start button (opens the map list, `steeplechaseButtonFunction`).')
text_plate('menu', 'mapListButton', 520, 180, 'slate', icon_map,
           'Main menu map list button (`steeplechaseButtonFunction`), or a map list heading plate.')
text_plate('menu', 'garageButton', 520, 180, 'slate', icon_garage,
           'Main menu garage button (`grageButtonFunction`).')
text_plate('menu', 'backButton', 300, 160, 'slate', icon_left,
           'Back button of the map list (`exitUIButtonFunction`) and of the garage (`exitGrageButtonFuntion`); '
           'also the quit button of the main menu (`exitMainButtonFunction`).')
text_plate('menu', 'settingsButton', 360, 140, 'slate', icon_cog,
           'Main menu settings button (`settingsButtonFunction`).')
text_plate('menu', 'replaysButton', 360, 140, 'slate', icon_film,
           'Main menu replay list button (`replaysButtonFunction`).')
text_plate('menu', 'editorButton', 360, 140, 'slate', icon_brush,
           'Main menu map workshop button (`editorButtonFunction`, desktop only).')
text_plate('menu', 'playButton', 440, 180, 'green', icon_play,
           'Map list play button (`select`, `selectUIButtonFunction`).')


def title_logo():
    W, H = 1240, 460
    doc = Doc(W, H)
    # far hill and the ridge (the sky's own sun stands beside the title)
    doc.add(f'<path d="M44 392 Q300 230 560 330 Q820 210 1196 382 L1196 420 L44 420 Z" fill="#79b07e"/>')
    ridge = 'M20 400 Q180 300 380 350 Q600 260 820 340 Q1000 300 1220 380 L1220 440 L20 440 Z'
    shaded(doc, path(ridge), ('#8a5a34', '#a8744a', '#6e4526'), d=6, outline=6, shadow=(0, 10))
    grass = ('M20 400 Q180 300 380 350 Q600 260 820 340 Q1000 300 1220 380 L1220 396 Q1000 318 820 358 '
             'Q600 280 380 368 Q180 320 20 414 Z')
    shaded(doc, path(grass), 'green' if False else ('#6fb03e', '#8fcf4f', '#4e8a2a'), d=3, outline=5, shadow=None)
    # wheel tracks in the dirt
    doc.add('<path d="M120 420 Q400 330 700 380 T1140 410" fill="none" stroke="#6e4526" stroke-width="8" '
            'stroke-dasharray="18 14" stroke-linecap="round"/>')
    cap, w, o = 168, 30, 8
    x = (W - text_width('Dirt Ridge', cap)) / 2
    y = 70
    sc = cap / 16
    words = [('Dirt', x, ('#ff8a1f', '#ffb061', '#d46a0c')),
             ('Ridge', x + text_width('Dirt ', cap) + 1.6 * sc, ('#ffcc33', '#ffe27a', '#e09a1a'))]
    for word, wx, (base, light, dark) in words:
        parts, _ = lettering(word, wx, y, cap)
        ds = ' '.join(f'<path transform="translate({ox:.2f},0)" d="{d}"/>' for ox, d in parts)
        g = (f'<g transform="translate({wx:.2f},{y}) scale({sc:.4f})" fill="none" stroke-linecap="round" '
             f'stroke-linejoin="round"')
        u = 1 / sc
        doc.add(f'<g transform="translate(10,14)">{g} stroke="#000" stroke-opacity="0.25" '
                f'stroke-width="{(w + 2 * o) * u:.3f}">{ds}</g></g>')
        doc.add(f'{g} stroke="{OL}" stroke-width="{(w + 2 * o) * u:.3f}">{ds}</g>')
        doc.add(f'{g} stroke="{dark}" stroke-width="{w * u:.3f}">{ds}</g>')
        doc.add(f'<g transform="translate({-0.1 * w:.2f},{-0.1 * w:.2f})">{g} stroke="{base}" '
                f'stroke-width="{0.78 * w * u:.3f}">{ds}</g></g>')
        doc.add(f'<g transform="translate({-0.2 * w:.2f},{-0.2 * w:.2f})">{g} stroke="{light}" '
                f'stroke-width="{0.3 * w * u:.3f}">{ds}</g></g>')
    save('menu', 'titleLogo', doc, (0.5, 0.5),
         'Main menu title logo "Dirt Ridge" (letters drawn as shapes) over a sunlit dirt ridge; 1240x460.')


title_logo()


# ---------------------------------------------------------------- garage
def dialog_panel():
    W, H = 840, 520
    doc = Doc(W, H)
    panel_body(doc, W, H, 'gold', head_h=110)
    save('garage', 'dialogPanel', doc, (0.5, 0.5),
         'Garage buy dialog background (`buyMessageUI`): gold headline band y 8..110, the message texts '
         '(`buyMText`, `buyOkMText`, `buyNoMText`) in the middle, y 150..300, and the confirm / cancel / '
         'acknowledge buttons (300x140) below, y about 330..470.')


ICON_CHECK = 'M12 52 L26 38 L42 54 L76 18 L90 32 L42 82 Z'
ICON_CROSS = ('M22 10 L50 38 L78 10 L90 22 L62 50 L90 78 L78 90 L50 62 L22 90 L10 78 L38 50 L10 22 Z')

dialog_panel()
text_plate('garage', 'okButton', 300, 140, 'green', lambda d, x, y, s: icon(d, ICON_CHECK, x, y, s),
           'Garage dialog confirm button (`ok`, `buyMessageUIOkButton`) and acknowledge button (`ok2`, '
           '`OkCloseBuyUI`).')
text_plate('garage', 'noButton', 300, 140, 'red', lambda d, x, y, s: icon(d, ICON_CROSS, x, y, s),
           'Garage dialog cancel button (`no`, `buyMessageUINoButton`).')
text_plate('garage', 'selectButton', 440, 170, 'orange', lambda d, x, y, s: icon(d, ICON_CHECK, x, y, s),
           'Garage select-or-buy button (`select`); its child text reads "选择", "已选择" or "购买".')


def garage_arrow(name, right):
    W, H = 196, 276
    doc = Doc(W, H)
    plate(doc, 4, 4, 180, 260, 'slate', r=40)
    icon(doc, ICON_RIGHT if right else ICON_LEFT, 4 + 90 - 65, 4 + 130 - 65, 130, fill=TONES['orange'][0])
    save('garage', name, doc, plate_pivot(180, 260),
         f'Garage browse arrow to the {"next" if right else "preceding"} bike; 180x260 plate. May sit over or '
         f'beside the `{"next" if right else "back"}` bike picture.')


garage_arrow('arrowLeft', False)
garage_arrow('arrowRight', True)


def price_tag():
    W, H = 380, 150
    doc = Doc(W, H)
    tag = 'M60 8 L352 8 Q364 8 364 20 L364 118 Q364 130 352 130 L60 130 L10 69 Z'
    shaded(doc, path(tag), 'gold', d=6, outline=6)
    doc.add(f'<circle cx="48" cy="69" r="11" fill="{OL}"/>'
            f'<rect x="80" y="24" width="268" height="90" rx="16" fill="{TONES["panel"][0]}" />')
    save('garage', 'priceTag', doc, (214 / W, (H - 69) / H),
         'Garage price tag behind `goldImoto` and `goldTmoto`: the dark field 268x90 at (80,24) holds the '
         'gold icon at its left and the price text (white) to its right; pivot at the field centre.')


def gold_icon():
    S = 100
    doc = Doc(S + 8, S + 8)
    c = 4 + S / 2 - 2
    shaded(doc, circle(c, c, S / 2 - 4), 'gold', d=4, outline=5, shadow=(3, 4))
    doc.add(f'<circle cx="{c}" cy="{c}" r="{S / 2 - 18}" fill="none" stroke="{TONES["gold"][2]}" '
            f'stroke-width="5"/>')
    star = ' L'.join(f'{c + (24 if k % 2 == 0 else 10) * math.sin(math.radians(k * 36)):.1f},'
                     f'{c - (24 if k % 2 == 0 else 10) * math.cos(math.radians(k * 36)):.1f}' for k in range(10))
    doc.add(f'<path d="M{star} Z" fill="{TONES["gold"][1]}" stroke="{TONES["gold"][2]}" stroke-width="4" '
            f'stroke-linejoin="round"/>')
    save('garage', 'goldIcon', doc, (c / (S + 8), (S + 8 - c) / (S + 8)),
         'Gold coin icon: `goldImoto` beside the price, and beside the `gold` balance in the garage and menu.')


price_tag()
gold_icon()


# ---------------------------------------------------------------- press highlight
def highlights():
    doc = Doc(200, 200)
    doc.add('<rect x="6" y="6" width="188" height="188" rx="40" fill="#ffffff" fill-opacity="0.3" '
            'stroke="#ffffff" stroke-opacity="0.85" stroke-width="10"/>')
    save('common', 'pressHighlight', doc, (0.5, 0.5),
         'Button-press highlight laid over a pressed plate: white at 30% with a bright rim; stretch it to the '
         'plate (corners 40).')
    doc = Doc(220, 220)
    doc.add('<circle cx="110" cy="110" r="104" fill="#ffffff" fill-opacity="0.3" stroke="#ffffff" '
            'stroke-opacity="0.85" stroke-width="10"/>')
    save('common', 'pressHighlightRound', doc, (0.5, 0.5),
         'Press highlight for the round brake buttons and pad knobs (scale to the button).')


highlights()

OUT.json('art/ui/manifest.json', {'images': IMAGES}, rows='images')
OUT.write()
