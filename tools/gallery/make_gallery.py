#!/usr/bin/env python3
"""Writes the Gallery scenes (assets/Scenes/Gallery*.json) and the materials the layouts name
(assets/Materials/Gallery/).

Each page lays the game's pictures out at the size they have in the game: the world at 100 px per metre under
a camera of orthographic size 5.4, the UI on a 1920 x 1080 canvas. Run it from anywhere:
    python3 tools/gallery/make_gallery.py [--out DIR]
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))  # tools/, for common
from common import art  # noqa: E402
from common.layout import (MATS, TOP, button, camera, canvas, cover, fading, game_backdrop, image,  # noqa: E402
                           material, menu_backdrop, node, particles, rect, sprite, text)
from common.output import Output  # noqa: E402
from common.rig import bike  # noqa: E402

OUT = Output(__file__, __doc__)
F, H, TP, P, M, G = art.FX, art.HUD, art.TOUCH, art.PANEL, art.MENU, art.GARAGE
size, pivot, anchor = art.size, art.pivot, art.anchor


# --- terrain pieces and wheel spray -------------------------------------------------------------------------
def terrain_material(name, heights, mud=False):
    lo, hi = min(heights), max(heights)
    # The mud piece's ground is a pit of mud inside the same ground tile as its neighbours: its picture is
    # twice as tall, so it is laid at half the vertical tiling and shifted by half a picture, which keeps the
    # ground rows in step with the neighbouring pieces and puts the pit just under an edge near height 0.
    params = {"_Texture2DUp": "Prefabs/texture/terrain/grass01",
              "_Texture2DCenter": "texture2D/terrain/mud01_pit" if mud else "texture2D/terrain/grid11",
              "_Texture2DCenter_ST": [1, 0.5, 1, 0.5] if mud else [1, 1, 1, 1], "_Heightlevel": -1,
              "_Height": 0.24, "_over": 0.09,
              "_texHeight": 0.24, "_BlockHeight": 2, "_MinHeight": lo, "_MaxHeight": hi}
    for i, y in enumerate(heights):
        params["_point%d" % (i + 1)] = [i - 2, y, 0, 0]
    return material(name, "Shaders/Terrain", params)


def terrain_piece(index, x, heights, mud=False):
    mat = terrain_material("terrain_%d" % index, heights, mud)
    return node("terrain_%d" % index, (x, 0), [{"type": "SpriteRenderer", "material": mat, "sortingLayer": 0}],
                scale=[4, 4, 1], layer="地形")


def wheel_spray(prefix, contact, spin=0.8):
    """Clods and dust thrown back from a spinning rear wheel standing at contact; spin is the wheel's excess
    over the ground it covers (0: none), which sets the clods' angle, speed and rate as the bike does."""
    x, y = contact
    speed = spin * 1.2 + 1.5
    clods = particles(prefix + "flailBlock", (x, y + 0.1), {
        "sprite": F + "clod", "sortingLayer": 9, "orderInLayer": 1, "shape": "cone", "shapeRotation": 87,
        "angle": 14, "radius": 0.06, "startLifetime": [0.5, 0.62],
        "startSpeed": [round(speed - 0.3, 2), round(speed + 0.4, 2)],
        "startSize": [0.07, 0.14], "startRotation": [0, 360], "gravityModifier": 0.55,
        "rateOverTime": round(spin * 40 + 5, 2)}, rot=spin * -39 - 16)
    dust = particles(prefix + "mudDust", (x - 0.1, y + 0.06), {
        "sprite": F + "dust", "sortingLayer": 9, "shape": "cone", "shapeRotation": 70, "angle": 25,
        "radius": 0.1, "startLifetime": [1.0, 1.5], "startSpeed": [0.35, 0.75], "startSize": [0.26, 0.4],
        "startRotation": [0, 360], "startColor": [1, 1, 1, 0.85], "rateOverTime": 13,
        "sizeOverLifetime": fading([(0, 0.6), (1, 1.9)]), "colorEnd": [1, 1, 1, 0]})
    return [clods, dust]


