#!/usr/bin/env python3
"""Writes the built-in maps: assets/Prefabs/MapTree/<name>.json (the terrain: pieces terrain_0 ...
terrain_299) and <name>Item.json (trees, obstacles, props, water, the finish flag and the end walls; on the
later maps also the backdrop's mood, a BackdropMood on the item tree's root). In the map list's order: 田园
and 荒村, then 牧场 (long and gentle), 山沟 (technical), 麦场 (a jump park) and 荒山 (long and hard).

Each map is a list of stretches that shape the ground height at the integer x from -18 to 1182, where the
control points of the pieces lie (piece i is centred at x = 4i - 16, its five points at x - 2 ... x + 2).
Climbs are limited per unit so that the ground never turns into a wall; drops after a jump lip are allowed.
This script owns the built-in maps: change them here and re-run it. A map file that something else saved
over (the terrain editor, a hand edit: a file without this script's "generator" mark) is not overwritten, and
nothing is written: bring those changes into the stretches below, or pass --force to drop them.

    python3 tools/maps/make_maps.py [--out DIR] [--force]
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))  # tools/, for common
from common.output import Output  # noqa: E402

OUT = Output(__file__, __doc__)
MAPS = "assets/Prefabs/MapTree/"
PIECES = 300
X0 = -18  # first control point
X1 = 4 * (PIECES - 1) - 16 + 2  # last control point: 1182
HEIGHTS = {"fence": 1.08, "hayBale": 1.26, "brokenWall": 1.4, "barrel": 0.94}  # obstacles, m


# --- the curve, as the game evaluates it ---------------------------------------------------------

def inner(y0, y1):
    d = abs(y0 - y1)
    q = d / (4 / d) if d > 0 else 0.0
    return (y0 - q, y1 + q) if y0 > y1 else (y0 + q, y1 - q)


def seg(x0, y0, x1, y1, t):
    c1, c2 = inner(y0, y1)
    cx = (x0 + x1) / 2
    m = 1 - t
    x = m ** 3 * x0 + 3 * t * m * m * cx + 3 * t * t * m * cx + t ** 3 * x1
    y = m ** 3 * y0 + 3 * t * m * m * c1 + 3 * t * t * m * c2 + t ** 3 * y1
    return x, y


def surface(H, x):
    """Height of the drawn ground at world x (x(t) solved by bisection)."""
    xa = math.floor(x)
    xa = min(max(xa, X0), X1 - 1)
    y0, y1 = H[xa - X0], H[xa + 1 - X0]
    lo, hi = 0.0, 1.0
    for _ in range(40):
        mid = (lo + hi) / 2
        if seg(xa, y0, xa + 1, y1, mid)[0] < x:
            lo = mid
        else:
            hi = mid
    return seg(xa, y0, xa + 1, y1, lo)[1]


def max_climb(H):
    """Steepest rise of the drawn ground, in degrees, and where."""
    worst, at = 0.0, X0
    for i in range(len(H) - 1):
        px, py = seg(0, H[i], 1, H[i + 1], 0)
        for k in range(1, 33):
            qx, qy = seg(0, H[i], 1, H[i + 1], k / 32)
            a = math.degrees(math.atan2(qy - py, qx - px))
            if a > worst:
                worst, at = a, X0 + i
            px, py = qx, qy
    return worst, at


# --- shaping the ground -----------------------------------------------------------------------------

class Course:
    def __init__(self, name, seed, climb):
        self.name = name
        self.rng = random.Random(seed)
        self.climb = climb  # largest rise between two neighbouring control points
        self.H = [0.0] * (X1 - X0 + 1)
        self.x = X0
        self.mud = []  # (x from, x to)
        self.items = []  # item nodes
        self.later = []  # items placed once the ground is final (after the climb limit)
        self.keepClear = []  # (x from, x to) where no tree stands: ponds, obstacles
        self.drops = set()  # control points after which the ground may fall steeply
        self.mood = None  # the backdrop's pictures and tints on this map (BackdropMood), or the scene's own

    def h(self, x):
        return self.H[x - X0]

    def level(self):
        return self.H[self.x - X0]

    def _put(self, n, f):
        """n more units; f(k) gives the height change from the stretch's start at its unit k (1 .. n)."""
        start = self.level()
        for k in range(1, n + 1):
            if self.x + k > X1:
                break
            self.H[self.x + k - X0] = start + f(k)
        self.x = min(self.x + n, X1)

    def flat(self, n):
        self._put(n, lambda k: 0.0)

    def roll(self, n, amp, period):
        self._put(n, lambda k: amp * (1 - math.cos(2 * math.pi * k / period)) / 2)

    def climb_by(self, n, rise):
        self._put(n, lambda k: rise * k / n)

    def ease(self, n, rise):
        """A climb (or a descent) of `rise` over n units that starts and ends level: steepest in its middle, at
        rise * pi / 2n per unit."""
        self._put(n, lambda k: rise * (1 - math.cos(math.pi * k / n)) / 2)

    def bumps(self, n, amp):
        walk = [0.0]
        for _ in range(n):
            walk.append(walk[-1] * 0.6 + self.rng.uniform(-amp, amp))
        self._put(n, lambda k: walk[k])

    def jump(self, rise, run, drop, item=None):
        """A kicker of `rise` over `run` units, its lip, then the ground falls `drop` over two units. An
        obstacle (if given) stands half a unit past the foot of the drop, its top just below the lip, so that a
        bike leaving the lip at speed flies over it."""
        self.climb_by(run, rise)
        lip = self.x
        self.drops.update({lip, lip + 1})
        if item:
            drop = max(drop, HEIGHTS[item] + 0.05)
        self._put(2, lambda k: -drop * k / 2)
        if item:
            self.flat(7)
            self.later.append(lambda: self.obstacle(item, lip + 2.5))
            self.keepClear.append((lip - 1, lip + 5))
        else:
            self.flat(4)

    def crest(self, n, rise):
        """The top of a climb: rising `rise` over n units as steeply as the climb before it at first, then
        rounding over to level ground (so a bike is not thrown off the top)."""
        self._put(n, lambda k: rise * math.sin(math.pi / 2 * k / n))

    def brow(self, n, drop):
        """The top of a descent: level at first, then falling away ever more steeply, `drop` over n units (so a
        bike follows the ground down instead of being thrown over the edge)."""
        self._put(n, lambda k: -drop * (1 - math.cos(math.pi / 2 * k / n)))

    def ledge(self, drop):
        """The ground falls `drop` over two units from where it is: a step down to ride or to fly off."""
        self.drops.update({self.x, self.x + 1})
        self._put(2, lambda k: -drop * k / 2)

    def pond(self, n, depth, fill):
        """A dip `depth` deep with water up to `fill` of it."""
        x0 = self.x
        self._put(n, lambda k: -depth * (1 - math.cos(2 * math.pi * k / n)) / 2)
        # the water reaches across the dip where the ground lies below its surface
        a = x0 + n * math.acos(1 - 2 * (1 - fill)) / (2 * math.pi)
        b = x0 + n - (a - x0)
        top = lambda: self.h(x0) - depth * (1 - fill)
        self.later.append(lambda: self.items.append(water(a - 0.3, b + 0.3, top(), depth)))
        self.keepClear.append((x0 - 1, x0 + n + 1))

    def mud_stretch(self, n, amp):
        x0 = self.x
        self.roll(n, amp, n / 2)
        self.mud.append((x0, self.x))

    # --- items -------------------------------------------------------------------------------------

    def ground(self, x):
        return surface(self.H, x)

    def obstacle(self, kind, x):
        self.items.append(nested("Prefabs/itemPrefab/" + kind, "%s_%d" % (kind, round(x)), x, self.ground(x) - 0.04))

    def prop(self, value, x, above=1.3, marked=False, y=None):
        # A prop scores by the digits in its name, so its serial is letters: "prop50_1009" would hold "100".
        node = nested("Prefabs/itemPrefab/prop%d" % value, "prop%d_%s" % (value, letters(round(x))), x,
                      (self.ground(x) if y is None else y) + above)
        if marked:  # an indicator floats above the rare gems
            node = {"name": node["name"], "layer": "Prop", "position": node["position"],
                    "components": [{"type": "CircleCollider2D", "isTrigger": True, "radius": 0.35},
                                   {"type": "Animator", "controller": "Animations/prop", "relativeMotion": True},
                                   {"type": "Prop"},
                                   {"type": "SceneItem", "indicate": "Prefabs/itemPrefab/indicator"}],
                    "children": [{"name": "icon", "components": [
                        {"type": "SpriteRenderer", "sprite": "Prefabs/texture/items/prop%d" % value,
                         "sortingLayer": 6}]}]}
        self.items.append(node)

    def tree(self, kind, x):
        self.items.append(nested("Prefabs/treePrefab/01/tree_0%d" % kind, "tree_%d" % round(x), x,
                                 self.ground(x) - 0.08))


