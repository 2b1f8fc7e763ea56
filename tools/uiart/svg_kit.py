"""Small helpers that write the UI pictures as plain SVG."""
import math

OL = '#2b2118'  # outline
WHITE = '#ffffff'

TONES = {
    'orange': ('#ff8a1f', '#ffb061', '#d46a0c'),
    'green': ('#3cc46b', '#72dd95', '#27924d'),
    'red': ('#e5483b', '#f27d72', '#b3322a'),
    'slate': ('#34445a', '#4a5e78', '#222d3b'),
    'panel': ('#1c2430', '#283446', '#141a22'),
    'gold': ('#ffcc33', '#ffe27a', '#e09a1a'),
    'chrome': ('#c9d1d6', '#eef2f4', '#939da5'),
    'tyre': ('#242424', '#3a3a3a', '#161616'),
    'white': ('#f4f4f4', '#ffffff', '#c9d0d6'),
}


class Doc:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self.n = 0

    def uid(self, p='s'):
        self.n += 1
        return f'{p}{self.n}'

    def add(self, s):
        self.body.append(s)

    def define(self, shape):
        """Puts a fill-less shape into defs and returns its id."""
        i = self.uid()
        self.defs.append(shape.replace('<', f'<', 1).replace(' ', f' id="{i}" ', 1))
        return i

    def text(self):
        defs = '\n'.join(self.defs)
        body = '\n'.join(self.body)
        return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{self.w}" height="{self.h}" viewBox="0 0 {self.w} {self.h}">\n'
                f'<defs>\n{defs}\n</defs>\n{body}\n</svg>\n')


def use(i, attrs=''):
    return f'<use xlink:href="#{i}" {attrs}/>'


def shaded(doc, shape, tone, d=8, outline=6, shadow=(6, 8), opacity=None):
    """A flat shape with a light top-left band, a dark bottom-right band, a drop shadow and an outline.

    shape is one SVG element without fill, e.g. '<rect x="0" y="0" width="10" height="10" rx="2"/>'."""
    base, light, dark = TONES[tone] if isinstance(tone, str) else tone
    i = doc.define(shape)
    c = doc.uid('c')
    doc.defs.append(f'<clipPath id="{c}">{use(i)}</clipPath>')
    op = f' opacity="{opacity}"' if opacity is not None else ''
    out = []
    if shadow:
        out.append(use(i, f'fill="#000" fill-opacity="0.25" transform="translate({shadow[0]},{shadow[1]})"'))
    out.append(f'<g clip-path="url(#{c})"{op}>')
    out.append(use(i, f'fill="{dark}"'))
    out.append(use(i, f'fill="{light}" transform="translate({-2 * d},{-2 * d})"'))
    out.append(use(i, f'fill="{base}" transform="translate({-d},{-d})"'))
    out.append('</g>')
    if outline:
        out.append(use(i, f'fill="none" stroke="{OL}" stroke-width="{outline}" stroke-linejoin="round"'))
    doc.add('\n'.join(out))
    return i


def rrect(x, y, w, h, r):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}"/>'


def circle(cx, cy, r):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}"/>'


def path(d):
    return f'<path d="{d}"/>'


def icon(doc, d, x, y, size, fill=WHITE, outline=7, box=100):
    """A filled icon path drawn in a box of 100 units, placed at (x, y) with the given size, dark outline."""
    s = size / box
    sw = outline / s
    doc.add(f'<g transform="translate({x},{y}) scale({s:.4f})">'
            f'<path d="{d}" fill="none" stroke="{OL}" stroke-width="{2 * sw:.2f}" stroke-linejoin="round" '
            f'stroke-linecap="round"/>'
            f'<path d="{d}" fill="{fill}"/></g>')


def stroke_icon(doc, d, x, y, size, width, color=WHITE, outline=6, box=100, cap='round'):
    """An icon drawn as a thick line with a dark outline."""
    s = size / box
    doc.add(f'<g transform="translate({x},{y}) scale({s:.4f})" fill="none" stroke-linecap="{cap}" '
            f'stroke-linejoin="round">'
            f'<path d="{d}" stroke="{OL}" stroke-width="{(width + 2 * outline) / s:.2f}"/>'
            f'<path d="{d}" stroke="{color}" stroke-width="{width / s:.2f}"/></g>')


def polar(cx, cy, r, deg):
    """Point at math angle deg (counter-clockwise from +x, y up) in SVG coordinates (y down)."""
    a = math.radians(deg)
    return cx + r * math.cos(a), cy - r * math.sin(a)


def arc_band(cx, cy, r0, r1, a0, a1):
    """Ring sector between radii r0 < r1 from math angle a0 clockwise to a1 (a1 < a0)."""
    large = 1 if (a0 - a1) > 180 else 0
    p0 = polar(cx, cy, r1, a0)
    p1 = polar(cx, cy, r1, a1)
    q1 = polar(cx, cy, r0, a1)
    q0 = polar(cx, cy, r0, a0)
    return (f'M{p0[0]:.2f} {p0[1]:.2f} A{r1} {r1} 0 {large} 1 {p1[0]:.2f} {p1[1]:.2f} '
            f'L{q1[0]:.2f} {q1[1]:.2f} A{r0} {r0} 0 {large} 0 {q0[0]:.2f} {q0[1]:.2f} Z')


