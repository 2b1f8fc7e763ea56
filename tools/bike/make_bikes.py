#!/usr/bin/env python3
"""Writes the three bike templates (assets/Prefabs/motoPrefabs/<name>moto.json) and the bike test course
(assets/Scenes/BikeTest.json). Run it from anywhere: python3 tools/bike/make_bikes.py [--out DIR]

A bike template: the root carries MotoControl and the engine sound; "carBody" is the frame (its sprite,
polygon and the rider rig); each wheel hangs on a fork that slides on the frame with a spring (the suspension)
and turns on a motorised hinge; the waist sensor follows the rider's waist. Geometry comes from the anchors of
the art manifests, tuning from BIKES below."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))  # tools/, for common
from common.art import FX as F, RIDER as R, anchor  # noqa: E402
from common.layout import fading, node, sprite  # noqa: E402
from common.output import Output  # noqa: E402
from common.rig import add, limb_rot, rot2, two_bone  # noqa: E402  (the rider's limbs are posed as in the Gallery)

OUT = Output(__file__, __doc__)

# Tuning per bike. Speeds: top speed in fifth ~ MaxRPM x GearRatios[4] x CTR x ClutchTR / 60 x 2 pi r.
BIKES = {
    "J125": dict(
        WheelSize=6.8, MaxRPM=8500, TorqueMax=460, TorqueRotationalSpeed=6000, BrakeTorque=420,
        CTR=0.2, ClutchTR=0.5, GearRatios=[0.17, 0.27, 0.37, 0.47, 0.58],
        curve=[[0, 0.35, 0, 1.6], [0.6, 1.0, 0.4, 0.4], [0.85, 1.0, -0.6, -0.6], [1, 0.75, -2, 0]],
        bodyMass=150, forkMass=5, wheelMass=7, spring=7.8, damping=1.4, linearDamping=0.02,
        powerX=140, powerY=180, lean=(0.3, 0.22, 0.12, 0.2)),
    "miniY110": dict(
        WheelSize=5.6, MaxRPM=9500, TorqueMax=300, TorqueRotationalSpeed=7000, BrakeTorque=360,
        CTR=0.2, ClutchTR=0.5, GearRatios=[0.2, 0.32, 0.44, 0.57, 0.7],
        curve=[[0, 0.45, 0, 1.4], [0.55, 1.0, 0.4, 0.4], [0.85, 0.98, -0.5, -0.5], [1, 0.8, -1.5, 0]],
        bodyMass=125, forkMass=4, wheelMass=5, spring=8.5, damping=1.4, linearDamping=0.02,
        powerX=170, powerY=210, lean=(0.26, 0.2, 0.1, 0.17), riderDensity=2.0),
    "Y250": dict(
        WheelSize=7.8, MaxRPM=11000, TorqueMax=600, TorqueRotationalSpeed=8500, BrakeTorque=650,
        CTR=0.2, ClutchTR=0.5, GearRatios=[0.2, 0.36, 0.52, 0.68, 0.82],
        curve=[[0, 0.4, 0, 1.5], [0.6, 1.0, 0.5, 0.5], [0.9, 1.0, -0.5, -0.5], [1, 0.85, -1.5, 0]],
        bodyMass=175, forkMass=6, wheelMass=8, spring=7.5, damping=1.5, linearDamping=0.015,
        powerX=170, powerY=210, lean=(0.34, 0.25, 0.14, 0.22)),
}

RIDER_DENSITY = 3.0  # against the frame's 1: the rider's share of the body's mass


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def rider(body, hip, lean=-22):
    """The rider rig: the waist at the hip carries torso, head, arms and thighs (they move with it); the
    shins stand on the footpegs. Positions of the waist's children are relative to the hip."""
    grip = anchor(body, "handlebarGrip")
    peg = anchor(body, "footpeg")
    shoulder = add(hip, rot2(anchor(R + "torso", "shoulder"), lean))
    neck = add(hip, rot2(anchor(R + "torso", "neck"), lean))
    upper = -anchor(R + "upperArm", "elbow")[1]
    fore = -anchor(R + "foreArm", "grip")[1]
    thigh = -anchor(R + "thigh", "knee")[1]
    shin = -anchor(R + "shin", "ankle")[1]
    ankle = (peg[0] - 0.04, peg[1] + 0.1)
    elbow = two_bone(shoulder, grip, upper, fore, -1)
    knee = two_bone(hip, ankle, thigh, shin, +1)
    waist_parts, legs = [], []
    for side in ("far", "near"):
        dark = side == "far"
        layer = 9 if dark else 11
        col = [0.62, 0.62, 0.66, 1] if dark else None
        rel = lambda p: sub(p, hip)
        waist_parts += [
            sprite(side + "Thigh", R + "thigh", rel(hip), layer, 1, limb_rot(hip, knee), col),
            sprite(side + "UpperArm", R + "upperArm", rel(shoulder), layer, 4, limb_rot(shoulder, elbow), col),
            sprite(side + "ForeArm", R + "foreArm", rel(elbow), layer, 5, limb_rot(elbow, grip), col),
        ]
        legs.append(sprite(side + "Shin", R + "shin", knee, layer, 2, limb_rot(knee, ankle), col))
        if not dark:
            waist_parts.append(sprite("torso", R + "torso", (0, 0), 11, 0, lean))
            waist_parts.append(sprite("head", R + "head", rel(neck), 11, 3, lean * 0.4))
    # The torso and helmet as one solid outline (the engine takes the hull of up to eight points): it holds an
    # upside-down bike up on the rider, and its touching the ground is a crash (RiderShell).
    head_rot = lean * 0.4
    top, face = anchor(R + "head", "top"), anchor(R + "head", "faceFront")
    outline = [rot2(p, lean) for p in ((-0.13, 0.0), (0.13, 0.0))]
    outline += [sub(add(neck, rot2(p, head_rot)), hip) for p in (face, (face[0] - 0.04, top[1] - 0.02), top,
                                                                   (-0.15, 0.17))]
    shell = node("riderShell", (0, 0), [
        {"type": "PolygonCollider2D", "points": [[round(x, 4), round(y, 4)] for x, y in outline], "density": 0},
        {"type": "RiderShell", "driver": "carBody/rider"}], layer="RiderBody")
    waist = node("waist", hip, children=waist_parts + [shell])
    w = "carBody/rider/waist/"
    pose = {"type": "RiderPose", "waist": "carBody/rider/waist", "grip": list(grip),
            "ankle": [round(ankle[0], 4), round(ankle[1], 4)], "upperArm": upper, "foreArm": fore,
            "thigh": thigh, "shin": shin}
    for side in ("near", "far"):
        pose[side + "UpperArm"] = w + side + "UpperArm"
        pose[side + "ForeArm"] = w + side + "ForeArm"
        pose[side + "Thigh"] = w + side + "Thigh"
        pose[side + "Shin"] = "carBody/rider/" + side + "Shin"
    return waist, legs, pose