def letters(n):
    """A whole number as letters ("a" for 0, "ba" for 26, "-" before a negative one): no digits."""
    sign, n, out = ("-" if n < 0 else ""), abs(n), ""
    while True:
        out = chr(ord("a") + n % 26) + out
        n //= 26
        if n == 0:
            return sign + out


def nested(path, name, x, y):
    return {"template": path, "name": name, "position": [round(x, 3), round(y, 4), 0]}


def water(xa, xb, top, depth):
    w = xb - xa
    return {"name": "water_%d" % round(xa), "layer": "water", "position": [round((xa + xb) / 2, 3), round(top, 4), 0],
            "components": [
                {"type": "SpriteRenderer", "sprite": "Prefabs/texture/items/water", "sortingLayer": -1,
                 "orderInLayer": 1,
                 "drawMode": 1, "size": [round(w, 3), round(depth + 0.2, 3)]},
                {"type": "BoxCollider2D", "isTrigger": True, "size": [round(w, 3), round(depth, 3)],
                 "offset": [0, round(-depth / 2, 3)]},
                {"type": "Water", "effect": "Prefabs/itemPrefab/waterSplash"}]}


# --- the maps ---------------------------------------------------------------------------------------

def mood(sky=None, midd=None, fore=None, skyColor=None, middColor=None, foreColor=None):
    """The game scene's backdrop as a map wears it: the layers' pictures (from the game's and the menu's
    backdrops) and their colours."""
    m = {"type": "BackdropMood"}
    for key, picture in (("sky", sky), ("midd", midd), ("fore", fore)):
        if picture:
            m[key] = "Background/" + picture
    for key, colour in (("skyColor", skyColor), ("middColor", middColor), ("foreColor", foreColor)):
        if colour:
            m[key] = list(colour) + [1]
    return m