# Stroke lettering: glyphs on a grid of cap height 16 (y down, baseline 16), advance widths in units.
GLYPHS = {
    '0': (10, 'M0.5 5 A4.5 4.5 0 0 1 9.5 5 L9.5 11 A4.5 4.5 0 0 1 0.5 11 Z'),
    '1': (8, 'M1.5 3.5 L5.5 0.5 L5.5 15.5'),
    '2': (10, 'M0.8 4.3 A4.4 4.2 0 0 1 9.4 4.4 C9.4 8 5 10.5 0.6 15.5 L9.6 15.5'),
    '3': (10, 'M1 0.5 L9 0.5 L4.6 6.4 A4.7 4.7 0 1 1 0.6 13.4'),
    '4': (10, 'M7 15.5 L7 0.5 L0.5 11 L9.8 11'),
    '5': (10, 'M9 0.5 L1.8 0.5 L1.2 6.8 A4.8 4.6 0 1 1 0.6 13.8'),
    '6': (10, 'M8.4 0.6 Q1.6 1.6 0.6 10.8 M0.5 10.8 A4.5 4.7 0 1 0 9.5 10.8 A4.5 4.7 0 1 0 0.5 10.8'),
    '7': (10, 'M0.5 0.5 L9.5 0.5 L3.6 15.5'),
    '8': (10, 'M5 7.6 A3.8 3.55 0 1 1 5 0.5 A3.8 3.55 0 1 1 5 7.6 A4.4 3.95 0 1 0 5 15.5 '
              'A4.4 3.95 0 1 0 5 7.6'),
    '9': (10, 'M9.5 5.2 A4.5 4.7 0 1 0 0.5 5.2 A4.5 4.7 0 1 0 9.5 5.2 M9.5 5.2 Q8.4 14.4 1.6 15.4'),
    'x': (9, 'M1 6.5 L8 15.5 M8 6.5 L1 15.5'),
    'r': (7, 'M1 6.5 L1 15.5 M1 10.5 Q2.4 6.3 7 6.6'),
    'p': (10, 'M1 6.5 L1 20 M1 11 A4 4.5 0 1 0 9 11 A4 4.5 0 1 0 1 11'),
    'm': (13, 'M1 15.5 L1 6.5 M1 9.5 Q1 6.5 3.8 6.5 Q6.5 6.5 6.5 9.5 L6.5 15.5 M6.5 9.5 Q6.5 6.5 9.2 6.5 '
              'Q12 6.5 12 9.5 L12 15.5'),
    'k': (9, 'M1 0.5 L1 15.5 M8 6.5 L1 12.2 M3.6 10.2 L8.4 15.5'),
    'h': (9, 'M1 0.5 L1 15.5 M1 9.6 Q1.4 6.5 4.6 6.5 Q8 6.5 8 9.8 L8 15.5'),
    '/': (8, 'M7 0.5 L1 16.5'),
    'D': (12, 'M1.5 0.5 L1.5 15.5 L5 15.5 A6.5 7.5 0 0 0 5 0.5 Z'),
    'i': (3.5, 'M1.5 6.5 L1.5 15.5 M1.5 1.8 L1.5 1.9'),
    't': (7, 'M2.6 1.8 L2.6 12.6 Q2.6 15.5 5.4 15.5 L6.6 15.5 M0.2 6.5 L6.4 6.5'),
    'R': (11, 'M1.5 15.5 L1.5 0.5 L5.6 0.5 A3.9 3.9 0 0 1 5.6 8.3 L1.5 8.3 M5.4 8.3 L10.2 15.5'),
    'd': (10, 'M9 0.5 L9 15.5 M9 11 A4 4.5 0 1 0 1 11 A4 4.5 0 1 0 9 11'),
    'g': (10, 'M9 6.5 L9 17 Q9 20.6 5 20.6 Q2.4 20.6 1.2 19.2 M9 11 A4 4.5 0 1 0 1 11 A4 4.5 0 1 0 9 11'),
    'e': (10, 'M1 11 L9 11 A4 4.5 0 1 0 8.3 14.2'),
    ' ': (5, ''),
}
SPACING = 1.6


def text_width(s, cap):
    sc = cap / 16
    w = sum(GLYPHS[c][0] + SPACING for c in s) - SPACING
    return w * sc


def lettering(s, x, y, cap):
    """Returns (path d, scale) for the string with its top-left at (x, y) and the given cap height."""
    sc = cap / 16
    parts = []
    cx = 0.0
    for c in s:
        w, d = GLYPHS[c]
        if d:
            parts.append((cx, d))
        cx += w + SPACING
    return parts, sc


def draw_text(doc, s, x, y, cap, width, color=WHITE, outline=3, anchor='start'):
    """Stroke lettering with a dark outline; width and outline in canvas px; y is the top of capitals."""
    tw = text_width(s, cap)
    if anchor == 'middle':
        x -= tw / 2
    parts, sc = lettering(s, x, y, cap)
    ds = ' '.join(f'<path transform="translate({ox:.2f},0)" d="{d}"/>' for ox, d in parts)
    g = f'<g transform="translate({x:.2f},{y:.2f}) scale({sc:.4f})" fill="none" stroke-linecap="round" ' \
        f'stroke-linejoin="round"'
    if outline:
        doc.add(f'{g} stroke="{OL}" stroke-width="{(width + 2 * outline) / sc:.3f}">{ds}</g>')
    doc.add(f'{g} stroke="{color}" stroke-width="{width / sc:.3f}">{ds}</g>')