def exhaust(outlet, s):
    return node("exhaust", outlet, [dict({"type": "ParticleSystem"}, **{
        "sprite": F + "smoke", "sortingLayer": 12, "shape": "cone", "shapeRotation": 78, "angle": 14,
        "radius": 0.02 * s, "startLifetime": [0.8, 1.2], "startSpeed": [0.45 * s, 0.8 * s],
        "startSize": [0.15 * s, 0.22 * s], "startRotation": [0, 360], "startColor": [0.93, 0.93, 0.91, 0.8],
        "gravityModifier": -0.025, "rateOverTime": 16, "maxParticles": 200,
        "sizeOverLifetime": fading([(0, 1), (1, 2.6)]), "colorEnd": [1, 1, 1, 0]})])


def clods():
    return node("flailBlock", (0, 0), [{
        "type": "ParticleSystem", "playOnAwake": False,
        "sprite": F + "clod", "sortingLayer": 9, "orderInLayer": 1, "shape": "cone", "shapeRotation": 87,
        "angle": 14, "radius": 0.06, "startLifetime": [0.5, 0.62], "startSpeed": 1.5,
        "startSize": [0.07, 0.14], "startRotation": [0, 360], "gravityModifier": 0.55, "rateOverTime": 5,
        "maxParticles": 200}])