def farmland():
    """田园: open rolling farmland; gentle climbs, one big jump and two kickers over hay and a fence."""
    c = Course("田园", 125, climb=0.26)
    c.flat(42)                       # start: the spawn below x = 0 lies at height 0
    c.roll(48, 0.8, 24)
    c.roll(40, -0.6, 40)
    c.climb_by(14, 3.0)              # the first climb up the hill
    c.bumps(16, 0.05)
    c.climb_by(20, -3.0)
    c.flat(8)
    c.mud_stretch(32, 0.15)          # a muddy field
    c.flat(10)
    c.roll(48, 1.0, 48)
    c.jump(1.1, 5, 0, item="hayBale")
    c.roll(36, 0.5, 18)
    c.jump(1.6, 7, 2.2)              # the big jump
    c.flat(10)
    c.pond(22, 1.2, 0.7)             # the pond
    c.flat(12)
    c.roll(80, 1.2, 40)
    c.climb_by(18, 4.0)              # the long climb
    c.bumps(20, 0.06)
    c.climb_by(26, -4.0)
    c.flat(12)
    c.jump(1.0, 5, 0, item="fence")
    c.roll(40, 0.7, 20)
    c.mud_stretch(28, 0.12)
    c.flat(8)
    c.roll(90, 0.9, 45)
    c.climb_by(12, 2.2)
    c.flat(10)
    c.climb_by(16, -2.2)
    c.roll(70, 0.6, 35)
    c.pond(18, 0.8, 0.55)
    c.roll(120, 1.0, 60)
    c.climb_by(14, 2.5)
    c.climb_by(20, -2.5)
    c.flat(X1 - c.x)                 # the finish straight
    place_items(c, trees=(1, 2, 4), tree_gap=(10, 18), props_every=22)
    return c