# --- the world ----------------------------------------------------------------------------------------------
# Terrain pieces: centre x and the five heights of their edge (metres; a piece is 4 m wide).
PIECES = [(-16, [0.9, 0.9, 0.7, 0.3, 0.0], False), (-12, [0.0, -0.1, 0.0, 0.2, 0.0], False),
          (-8, [0.0, 0.0, 0.12, 0.05, 0.0], False), (-4, [0.0] * 5, False), (0, [0.0] * 5, False),
          (4, [0.0] * 5, False), (8, [0.0, 0.05, 0.2, 0.1, 0.0], False), (12, [0.0] * 5, False),
          (16, [0.0, 0.15, 0.5, 0.9, 1.1], False), (20, [1.1, 1.2, 0.9, 0.4, 0.0], False),
          (24, [0.0, -0.55, -0.8, -0.55, 0.0], False), (28, [0.0, -0.05, -0.1, -0.05, 0.0], True),
          (32, [0.0] * 5, False), (36, [0.0, 0.1, 0.3, 0.5, 0.6], False), (40, [0.6, 0.5, 0.3, 0.1, 0.0], False)]


def seg_height(a, b, x):
    d = abs(a[1] - b[1])
    q = d * d / 4
    c1 = a[1] - q if a[1] > b[1] else a[1] + q
    c2 = b[1] + q if a[1] > b[1] else b[1] - q
    u = (x - a[0]) / (b[0] - a[0])
    lo, hi = 0.0, 1.0
    for _ in range(40):
        t = (lo + hi) / 2
        if t ** 3 - 1.5 * t * t + 1.5 * t < u:
            lo = t
        else:
            hi = t
    t = (lo + hi) / 2
    m = 1 - t
    return m ** 3 * a[1] + 3 * t * m * m * c1 + 3 * t * t * m * c2 + t ** 3 * b[1]


def ground(x):
    for cx, hs, _ in PIECES:
        if cx - 2 <= x <= cx + 2:
            bx = x - cx
            i = min(3, int(math.floor(bx + 2)))
            return seg_height((i - 2, hs[i]), (i - 1, hs[i + 1]), bx)
    return 0.0


def on_ground(name, path, x, layer=5, order=0, sink=0.04, **kw):
    return sprite(name, path, (x, ground(x) - sink), layer, order, **kw)


def leaves(name, tree, x):
    """Leaves falling from the crown of the tree picture standing at x. The leaves' sheet and start sizes
    (0.5 to 1.5) come from RandomTextureSheet; the size curve brings them down to leaf size."""
    w, h = size(tree)
    return particles(name, (x, ground(x) + h * 0.5), {
        "sortingLayer": 8, "shape": "box", "boxSize": [round(w * 0.55, 2), round(h * 0.25, 2), 0],
        "shapeRotation": 180, "startLifetime": [5, 7], "startSpeed": [0.4, 0.8], "startRotation": [0, 360],
        "gravityModifier": 0.01, "rateOverTime": 2.5, "textureSheetMode": "sprites", "randomStartFrame": True,
        "sizeOverLifetime": fading([(0, 0.24)]), "colorEnd": [1, 1, 1, 0.5]},
        extra=[{"type": "RandomTextureSheet", "leafTextures": art.LEAVES}])