def dust(pos):
    return node("mudDust", pos, [{
        "type": "ParticleSystem", "playOnAwake": False,
        "sprite": F + "dust", "sortingLayer": 9, "shape": "cone", "shapeRotation": 70, "angle": 25,
        "radius": 0.1, "startLifetime": [1.0, 1.5], "startSpeed": [0.35, 0.75], "startSize": [0.26, 0.4],
        "startRotation": [0, 360], "startColor": [1, 1, 1, 0.85], "rateOverTime": 13, "maxParticles": 200,
        "sizeOverLifetime": fading([(0, 0.6), (1, 1.9)]), "colorEnd": [1, 1, 1, 0]}])


def splash(name):
    """Mud or water thrown up and back from under a wheel, a spray of clots a player sees at a glance:
    "speed" drives how fast and how many (about 15 a second at a crawl, 90 at full speed share), "Color"
    tints it."""
    return node(name, (0, 0), [{
        "type": "VisualEffect", "playOnAwake": False, "sprite": F + "mudSplash", "sortingLayer": 12,
        "particles": {"shape": "cone", "angle": 28, "shapeRotation": 58, "radius": 0.12,
                      "startLifetime": [0.45, 0.8], "startSpeed": [1.6, 3.0], "startSize": [0.14, 0.3],
                      "startRotation": [0, 360], "gravityModifier": 0.7, "rateOverTime": 30,
                      "maxParticles": 200, "colorEnd": [1, 1, 1, 0]},
        "bindings": [{"parameter": "speed", "target": "startSpeed", "scale": 0.7, "offset": 0.5},
                     {"parameter": "speed", "target": "rateOverTime", "scale": 2.5, "offset": 0.5},
                     {"parameter": "Color", "target": "startColor"}],
        "floats": [{"name": "speed", "value": 1}],
        "vectors": [{"name": "Color", "value": [0.8392157, 0.7803922, 0.6627451, 1]}]}])


def wheel(name, layer, axle, r, t, wheel_sprite):
    fork = node(name[:-5] + "Fork", axle, [
        {"type": "RigidBody2D", "mass": t["forkMass"], "angularDamping": 0.05},
        {"type": "SliderJoint2D", "connectedBody": "carBody", "angle": 90, "useLimits": True,
         "limits": {"min": -0.14, "max": 0.05}},
        {"type": "SpringJoint2D", "connectedBody": "carBody", "autoConfigureConnectedAnchor": False,
         "connectedAnchor": [axle[0], 0.5], "frequency": t["spring"], "dampingRatio": t["damping"]}],
        layer="Bike")
    w = node(name, axle, [
        {"type": "RigidBody2D", "mass": t["wheelMass"], "angularDamping": 0.02},
        {"type": "CircleCollider2D", "radius": r, "material": "Physics/轮胎"},
        {"type": "HingeJoint2D", "connectedBody": name[:-5] + "Fork", "useMotor": True},
        {"type": "SpriteRenderer", "sprite": wheel_sprite, "sortingLayer": 10, "orderInLayer": 0}],
        layer=layer)
    return fork, w