def village():
    """荒村: a rougher abandoned village; bumpy lanes, steeper climbs, two big jumps, walls and barrels."""
    c = Course("荒村", 250, climb=0.32)
    c.flat(36)
    c.bumps(24, 0.12)
    c.climb_by(10, 2.6)              # a steep rise into the village
    c.bumps(20, 0.14)
    c.jump(1.0, 4, 0, item="barrel")
    c.bumps(20, 0.12)
    c.climb_by(16, -3.2)
    c.mud_stretch(26, 0.25)          # the flooded lane
    c.pond(20, 1.2, 0.6)
    c.bumps(24, 0.15)
    c.jump(1.8, 7, 2.4)              # the first big jump
    c.bumps(30, 0.14)
    c.climb_by(14, 3.8)
    c.bumps(16, 0.15)
    c.jump(1.2, 4, 0, item="brokenWall")
    c.climb_by(20, -4.0)
    c.roll(40, 1.6, 20)
    c.jump(1.0, 4, 0, item="barrel")
    c.bumps(30, 0.16)
    c.mud_stretch(30, 0.3)
    c.climb_by(12, 3.0)
    c.bumps(14, 0.15)
    c.climb_by(10, -3.5)
    c.roll(44, 1.4, 22)
    c.jump(2.0, 8, 2.6)              # the second big jump
    c.bumps(40, 0.16)
    c.pond(18, 1.0, 0.55)
    c.climb_by(16, 4.2)
    c.jump(1.2, 4, 0, item="brokenWall")
    c.bumps(20, 0.14)
    c.climb_by(24, -4.5)
    c.roll(60, 1.5, 30)
    c.jump(1.0, 4, 0, item="barrel")
    c.bumps(70, 0.16)
    c.climb_by(12, 2.8)
    c.climb_by(16, -2.8)
    c.bumps(X1 - c.x - 30, 0.12)
    c.flat(X1 - c.x)
    place_items(c, trees=(3, 4), tree_gap=(16, 30), props_every=18)
    return c


