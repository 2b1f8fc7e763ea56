"""The bike and its rider as pictures: the rider's limbs posed between the bike's seat, grip and footpeg anchors,
and the whole bike standing on the ground, as the Gallery and the garage previews show it. The bike templates
(tools/bike/make_bikes.py) pose their rider with the same limb geometry."""
import math

from common import art
from common.layout import fading, node, particles, sprite


def rot2(v, deg):
    a = math.radians(deg)
    return (v[0] * math.cos(a) - v[1] * math.sin(a), v[0] * math.sin(a) + v[1] * math.cos(a))


def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def two_bone(root, target, a, b, bend):
    """Joint position of a two-bone limb from root to target (lengths a, b); bend +1 counter-clockwise."""
    dx, dy = target[0] - root[0], target[1] - root[1]
    d = min(math.hypot(dx, dy), a + b - 1e-4)
    phi = math.atan2(dy, dx)
    alpha = math.acos(max(-1.0, min(1.0, (a * a + d * d - b * b) / (2 * a * d))))
    ang = phi + bend * alpha
    return (root[0] + a * math.cos(ang), root[1] + a * math.sin(ang))


def limb_rot(frm, to):
    """z angle that turns a picture hanging straight down from frm so that it points at to."""
    return math.degrees(math.atan2(to[1] - frm[1], to[0] - frm[0])) + 90


def rider(body, lean=-22):
    """Rider parts posed on the bike's seat, grip and footpeg anchors (bike-local metres)."""
    R = art.RIDER
    seat = art.anchor(body, "seat")
    grip = art.anchor(body, "handlebarGrip")
    peg = art.anchor(body, "footpeg")
    hip = (seat[0] + 0.02, seat[1] + 0.02)
    shoulder = add(hip, rot2(art.anchor(R + "torso", "shoulder"), lean))
    neck = add(hip, rot2(art.anchor(R + "torso", "neck"), lean))
    upper = -art.anchor(R + "upperArm", "elbow")[1]
    fore = -art.anchor(R + "foreArm", "grip")[1]
    thigh = -art.anchor(R + "thigh", "knee")[1]
    shin = -art.anchor(R + "shin", "ankle")[1]
    ankle = (peg[0] - 0.04, peg[1] + 0.1)
    elbow = two_bone(shoulder, grip, upper, fore, -1)
    knee = two_bone(hip, ankle, thigh, shin, +1)
    parts = []
    for side in ("far", "near"):
        dark = side == "far"
        layer = 9 if dark else 11
        col = [0.62, 0.62, 0.66, 1] if dark else None
        parts += [
            sprite(side + "Thigh", R + "thigh", hip, layer, 1, limb_rot(hip, knee), col),
            sprite(side + "Shin", R + "shin", knee, layer, 2, limb_rot(knee, ankle), col),
            sprite(side + "UpperArm", R + "upperArm", shoulder, layer, 4, limb_rot(shoulder, elbow), col),
            sprite(side + "ForeArm", R + "foreArm", elbow, layer, 5, limb_rot(elbow, grip), col),
        ]
        if not dark:
            parts.insert(len(parts) - 4, sprite("torso", R + "torso", hip, 11, 0, lean))
            parts.insert(len(parts) - 2, sprite("head", R + "head", neck, 11, 3, lean * 0.4))
    return node("rider", (0, 0), children=parts)


def exhaust(outlet, s=1.0, busy=1.0):
    """Exhaust smoke leaving the bike's outlet backward and drifting up; busy is the simulation speed."""
    return particles("exhaust", outlet, {
        "sprite": art.FX + "smoke", "sortingLayer": 12, "shape": "cone", "shapeRotation": 78, "angle": 14,
        "radius": 0.02 * s, "startLifetime": [1.0, 1.5], "startSpeed": [0.45 * s, 0.8 * s],
        "startSize": [0.15 * s, 0.22 * s], "startRotation": [0, 360], "startColor": [0.93, 0.93, 0.91, 0.8],
        "gravityModifier": -0.025, "rateOverTime": 16, "simulationSpeed": busy,
        "sizeOverLifetime": fading([(0, 1), (1, 2.6)]), "colorEnd": [1, 1, 1, 0]})


def wheel_radius(name):
    return art.size("Prefabs/texture/moto/%s/wheel" % name)[0] / 2 - 0.02


def bike(name, x, ground=0.0, tilt=0.0, lift=0.0, busy=1.0):
    """The bike `name` with its rider, its wheels on the ground at height `ground` (lifted by `lift`), at x."""
    body = "Prefabs/texture/moto/%s/body" % name
    wheel = "Prefabs/texture/moto/%s/wheel" % name
    r = wheel_radius(name)
    rear, front = art.anchor(body, "rearAxle"), art.anchor(body, "frontAxle")
    s = art.size(body)[0] / art.size("Prefabs/texture/moto/J125/body")[0]
    kids = [sprite("rearWheel", wheel, rear, 10, 0, rot=37), sprite("frontWheel", wheel, front, 10, 0, rot=-71),
            sprite("carBody", body, (0, 0), 10, 1), rider(body), exhaust(art.anchor(body, "exhaustOutlet"), s, busy)]
    return node(name + "moto", (x, ground + r + lift), children=kids, rot=tilt)