def bike(name):
    t = BIKES[name]
    body = "Prefabs/texture/moto/%s/body" % name
    wheel_sprite = "Prefabs/texture/moto/%s/wheel" % name
    r = t["WheelSize"] * 0.05
    rear, front = anchor(body, "rearAxle"), anchor(body, "frontAxle")
    s = abs(rear[0]) / 0.68
    seat = anchor(body, "seat")
    hip = (seat[0] + 0.02, seat[1] + 0.02)
    left, right, top, bottom = t["lean"]
    waist, legs, pose = rider(body, hip)
    # The rider's weight rides on the waist: a collider that touches nothing (a trigger on the "UI" layer,
    # which meets no other layer) but puts the body's centre of mass where the rider sits, and moves it as
    # the rider leans.
    waist.setdefault("children", []).append(node("riderWeight", (0.05, 0.25), [
        {"type": "BoxCollider2D", "size": [0.3, 0.5], "isTrigger": True, "density": t.get("riderDensity", RIDER_DENSITY)}],
        layer="UI"))
    # The frame's collider: low between the wheels, so that an upside-down bike rests on the rider's waist.
    poly = [[rear[0] * 0.75, 0.1 * s], [front[0] * 0.7, 0.1 * s], [front[0] * 0.55, 0.45 * s],
            [rear[0] * 0.8, 0.42 * s]]
    car = node("carBody", (0, 0), [
        {"type": "RigidBody2D", "mass": t["bodyMass"], "angularDamping": 0.1, "linearDamping": t["linearDamping"]},
        {"type": "PolygonCollider2D", "points": poly, "material": "Physics/草地"},
        {"type": "SpriteRenderer", "sprite": body, "sortingLayer": 10, "orderInLayer": 1}],
        children=[
            node("rider", (0, 0), [{"type": "Driver", "powerX": t["powerX"], "powerY": t["powerY"]}, pose],
                 children=[waist, node("vertical", (hip[0], hip[1] + 0.45))] + legs),
            node("center", seat),
            exhaust(anchor(body, "exhaustOutlet"), s),
            clods(),
        ], layer="Bike")
    rear_fork, rear_wheel = wheel("rearWheel", "后车轮", rear, r, t, wheel_sprite)
    front_fork, front_wheel = wheel("frontWheel", "前车轮", front, r, t, wheel_sprite)
    rear_fork["children"] = [dust((-0.1, -r + 0.06))]
    moto = {
        "type": "MotoControl",
        "maxL": round(hip[0] - left, 4), "maxR": round(hip[0] + right, 4),
        "maxT": round(hip[1] + top, 4), "maxB": round(hip[1] - bottom, 4), "center": [hip[0], hip[1]],
        "WheelSize": t["WheelSize"], "compressionDamping": 0.5, "ReboundDamping": 0.5,
        "CTR": t["CTR"], "ClutchTR": t["ClutchTR"], "GearRatios": t["GearRatios"],
        "BrakeTorque": t["BrakeTorque"], "MaxRPM": t["MaxRPM"], "TorqueMax": t["TorqueMax"],
        "TorqueRotationalSpeed": t["TorqueRotationalSpeed"], "powerCurve": {"keys": t["curve"]},
    }
    sound = {"type": "AudioSource", "clip": "Audio/engine_loop", "loop": True, "playOnAwake": True,
             "volume": 0.5, "pitch": 0.7}
    sensor = node("waistSensor", hip, [
        {"type": "RigidBody2D", "bodyType": 1},
        {"type": "CircleCollider2D", "radius": round(0.26 * s, 3)},
        {"type": "WaistScript", "Waist": "carBody/rider/waist", "driver": "carBody/rider"}], layer="Rider")
    root = {"name": name + "moto", "components": [moto, sound],
            "children": [car, rear_fork, rear_wheel, front_fork, front_wheel, sensor,
                         splash("frontSplash"), splash("backSplash")]}
    # The root stands on the ground: the frame's origin is at axle height.
    for c in root["children"]:
        c["position"][1] = round(c["position"][1] + r, 4)
    return root