def world():
    objs = [terrain_piece(i, cx, hs, mud) for i, (cx, hs, mud) in enumerate(PIECES)]
    T = "Prefabs/treePrefab/01/"
    sway = "Materials/TreeSway"
    trees = (("tree_01", -8.2), ("tree_03", -3.4), ("tree_02", 3.2), ("tree_04", 7.6), ("tree_02", 17.0),
             ("tree_01", 30.6), ("tree_03", 37.6), ("tree_04", 22.0))
    for name, x in trees:
        objs.append(on_ground(name, T + name, x, layer=3, sink=0.12, mat=sway))
    # The three bikes, parked in a row: the mini at the left, the 125 in the middle, the 250 at the right.
    objs += [bike("miniY110", -5.2), bike("J125", 0.0), bike("Y250", 5.3)]
    I = "Prefabs/texture/items/"
    objs += [sprite("prop50", I + "prop50", (-2.6, 1.0), 6), sprite("prop100", I + "prop100", (-1.9, 1.35), 6),
             sprite("prop500", I + "prop500", (2.6, 1.1), 6),
             sprite("indicator", I + "indicator", (2.6, 2.6), 6)]
    # The 125 spins its rear wheel: clods and dust fly back from under it.
    rear = anchor("Prefabs/texture/moto/J125/body", "rearAxle")
    objs += wheel_spray("", (rear[0], ground(rear[0])))
    # Leaves drifting down from the broad-leaved trees.
    objs += [leaves("leaves_%d" % i, T + name, x) for i, (name, x) in enumerate(trees) if name != "tree_03"]
    # Second stretch: a jump over the crest, a pond in the dip, mud, the obstacles and the finish.
    jumper = bike("Y250", 18.4, ground=ground(18.4), tilt=9, lift=0.9, busy=2.4)
    jumper["name"] = "Y250moto_jump"
    objs.append(jumper)
    # Dust still hanging over the lip the 250 took off from.
    objs.append(particles("dust_jump", (17.2, ground(17.2) + 0.1), {
        "sprite": F + "dust", "sortingLayer": 9, "shape": "cone", "shapeRotation": 80, "angle": 30,
        "radius": 0.3, "startLifetime": [1.6, 2.2], "startSpeed": [0.15, 0.4], "startSize": [0.3, 0.45],
        "startRotation": [0, 360],
        "startColor": [1, 1, 1, 0.6], "rateOverTime": 4, "sizeOverLifetime": fading([(0, 0.8), (1, 2.0)]),
        "colorEnd": [1, 1, 1, 0]}))
    objs.append(node("water", (24, -0.12), [{"type": "SpriteRenderer", "sprite": I + "water", "sortingLayer": -1,
                                              "drawMode": 1, "size": [3.6, 0.9]}], layer="water"))
    # Drops jumping from the pond where something broke its surface.
    objs.append(particles("waterSplash", (23.3, -0.02), {
        "sprite": F + "waterDrop", "sortingLayer": 12, "shape": "cone", "angle": 28, "radius": 0.18,
        "startLifetime": [0.4, 0.55], "startSpeed": [1.4, 2.2], "startSize": [0.1, 0.16],
        "gravityModifier": 0.9, "rateOverTime": 26, "colorEnd": [1, 1, 1, 0.6]}))
    # Mud thrown up where the mud piece is churned, tinted by the splash colour the bike sets.
    objs.append(node("backSplash", (27.0, ground(27.0) + 0.02), [{
        "type": "VisualEffect", "sprite": F + "mudSplash", "sortingLayer": 12,
        "particles": {"shape": "cone", "shapeRotation": 25, "angle": 30, "radius": 0.15,
                      "startLifetime": [0.3, 0.42], "startSpeed": [1.2, 1.9], "startSize": [0.14, 0.26],
                      "startRotation": [0, 360], "gravityModifier": 0.8, "rateOverTime": 30,
                      "colorEnd": [1, 1, 1, 0.5]},
        "bindings": [{"parameter": "Color", "target": "startColor"},
                     {"parameter": "speed", "target": "startSpeed", "scale": 0.5, "offset": 0.5}],
        "vectors": [{"name": "Color", "value": [0.8392157, 0.7803922, 0.6627451, 1]}],
        "floats": [{"name": "speed", "value": 1}]}]))
    objs += [on_ground("hayBale", I + "hayBale", 28.6), on_ground("fence", I + "fence", 30.6, layer=4),
             on_ground("brokenWall", I + "brokenWall", 32.6), on_ground("barrel", I + "barrel", 33.9),
             on_ground("EndFlag", I + "endFlag", 34.9, order=1, sink=0.1)]
    objs += [sprite("prop50_2", I + "prop50", (26.0, 1.0), 6), sprite("prop50_3", I + "prop50", (26.6, 1.1), 6),
             sprite("prop100_2", I + "prop100", (32.6, 2.2), 6), sprite("indicator_2", I + "indicator", (32.6, 3.5), 6)]
    return objs


