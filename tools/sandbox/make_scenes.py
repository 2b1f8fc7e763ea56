#!/usr/bin/env python3
"""Writes the physics sandbox scenes (assets/Scenes/BoxDrop.json, Sandbox.json).

The Sandbox course is nine terrain pieces of 4 m, 17 points each, in block space (x -0.5..0.5, scaled by 4):
flat, flat, a hill, flat, a dip, flat, a jump ramp, flat, flat. Re-run after changing the shapes:
    python3 tools/sandbox/make_scenes.py [--out DIR]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))  # tools/, for common
from common.output import Output  # noqa: E402

OUT = Output(__file__, __doc__)


def height(x):
    """Ground height (m) at world x."""
    if -10 <= x <= -6:  # hill
        return 0.6 * (1 - math.cos((x + 10) / 4 * 2 * math.pi)) / 2
    if -2 <= x <= 2:  # dip
        return -0.5 * (1 - math.cos((x + 2) / 4 * 2 * math.pi)) / 2
    if 5 <= x < 8:  # jump ramp: a smooth rise, then the lip
        t = (x - 5) / 3
        return 0.6 * t * t
    return 0.0


def piece(n):
    cx = 4 * n - 16
    pts = []
    for i in range(17):
        lx = i / 16 - 0.5
        x = cx + 4 * lx
        h = height(x) if i < 16 or not (5 <= x < 8) else height(x)
        pts.append([round(lx, 5), round(h / 4, 5)])
    return {"name": "terrain_%d" % n, "layer": "地形", "position": [cx, 0, 0], "scale": [4, 4, 1],
            "components": [{"type": "EdgeCollider2D", "points": pts, "material": "Physics/草地"}]}


def bike(x0, y0):
    def wheel(name, layer, dx):
        return [
            {"name": name + "Fork", "layer": "Bike", "position": [dx, 0.3, 0],
             "components": [
                 {"type": "RigidBody2D", "mass": 6},
                 {"type": "SliderJoint2D", "connectedBody": "bike/carBody", "angle": 90,
                  "useLimits": True, "limits": {"min": -0.12, "max": 0.08}},
                 {"type": "SpringJoint2D", "connectedBody": "bike/carBody", "autoConfigureConnectedAnchor": False,
                  "connectedAnchor": [dx, 0.0], "frequency": 2.5, "dampingRatio": 0.7}]},
            {"name": name, "layer": layer, "position": [dx, 0.3, 0],
             "components": [
                 {"type": "RigidBody2D", "mass": 8},
                 {"type": "CircleCollider2D", "radius": 0.3, "material": "Physics/草地"},
                 {"type": "HingeJoint2D", "connectedBody": "bike/" + name + "Fork"}]},
        ]
    children = [
        {"name": "carBody", "layer": "Bike", "position": [0, 0.8, 0],
         "components": [{"type": "RigidBody2D", "mass": 90},
                        {"type": "PolygonCollider2D",
                         "points": [[-1.0, -0.15], [1.0, -0.15], [0.8, 0.25], [-0.7, 0.3]]},
                        {"type": "BodyReport", "key": "bike"}]},
    ] + wheel("rearWheel", "后车轮", -0.75) + wheel("frontWheel", "前车轮", 0.75)
    return {"name": "bike", "position": [x0, y0, 0],
            "components": [{"type": "ScriptedMotor", "hinge": "bike/rearWheel", "body": "bike/carBody",
                            "motorSpeed": 1100, "maxMotorTorque": 120, "startDelay": 0.5, "stopAtX": 11, "brakeTorque": 600}],
            "children": children}


def write(name, objects):
    OUT.json("assets/Scenes/%s.json" % name, {"name": name, "objects": objects})


write("BoxDrop", [
    {"name": "ground", "layer": "地形",
     "components": [{"type": "EdgeCollider2D", "points": [[-5, 0], [-1, 0], [0, -0.1], [1, 0], [5, 0]]}]},
    {"name": "box", "position": [0.3, 3, 0], "rotation": 20,
     "components": [{"type": "RigidBody2D", "mass": 10}, {"type": "BoxCollider2D", "size": [1, 0.5]},
                    {"type": "BodyReport"}]},
])
write("Sandbox", [piece(n) for n in range(9)] + [bike(-14, 0.02)])
OUT.write()