# --- the test course --------------------------------------------------------------------------------------
# Heights (m) at world x: a short run-up to a 29 degree climb onto a long plateau, a gentle descent, a long
# flat for top speed, then a kicker jump with a landing slope and flat ground again.
SLOPE = math.tan(math.radians(29))
COURSE = [(-30, 0), (60, 0), (60 + 6.0 / SLOPE, 6.0), (150, 6.0), (193, 0), (600, 0), (606, 1.2), (606.5, 1.2),
          (616, -0.3), (628, 0), (700, 0)]


def rolling(x):
    """Rolling ground of the rough part: hills of 4 to 16 m with climbs and drops of up to about 29 degrees."""
    t = x - 700
    return round(1.6 * math.sin(t / 9.0) * math.sin(t / 23.0) + 0.9 * math.sin(t / 4.1) * (0.5 + 0.5 * math.sin(t / 31.0)), 3)


# The rough part, from 700 m to 1300 m in steps of a metre, then flat ground again.
COURSE += [(x, rolling(x)) for x in range(701, 1300)] + [(1300, rolling(1300)), (1310, 0), (2500, 0)]


def ground_picture(i, a, b):
    """A tiled picture of soil under a grass edge along one straight run of ground."""
    (x0, y0), (x1, y1) = a, b
    length = math.hypot(x1 - x0, y1 - y0)
    ang = math.degrees(math.atan2(y1 - y0, x1 - x0))
    mid = ((x0 + x1) / 2, (y0 + y1) / 2)
    soil = {"type": "SpriteRenderer", "sprite": "texture2D/terrain/grid11", "drawMode": 1,
            "size": [round(length + 0.3, 3), 12], "sortingLayer": 0}
    grass = {"type": "SpriteRenderer", "sprite": "Prefabs/texture/terrain/grass01", "drawMode": 1,
             "size": [round(length + 0.3, 3), 0.24], "sortingLayer": 0, "orderInLayer": 1}
    return [node("groundSoil_%d" % i, add(mid, rot2((0, -6.0), ang)), [soil], rot=ang),
            node("groundGrass_%d" % i, add(mid, rot2((0, -0.06), ang)), [grass], rot=ang)]


def ground(points):
    """The course: edge colliders of up to 40 points each (neighbours share their end points, so wheels roll
    over the joints), and pictures along runs of about 4 m."""
    objs = []
    start = 0
    while start < len(points) - 1:
        chunk = points[start:start + 40]
        edge = {"type": "EdgeCollider2D", "points": [[round(x, 3), round(y, 3)] for x, y in chunk],
                "material": "Physics/草地"}
        objs.append(node("ground_%d" % len(objs), (0, 0), [edge], layer="地形"))
        start += len(chunk) - 1
    pictures, i = [], 0
    while i < len(points) - 1:
        j = i + 1
        while j < len(points) - 1 and points[j][0] - points[i][0] < 4 and points[j + 1][0] - points[j][0] < 2:
            j += 1
        pictures += ground_picture(len(pictures) // 2, points[i], points[j])
        i = j
    return objs + pictures


def test_scene():
    objs = [{"name": "Main Camera", "position": [0, 2, -10], "tag": "MainCamera", "components": [
        {"type": "Camera", "orthographicSize": 3.5, "backgroundColor": [0.81, 0.91, 0.97, 1]},
        {"type": "CameraFollow", "offset": [1.5, 1.0, 0], "smoothSpeed": 1, "smoothTime": 0.06}]}]
    objs.append({"name": "Game", "components": [
        {"type": "GameControl"},
        {"type": "BikeTestControl", "camera": "Main Camera", "spawn": [0, 0]}]})
    objs += ground(COURSE)
    return {"name": "BikeTest", "objects": objs}


for bike_name in BIKES:
    OUT.json("assets/Prefabs/motoPrefabs/%smoto.json" % bike_name, bike(bike_name))
OUT.json("assets/Scenes/BikeTest.json", test_scene())
OUT.write()