# --- the HUD and the touch panel ----------------------------------------------------------------------------
def hud(rpm=5200, kmh=46, gear="3"):
    S = 0.8  # the dials and the gauge stand at 80 % of their drawn size on the 1920 x 1080 canvas
    throttle = material("throttleGauge", "Shaders/Throttle", {"_offset": 0.36})

    def pointer(name, path, parent, rot):
        return image(name, path, (0, 0), S, rot=rot, amin=pivot(parent))

    speed = image("speedDial", H + "speedDial", (712, 850), S,
                  children=[pointer("SpeedPointer", H + "speedPointer", H + "speedDial", -min(kmh, 120) / 120 * 108)])
    rpmd = image("rpmDial", H + "rpmDial", (1222, 850), S,
                 children=[pointer("RPMPointer", H + "rpmPointer", H + "rpmDial", -rpm / 12000 * 216)])
    gearp = image("gearBackground", H + "gearBackground", (960, 842), S,
                  children=[text("GearText", gear, (0, 0), 100 * S, [110, 110], amin=pivot(H + "gearBackground"))])
    frame = image("throttleGaugeFrame", H + "throttleGaugeFrame", (1648, 760), S)
    fill_w, fill_h = 420 * S, 48 * S
    fill = image("throttle", H + "throttleGaugeFill", (1648 - fill_w / 2, 760), sz=[fill_w, fill_h], mat=throttle)
    return node("playGameUI", (0, 0), [rect((0, 0), [0, 0], (0, 0), (0, 0), (1, 1))], [
        image("exitButton", H + "exitButton", (112, 966)),
        text("gold", "金币:0", (226, 1012), 52, [420, 72], piv=(0, 0.5), align=3),
        text("time", "15:0", (960, 1034), 56, [260, 70]),
        image("clutch", H + "clutchLever", (510, 905), rot=0),
        speed, gearp, rpmd,
        image("throttleGrip", H + "throttleGrip", (1722, 930), rot=-25),
        image("brake", H + "brakeLever", (1446, 884), rot=359),
        frame, fill,
    ])


def touch_panel():
    return node("MultiTouch", (0, 0), [rect((0, 0), [0, 0], (0, 0), (0, 0), (1, 1))], [
        image("clutchButton", TP + "clutchPadTrack", (150, 290),
              children=[image("knob", TP + "clutchPadKnob", (0, -70), amin=pivot(TP + "clutchPadTrack"))]),
        image("MoveLButton", TP + "leanPadTrack", (486, 238),
              children=[image("knob", TP + "leanPadKnob", (40, 0), amin=pivot(TP + "leanPadTrack"))]),
        image("subButton", TP + "gearDownButton", (384, 560)),
        image("addButton", TP + "gearUpButton", (588, 560)),
        image("brakeButton", TP + "rearBrakeButton", (1518, 150)),
        image("frontButton", TP + "frontBrakeButton", (1518, 398)),
        image("throttleButton", TP + "throttlePadTrack", (1770, 290),
              children=[image("knob", TP + "throttlePadKnob", (0, 90), amin=pivot(TP + "throttlePadTrack"))]),
    ])


# --- panels -------------------------------------------------------------------------------------------------
def rows(labels, ys):
    return [text(n, t, (520, -y), 54, [840, 80], amin=TOP) for (n, t), y in zip(labels, ys)]


def result_panel():
    kids = [text("messageUI", "倒地", (520, -69), 84, [600, 110], amin=TOP)]
    kids += rows((("TimeUI", "游戏时间:13:5"), ("DieNumberUI", "死亡次数:2"), ("ScareUI", "金币:350")),
                 (209, 305, 401))
    kids += [button("revive", P + "reviveButton", (300, -552), "复活", 264, 218, amin=TOP),
             button("excit", P + "leaveButton", (740, -552), "离开", 264, 218, amin=TOP)]
    return image("dieGameInUI", P + "resultPanel", (960, 540), children=kids)


def finish_panel():
    kids = [text("title", "通关", (520, -69), 84, [600, 110], amin=TOP)]
    kids += rows((("TimeUI", "通关时间:4:32"), ("DieNumberUI", "死亡次数:0"), ("ScareUI", "金币:650")),
                 (235, 331, 427))
    kids += [button("excit", P + "leaveButton", (520, -572), "离开", 264, 218, amin=TOP)]
    return image("endGameInUI", P + "finishPanel", (960, 540), children=kids)


# --- menu, map list, garage ---------------------------------------------------------------------------------
def gold_balance(amount):
    return node("goldBalance", (0, 0), [rect((0, 0), [0, 0], (0, 0), (0, 0), (1, 1))], [
        image("goldIcon", G + "goldIcon", (1560, 1010)),
        text("gold", amount, (1626, 1010), 60, [300, 80], piv=(0, 0.5), align=3)])