def pasture():
    """牧场: a long gentle ride up to the high pastures; big even hills with long climbs and shorter descents,
    mud and ponds on the tops, no jumps. It ends on the highest pasture."""
    c = Course("牧场", 110, climb=0.34)
    c.flat(30)
    for rise, up, top, fall, down in ((22, 110, 14, -15, 58), (24, 110, 22, -17, 60), (24, 110, 14, -17, 60),
                                      (22, 110, 22, -15, 56), (22, 110, 14, -16, 56)):
        x0 = c.x
        c.ease(up, rise)
        c.mud.append((x0 + up // 2, c.x))  # the upper half of each climb is a wet meadow
        if top > 20:
            c.pond(top, 0.9, 0.6)
        else:
            c.mud_stretch(top, 0.1)
        c.ease(down, fall)
    c.flat(10)
    c.ease(150, 26)                  # the last climb, to the finish on the highest pasture
    c.mud_stretch(14, 0.08)
    c.flat(X1 - c.x)
    c.mood = mood(sky="menu/Sky", midd="menu/middle_Deccor")  # a bright morning, the windmill's farm
    place_items(c, trees=(1, 2), tree_gap=(12, 22), props_every=22)
    return c


def gullies():
    """山沟: a technical ride through gullies; short steep climbs, ledges to drop off onto steep landings, rock
    gardens, mud in the bottoms, no kickers. Never fast: a small bike that climbs well does best."""
    c = Course("山沟", 330, climb=0.45)

    def step_up(rise, run_up=8):
        c.flat(run_up)
        c.climb_by(max(2, round((rise - 1) / 0.42)), rise - 1)
        c.crest(4, 1.0)
        c.flat(4)

    def drop_off(drop):
        c.ledge(drop)
        c.climb_by(8, -2.0)          # the landing falls away under the wheels
        c.flat(6)

    def gully(depth, floor, mud=False):
        # Wide enough to land in when a bike comes in fast, and left at a slope that a bike stopped on its floor
        # (revived there after a fall) can climb out of.
        c.brow(5, 1.2)
        c.climb_by(round((depth - 1.2) / 0.45), 1.2 - depth)
        if mud:
            c.mud_stretch(floor, 0.0)
        else:
            c.flat(floor)
        c.climb_by(round((depth - 1) / 0.36), depth - 1)
        c.crest(4, 1.0)

    c.flat(30)
    c.bumps(16, 0.1)
    step_up(3.0)
    drop_off(2.0)
    gully(3.5, 8, mud=True)
    c.bumps(18, 0.14)                # a rock garden
    step_up(3.5)
    c.bumps(10, 0.1)
    drop_off(2.0)
    gully(3.0, 8)
    step_up(2.5, 5)
    step_up(2.5, 5)                  # two steps up
    c.bumps(20, 0.15)
    drop_off(2.0)
    gully(4.0, 8, mud=True)
    c.bumps(30, 0.12)
    step_up(3.5)
    drop_off(2.0)
    drop_off(2.0)                    # a staircase down
    gully(3.5, 8)
    gully(3.5, 8, mud=True)
    c.bumps(16, 0.14)
    step_up(4.0)
    c.bumps(24, 0.16)
    drop_off(2.0)
    c.pond(14, 1.0, 0.6)
    step_up(3.0, 6)
    step_up(3.0, 6)
    drop_off(2.0)
    gully(4.5, 8, mud=True)
    c.bumps(18, 0.14)
    step_up(3.5)
    drop_off(2.0)
    c.bumps(16, 0.1)
    gully(3.0, 8)
    step_up(3.5)
    c.bumps(22, 0.16)
    drop_off(2.0)
    gully(4.0, 8, mud=True)
    step_up(2.5, 5)
    step_up(2.5, 5)
    drop_off(2.0)
    gully(3.5, 8)
    c.bumps(X1 - c.x - 40, 0.12)
    c.flat(X1 - c.x)
    c.mood = mood(midd="menu/BG_Decor", skyColor=(1.0, 0.76, 0.6), middColor=(0.8, 0.6, 0.52),
                  foreColor=(0.56, 0.5, 0.38))  # dusk over bare ridges
    place_items(c, trees=(3, 4), tree_gap=(10, 20), props_every=16)
    return c


def jump_park():
    """麦场: a jump park on the threshing ground; tabletops, step-downs, kickers over hay bales, barrels and
    ponds, rollers between, on flat ground to gather speed. Big air for a big bike."""
    c = Course("麦场", 520, climb=0.32)

    def tabletop(rise, run, table, land):
        c.climb_by(run, rise)
        c.flat(table)
        c.climb_by(land, -rise)

    def water_gap(rise, run, width):
        """A kicker, a pond to clear, and the landing falling back to the ground's level: a bike that comes up
        short splashes through."""
        c.climb_by(run, rise)
        c.ledge(rise * 0.5)
        c.pond(width, 1.0, 0.6)
        c.climb_by(6, -rise * 0.5)

    def step_down(rise, run, drop, land):
        c.climb_by(run, rise)
        c.ledge(0.6)
        c.climb_by(land, 0.6 - rise - drop)

    c.flat(60)
    tabletop(1.2, 5, 8, 6)
    c.flat(24)
    c.jump(1.1, 5, 0, item="hayBale")
    c.flat(10)
    c.roll(24, 0.5, 8)               # rollers
    c.flat(16)
    tabletop(1.6, 6, 10, 7)
    c.flat(20)
    step_down(1.5, 6, 1.0, 8)
    c.flat(24)
    c.jump(1.0, 4, 0, item="barrel")
    c.flat(16)
    tabletop(1.8, 7, 12, 8)
    c.flat(18)
    c.jump(1.6, 7, 2.2)              # the big kicker
    c.flat(20)
    c.roll(24, 0.5, 8)
    c.flat(16)
    c.jump(1.1, 5, 0, item="hayBale")
    c.flat(20)
    step_down(1.8, 7, 1.2, 9)
    c.flat(20)
    tabletop(1.6, 6, 10, 7)
    c.flat(22)
    c.jump(1.0, 4, 0, item="barrel")
    c.flat(20)
    water_gap(1.6, 7, 16)
    c.flat(18)
    tabletop(2.0, 8, 14, 9)
    c.flat(20)
    c.jump(1.1, 5, 0, item="hayBale")
    c.flat(16)
    c.roll(24, 0.5, 8)
    c.flat(16)
    c.jump(1.8, 7, 2.4)              # the second big kicker
    c.flat(22)
    water_gap(1.8, 7, 20)
    c.flat(20)
    step_down(1.5, 6, 1.0, 8)
    c.flat(20)
    c.jump(1.0, 5, 0, item="fence")
    c.flat(X1 - c.x)
    c.mood = mood(sky="menu/Sky", skyColor=(1.0, 0.94, 0.82), middColor=(1.0, 0.88, 0.6),
                  foreColor=(1.0, 0.86, 0.48))  # a golden harvest afternoon
    place_items(c, trees=(2, 4), tree_gap=(14, 26), props_every=20)
    return c


def barren_mountain():
    """荒山: a long hard ride over a barren mountain; long steep climbs and walls that take a strong engine and
    speed, rocky stretches, steep descents, trenches to jump and broken walls behind the kickers."""
    c = Course("荒山", 250250, climb=0.78)

    def climb(rise, per_unit, run_up=0):
        """A long steep climb rounded over at its top."""
        c.flat(run_up)
        c.climb_by(max(2, round((rise - 1.5) / per_unit)), rise - 1.5)
        c.crest(5, 1.5)

    def descent(drop, per_unit):
        c.brow(5, 1.5)
        c.climb_by(max(2, round((drop - 1.5) / per_unit)), 1.5 - drop)

    def trench(rise, run, width, depth):
        """A kicker, a trench to fly over, and the far side a little lower than the lip."""
        c.climb_by(run, rise)
        c.ledge(rise + depth)
        c.flat(width)
        c.climb_by(round((depth + rise - 0.5) / 0.5), depth + rise - 0.5)
        c.crest(3, 0.3)
        c.climb_by(6, -0.8)

    c.flat(34)
    c.bumps(20, 0.15)
    climb(10, 0.5, 10)               # the first long climb
    c.bumps(24, 0.2)                 # scree
    descent(6, 0.55)
    c.flat(20)
    trench(1.6, 6, 6, 2.0)
    c.bumps(20, 0.18)
    climb(14, 0.55, 16)
    c.bumps(20, 0.2)
    descent(8, 0.6)
    c.flat(22)
    c.jump(1.2, 4, 0, item="brokenWall")
    c.mud_stretch(16, 0.1)
    c.flat(20)
    climb(9, 0.75, 10)               # the first wall
    c.bumps(20, 0.2)
    climb(8, 0.5)
    c.bumps(16, 0.18)
    descent(10, 0.6)
    c.flat(24)
    trench(1.8, 7, 8, 2.5)
    c.bumps(24, 0.2)
    climb(16, 0.55, 12)              # the long climb to the shoulder
    c.bumps(26, 0.2)
    descent(12, 0.62)
    c.flat(20)
    c.jump(1.2, 4, 0, item="brokenWall")
    c.pond(16, 1.2, 0.6)
    c.flat(22)
    climb(10, 0.75, 12)              # the second wall
    c.bumps(22, 0.2)
    descent(6, 0.55)
    c.flat(22)
    trench(2.0, 8, 10, 3.0)
    c.bumps(20, 0.2)
    climb(14, 0.6, 14)
    c.bumps(24, 0.22)
    descent(10, 0.6)
    c.flat(20)
    c.jump(1.0, 4, 0, item="barrel")
    c.mud_stretch(18, 0.1)
    c.flat(18)
    climb(12, 0.75, 10)              # the last wall, up to the summit
    c.bumps(X1 - c.x - 20, 0.16)
    c.flat(X1 - c.x)
    c.mood = mood(midd="menu/BG_Decor", skyColor=(0.66, 0.7, 0.76), middColor=(0.58, 0.6, 0.58),
                  foreColor=(0.52, 0.5, 0.44))  # an overcast sky over grey slopes
    place_items(c, trees=(3,), tree_gap=(24, 44), props_every=20)
    return c


def limit(c):
    """Keeps every rise within the map's climb limit; only the drops after jump lips fall steeply."""
    H = c.H
    for i in range(1, len(H)):
        x = X0 + i - 1
        d = H[i] - H[i - 1]
        fall = 1.5 if x in c.drops else c.climb * 1.6
        if d > c.climb:
            shift = d - c.climb
        elif d < -fall:
            shift = d + fall
        else:
            continue
        for j in range(i, len(H)):
            H[j] -= shift


def place_items(c, trees, tree_gap, props_every):
    limit(c)
    for place in c.later:
        place()
    rng = c.rng
    x = X0 + 6.0
    while x < X1 - 20:
        if not any(a <= x <= b for a, b in c.keepClear):
            c.tree(rng.choice(trees), x)
        x += rng.uniform(*tree_gap)
    # props: coins along the way (at the rider's waist), stars now and then, gems in the air past the lips
    k = 0
    x = 14.0
    while x < X1 - 30:
        value = 100 if k % 4 == 3 else 50
        c.prop(value, x)
        k += 1
        x += props_every + rng.uniform(-4, 4)
    for lip in sorted(d for d in c.drops if d - 1 not in c.drops):
        c.prop(500, lip + 3.0, above=1.7, marked=True, y=c.h(lip))  # in the flight path off the lip
    # the finish flag near the far end, and walls that close both ends of the world
    flag_x = 4 * 296 - 16
    c.items.append(nested("Prefabs/itemPrefab/endFlag", "EndFlag", flag_x, c.ground(flag_x)))
    for name, wx in (("startWall", X0 - 0.5), ("endWall", X1 + 0.5)):
        c.items.append({"name": name, "layer": "场景物体", "position": [wx, round(c.h(X0 if wx < 0 else X1), 4), 0],
                        "components": [{"type": "BoxCollider2D", "size": [1, 40], "offset": [0, 10]}]})


def pieces(c):
    out = []
    for i in range(PIECES):
        cx = 4 * i - 16
        hs = [round(c.h(cx + k), 4) for k in range(-2, 3)]
        muddy = any(a <= cx < b for a, b in c.mud)
        out.append({
            "name": "terrain_%d" % i, "layer": "地形", "position": [cx, 0, 0], "scale": [4, 4, 1],
            "components": [
                {"type": "SpriteRenderer", "material": "Materials/Terrain", "sortingLayer": 0},
                {"type": "EdgeCollider2D", "material": "Physics/泥地" if muddy else "Physics/草地"},
                {"type": "Terrains", "Heightlevel": -1, "Height": 0.24, "over": 0.09, "TexHeight": 0.24,
                 "BlockHeight": 2,
                 "point1": [-2, hs[0]], "point2": [-1, hs[1]], "point3": [0, hs[2]], "point4": [1, hs[3]],
                 "point5": [2, hs[4]], "Number": i,
                 "texture2DL": "Prefabs/texture/terrain/grass01",
                 "texture2DC": "texture2D/terrain/mud01" if muddy else "texture2D/terrain/grid11",
                 "Scale": [1 if i % 2 == 0 else -1, 1], "minHeight": min(hs), "maxHeight": max(hs)}]})
    return out


def main():
    for c in (farmland(), village(), pasture(), gullies(), jump_park(), barren_mountain()):
        # one object per line: small diffs when a map is reshaped
        OUT.json(MAPS + c.name + ".json", {"name": c.name, "children": pieces(c)}, rows="children")
        items = {"name": c.name + "Item"}
        if c.mood:
            items["components"] = [c.mood]
        items["children"] = c.items
        OUT.json(MAPS + c.name + "Item.json", items, rows="children")
        climb, at = max_climb(c.H)
        print("%s: heights %.2f .. %.2f, steepest climb %.1f deg at x = %d, %d items, ground at x = 0: %.2f"
              % (c.name, min(c.H), max(c.H), climb, at, len(c.items), c.ground(0)))
    OUT.write()


if __name__ == "__main__":
    main()