def main_menu():
    return [image("titleLogo", M + "titleLogo", (960, 790)),
            button("startButton", M + "startButton", (960, 430), "开始游戏", 332, 315),
            button("garageButton", M + "garageButton", (960, 220), "车库", 332, 315),
            button("quitButton", M + "backButton", (190, 100), "退出", 214, 118, font=56),
            gold_balance("12850")]


def map_list():
    T = "Prefabs/MapTree/"
    return [button("heading", M + "mapListButton", (960, 975), "选择地图", 332, 315),
            image("map", T + "田园Tex", (960, 560), 1.25),
            text("mapName", "田园", (960, 300), 64, [400, 80]),
            image("next", T + "荒村Tex", (1640, 560), 0.5),
            image("nextArrow", G + "arrowRight", (1640, 560), 0.6, color=[1, 1, 1, 0.9]),
            button("select", M + "playButton", (960, 150), "开始", 292, 235),
            button("back", M + "backButton", (190, 100), "返回", 214, 118, font=56)]


def garage(dialog=False):
    B = "Prefabs/texture/motoList/"
    kids = [text("motoName", "miniY110", (960, 930), 72, [600, 90]),
            image("moto", B + "miniY110", (960, 640), 1.25),
            image("back", B + "J125", (330, 640), 0.5, color=[1, 1, 1, 0.92],
                  children=[text("name", "J125", (128, -20), 44, [240, 60], amin=(0, 0))]),
            image("arrowLeft", G + "arrowLeft", (120, 640)),
            image("next", B + "Y250", (1590, 640), 0.5, color=[1, 1, 1, 0.92],
                  children=[text("name", "Y250", (128, -20), 44, [240, 60], amin=(0, 0))]),
            image("arrowRight", G + "arrowRight", (1800, 640)),
            image("priceTag", G + "priceTag", (960, 345), children=[
                image("goldImoto", G + "goldIcon", (80 + 50, -69), 0.8, amin=TOP),
                text("goldTmoto", "6800", (80 + 170, -69), 60, [180, 80], amin=TOP, piv=(0.5, 0.5))]),
            button("select", G + "selectButton", (960, 160), "购买", 288, 246),
            button("exit", M + "backButton", (190, 100), "返回", 214, 118, font=56),
            gold_balance("12850")]
    if dialog:
        kids += [cover(), image("buyMessageUI", G + "dialogPanel", (960, 540), children=[
            text("headline", "购买", (420, -59), 64, [400, 90], amin=TOP),
            text("buyMText", "花费 6800 金币购买 miniY110?", (420, -225), 50, [760, 120], amin=TOP),
            button("ok", G + "okButton", (245, -400), "确定", 207, 140, font=56, amin=TOP),
            button("no", G + "noButton", (595, -400), "取消", 207, 140, font=56, amin=TOP)])]
    return kids


# --- pages --------------------------------------------------------------------------------------------------
def scene(name, objects):
    return {"name": name, "objects": objects}


def game_page(name, camx, ui, drift=None, camy=2.6, ortho=5.4):
    return scene(name, [camera(camx, camy, drift, ortho=ortho), game_backdrop()] + world() + ([canvas(ui)] if ui else []))


def menu_page(name, ui):
    return scene(name, [camera(0, 0, bg=(0.81, 0.91, 0.97, 1)), canvas([menu_backdrop()] + ui)])


def pages():
    return [
        game_page("Gallery", 0, [hud(), touch_panel()], drift=0.25),
        game_page("GalleryWorld", 0, None, drift=0.25),
        game_page("GalleryWorld2", 26, None),
        game_page("GalleryCloseUp", 0, None, camy=0.9, ortho=1.35),
        game_page("GalleryResult", 0, [hud(), touch_panel(), cover(), result_panel()]),
        game_page("GalleryFinish", 28, [hud(4100, 38, "2"), touch_panel(), cover(), finish_panel()]),
        menu_page("GalleryMenu", main_menu()),
        menu_page("GalleryMaps", map_list()),
        menu_page("GalleryGarage", garage()),
        menu_page("GalleryBuy", garage(dialog=True)),
    ]


def main():
    all_pages = pages()
    for p in all_pages:
        OUT.json("assets/Scenes/%s.json" % p["name"], p)
    for name, m in MATS.items():
        OUT.json("assets/Materials/Gallery/%s.json" % name, m)
    OUT.write()
    print("%d pages, %d materials" % (len(all_pages), len(MATS)))


if __name__ == "__main__":
    main()
