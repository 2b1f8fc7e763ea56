#!/usr/bin/env python3
"""Writes the game scene assets/Scenes/GameScene.json, the HUD's play widgets assets/Prefabs/HUD/playGameUI.json
(the game scene and the editor's test ride both build them) and the test ride's HUD assets/Prefabs/HUD/rideHUD.json.

The root "Game" carries the game controller; below it stand the main camera (with its follower), the
backdrop, the level builder and the canvas with the HUD, the touch panel, the main interface panel and the
two result panels. The HUD and the panels take the Gallery's layout (tools/gallery/make_gallery.py, built with
the widget helpers of tools/common/) for a 1920 x 1080 canvas, anchored to the screen's edges so that wider
phone screens keep the pads at the sides and the dials in the middle. Run it from anywhere:
    python3 tools/gamescene/make_game_scene.py [--out DIR]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))  # tools/, for common
from common import art  # noqa: E402
from common import layout as g  # noqa: E402  (the widget helpers)
from common.output import Output  # noqa: E402

OUT = Output(__file__, __doc__)
W, H = 1920, 1080
HUD = "Game/Canvas"  # the HUD's object: button bindings go there
PLAY_HUD = "Prefabs/HUD/playGameUI"  # the play widgets' template; its root stands right below the HUD's object
WHITE = [1, 1, 1, 1]
OUTLINE = [0.169, 0.129, 0.094, 1]
NAVY = [0.18, 0.23, 0.31, 1]
ORANGE = [1.0, 0.541, 0.122, 1]


def at(x, y, anchor):
    """Canvas point (x, y) of the 1920 x 1080 layout as an offset from an anchor (fractions of the canvas)."""
    return (x - anchor[0] * W, y - anchor[1] * H)


TOP_LEFT, TOP, BOTTOM_LEFT, BOTTOM_RIGHT, CENTRE = (0, 1), (0.5, 1), (0, 0), (1, 0), (0.5, 0.5)


def placed(name, path, x, y, anchor, **kw):
    return g.image(name, path, at(x, y, anchor), amin=anchor, **kw)


def label(name, txt, pos, font, sz, amin=(0, 0), align=4, piv=(0.5, 0.5), outline=2.0):
    """A label the game writes into: one Text with a dark outline (a copy behind it would keep old text)."""
    comp = {"type": "Text", "text": txt, "fontSize": font, "color": WHITE, "alignment": align,
            "outlineWidth": outline, "outlineColor": OUTLINE}
    return g.node(name, (0, 0), [g.rect(pos, sz, piv, amin), comp])


def bind(method, target=HUD, component="GameUIControl"):
    return {"target": target, "component": component, "method": method}


def clickable(n, *methods, target=HUD):
    n["components"].append({"type": "Button", "onClick": [bind(m, target) for m in methods]})
    return n


def stretch(name, components=(), children=(), active=True):
    n = g.node(name, (0, 0), [g.rect((0, 0), [0, 0], (0.5, 0.5), (0, 0), (1, 1))] + list(components), children)
    if not active:
        n["active"] = False
    return n


def static_group(*live):
    """Draws the element's subtree once into a picture, redrawn only when something in it changes; the live
    elements (the moving parts) are drawn over it every frame."""
    return {"type": "StaticGroup", "live": list(live)}


# --- the HUD's play widgets (a template: PLAY_HUD; its button reaches the HUD above it with the target "^") -----------------------------------------------------------------------------
# The HUD keeps out of the bike's way. Standing, the camera is closest and the bike largest: its rider's
# helmet reaches about 240 px below the top of the 1080 layout, and the course ahead runs right of it at its
# height. So the middle of the top (the dials, the gear, the time) stays within 190 px of the top edge, the
# clutch lever, the exit button and the score keep to the top left corner (under the platform label), the brake lever and the throttle
# keep to the top right one, and the touch pads to the bottom corners (tests/integration/HudRunTest.cpp holds
# the layout to that on desktop and phone screens).
TOP_RIGHT = (1, 1)


def progress_bar():
    """A thin bar along the top edge: the share of the way from the start to the finish flag."""
    w, h = 640, 14
    back = {"type": "Image", "color": [0.169, 0.129, 0.094, 0.55]}
    fill = g.node("fill", (0, 0), [g.rect((0, 0), [0, 0], (0, 0.5), (0, 0), (0, 1)),
                                   {"type": "Image", "color": ORANGE}])
    window = g.node("window", (0, 0), [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                        "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [-4, -4]}],
                    [fill])
    bar = g.node("runProgress", (0, 0), [g.rect(at(960, 1080 - 10, TOP), [w, h], (0.5, 0.5), TOP), back], [window])
    bar["components"].append({"type": "Slider", "interactable": False,
                              "fillRect": "runProgress/window/fill"})
    bar["active"] = False
    return bar


def play_widgets():
    Hp = art.HUD
    S = 0.42  # the dials at 42 % of their drawn size: within 190 px of the top

    def pointer(name, path, parent, s):
        return g.image(name, path, (0, 0), s, amin=art.pivot(parent))

    speed = placed("speedDial", Hp + "speedDial", 722, 1080 - 96, TOP, s=S + 0.03,
                   children=[pointer("SpeedPointer", Hp + "speedPointer", Hp + "speedDial", S + 0.03)])
    rpm = placed("rpmDial", Hp + "rpmDial", 1206, 1080 - 100, TOP, s=S,
                 children=[pointer("RPMPointer", Hp + "rpmPointer", Hp + "rpmDial", S)])
    GB = 0.46
    gear = placed("gearBackground", Hp + "gearBackground", 960, 1080 - 142, TOP, s=GB,
                  children=[label("GearText", "1", (0, 0), 100 * GB, [64, 64], amin=art.pivot(Hp + "gearBackground"),
                                  outline=3)])
    GS = 0.6  # the throttle gauge
    gx, gy = 1920 - 225, 1080 - 228
    frame = placed("throttleGaugeFrame", Hp + "throttleGaugeFrame", gx, gy, TOP_RIGHT, s=GS)
    # The HUD turns `throttle` to z -25 like the grip beside it; its holder turns it back level, so the gauge
    # bar stays level in its frame.
    fill_w, fill_h = 420 * GS, 48 * GS
    fill = g.image("throttle", Hp + "throttleGaugeFill", (0, 0), sz=[fill_w, fill_h], amin=(0, 0.5),
                   mat="Materials/Throttle")
    holder = g.node("throttleHolder", (0, 0),
                    [g.rect(at(gx - fill_w / 2, gy, TOP_RIGHT), [fill_w, fill_h], (0, 0.5), TOP_RIGHT)],
                    [fill], rot=25)
    exit_button = clickable(placed("exitButton", Hp + "exitButton", 92, 1080 - 170, TOP_LEFT, s=0.8),
                            "exitGameButtonFunction", target="^")
    # The run's score and how far ahead of or behind the ghost the player is, under the exit button (both
    # drawn every frame: they change as the run goes); a rally's course code at the bottom; the first ride's
    # hint over the ground below the bike (it goes once the bike moves).
    score = label("scoreText", "", at(30, 1080 - 290, TOP_LEFT), 44, [420, 60], amin=TOP_LEFT, align=3,
                  piv=(0, 0.5), outline=2.5)
    mark = label("ghostMark", "", at(30, 1080 - 346, TOP_LEFT), 36, [420, 48], amin=TOP_LEFT, align=3,
                 piv=(0, 0.5), outline=2.5)
    code = label("courseCode", "", at(960, 110, (0.5, 0)), 40, [640, 56], amin=(0.5, 0))
    code["active"] = False
    hint = label("hintText", "", at(960, 262, (0.5, 0)), 40, [560, 160], amin=(0.5, 0), outline=2.5)
    hint["active"] = False
    # Paths from the template's root: the widgets are a template of their own.
    still = static_group(*(p for p in ("clutch", "speedDial/SpeedPointer", "gearBackground/GearText",
                                               "rpmDial/RPMPointer", "brake", "throttleHolder", "ghostMark",
                                               "scoreText", "runProgress/window/fill", "hintText")))
    return stretch("playGameUI", [still], children=[
        exit_button, score, mark, code, hint, progress_bar(),
        placed("clutch", Hp + "clutchLever", 400, 1080 - 100, TOP_LEFT, s=0.7, rot=20),
        speed, gear, rpm,
        placed("throttleGrip", Hp + "throttleGrip", 1920 - 140, 1080 - 100, TOP_RIGHT, s=0.66, rot=-25),
        placed("brake", Hp + "brakeLever", 1920 - 440, 1080 - 118, TOP_RIGHT, s=0.7, rot=359),
        frame, holder,
    ])


# --- the touch panel ------------------------------------------------------------------------------------
PAD_COLOUR = [1, 1, 1, 0.72]  # translucent, so the course shows through on a phone
MT = "Game/Canvas/MultiTouch/"


def pad(name, track, knob, knob_at, x, y, anchor):
    kids = [g.image("knob", knob, knob_at, amin=art.pivot(track), color=PAD_COLOUR)]
    n = placed(name, track, x, y, anchor, children=kids, color=PAD_COLOUR)
    n["components"].append({"type": "Button"})
    return n


def hold(name, path, x, y, anchor, press, release):
    n = placed(name, path, x, y, anchor, color=PAD_COLOUR)
    panel = "Game/Canvas/MultiTouch"
    n["components"].append({"type": "Button",
                            "onPress": [bind(press, panel, "MultiTouchButtonMonitor")],
                            "onRelease": [bind(release, panel, "MultiTouchButtonMonitor")]})
    return n


def touch_panel():
    TP = art.TOUCH
    kids = [
        pad("clutchButton", TP + "clutchPadTrack", TP + "clutchPadKnob", (0, -70), 140, 290, BOTTOM_LEFT),
        pad("MoveLButton", TP + "leanPadTrack", TP + "leanPadKnob", (0, 0), 452, 238, BOTTOM_LEFT),
        clickable(placed("subButton", TP + "gearDownButton", 130, 640, BOTTOM_LEFT, color=PAD_COLOUR), "SubButtonFunction"),
        clickable(placed("addButton", TP + "gearUpButton", 334, 640, BOTTOM_LEFT, color=PAD_COLOUR), "AddUIButtonFunction"),
        hold("brakeButton", TP + "rearBrakeButton", 1518, 150, BOTTOM_RIGHT, "BReleaseBrakeDo", "BReleaseBrakeUp"),
        hold("frontButton", TP + "frontBrakeButton", 1518, 398, BOTTOM_RIGHT, "FReleaseBrakeDo", "FReleaseBrakeUp"),
        pad("throttleButton", TP + "throttlePadTrack", TP + "throttlePadKnob", (0, 90), 1770, 290, BOTTOM_RIGHT),
        label("time", "", at(960, 1034, TOP), 56, [360, 70], amin=TOP),
        label("TextMesh", "", at(960, 36, (0.5, 0)), 28, [500, 44], amin=(0.5, 0), outline=1.5),
    ]
    kids[-1]["active"] = False  # a diagnostic label: nothing on it is meant for the player
    comp = {"type": "MultiTouchButtonMonitor"}
    for field in ("brakeButton", "frontButton", "clutchButton", "throttleButton", "MoveLButton", "addButton",
                  "subButton"):
        comp[field] = MT + field
    comp["TextMesh"] = MT + "TextMesh"
    comp["timeTextMesh"] = MT + "time"
    still = static_group(MT + "time", MT + "TextMesh",
                         *(MT + b + "/knob" for b in ("clutchButton", "MoveLButton", "throttleButton")))
    return stretch("MultiTouch", [comp, still], kids)


# --- the main interface panel ---------------------------------------------------------------------------
def main_interface():
    P = art.PANEL
    frame = P + "progressFrame"
    fill = g.node("fill", (0, 0), [g.rect((0, 0), [0, 0], (0, 0.5), (0, 0), (0, 1)),
                                   {"type": "Image", "sprite": P + "progressFill"}])
    window = g.node("window", (0, 0), [g.rect((0, 0), [1000, 40], (0.5, 0.5), art.pivot(frame))], [fill])
    bar = placed("progressBar", frame, 960, 150, (0.5, 0), children=[window])
    bar["components"].append({"type": "Slider", "interactable": False,
                              "fillRect": "Game/Canvas/mainInterface/progressBar/window/fill"})
    kids = [
        clickable(g.button("steeplechaseButton", P + "steeplechaseButton", at(960, 640, CENTRE), "障碍赛", 340, 292,
                           amin=CENTRE), "steeplechaseButtonFunction"),
        clickable(g.button("rallyButton", P + "rallyButton", at(960, 400, CENTRE), "拉力赛", 340, 292, amin=CENTRE),
                  "rallyButtonFunction"),
        code_field(),
        bar,
    ]
    message = label("codeMessage", "赛道码无效", at(1340, 255, CENTRE), 36, [320, 60], amin=CENTRE)
    message["components"][1]["color"] = ORANGE
    message["active"] = False
    kids.append(message)
    return stretch("mainInterface", children=kids)


def code_field():
    """Under the rally button: a field for a course code that another player shared (empty: a new course)."""
    face = g.node("face", (0, 0), [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                    "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [-10, -10]},
                                   {"type": "Image", "color": NAVY}])
    text = label("label", "输入赛道码", (0, 0), 40, [500, 70], amin=CENTRE)
    field = g.node("codeField", (0, 0), [g.rect(at(960, 255, CENTRE), [520, 80], (0.5, 0.5), CENTRE),
                                         {"type": "Image", "color": OUTLINE}], [face, text])
    field["components"] += [
        {"type": "Button"},
        {"type": "InputField", "text": "Game/Canvas/mainInterface/codeField/label", "placeholder": "输入赛道码",
         "maxLength": 24, "allowed": "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ- ", "upperCase": True}]
    return field


# --- the result and finish panels -----------------------------------------------------------------------
TOPL = g.TOP  # children of a panel are placed from its picture's top left, y downward
DIE = "Game/Canvas/dieGameInUI/"
END = "Game/Canvas/endGameInUI/"


def cover(name, alpha=1.0):
    return stretch(name, [{"type": "Image", "sprite": art.PANEL + "cover", "color": [1, 1, 1, alpha]}], active=False)


def rows(ys):
    """The run's three labels in the left half of the panel's rows, its figures (RunFigures) in the right half."""
    names = ("TimeUI", "DieNumberUI", "ScareUI")
    left = [label(n, "", (300, -y), 44, [400, 76], amin=TOPL) for n, y in zip(names, ys)]
    right = [label("FigureUI%d" % (i + 1), "", (735, -y), 34, [420, 76], amin=TOPL) for i, y in enumerate(ys)]
    return left + right


FIGURES = ("FigureUI1", "FigureUI2", "FigureUI3")
BUTTON_X = (200, 520, 840)  # three buttons side by side at 0.7 of their size


def plate(name, path, x, y, text, method):
    return clickable(g.button(name, path, (x, -y), text, 264, 218, s=0.7, font=60, amin=TOPL), method)


def result_panel():
    P = art.PANEL
    left, mid, right = BUTTON_X
    kids = [label("messageUI", "倒地", (520, -69), 84, [600, 110], amin=TOPL, outline=3)] + rows((209, 305, 401))
    kids += [
        plate("revive", P + "reviveButton", left, 552, "复活", "reviveGameDieButtonFunction"),
        plate("continueUI", P + "continueButton", left, 552, "继续", "continueButtonFunction"),
        plate("restartUI", P + "continueButton", mid, 552, "重新开始", "restartButtonFunction"),
        plate("excit", P + "leaveButton", right, 552, "离开", "exitGameDieButtonFunction"),
        plate("excit2", P + "leaveButton", right, 552, "离开", "exitGameDieButtonFunction"),
    ]
    kids[-4]["active"] = False  # continue: the exit question's and the pause's
    kids[-1]["active"] = False  # the time-out's leave button
    panel = g.image("dieGameInUI", P + "resultPanel", at(960, 540, CENTRE), children=kids, amin=CENTRE)
    comp = {"type": "DieGame", "mask": "Game/Canvas/dieMask"}
    for f in ("messageUI", "TimeUI", "DieNumberUI", "ScareUI", "revive", "excit", "excit2", "continueUI",
              "restartUI") + FIGURES:
        comp[f] = DIE + f
    panel["components"] += [comp, static_group()]
    panel["active"] = False
    return panel


def confetti():
    """Bits of coloured paper falling over the view while the finish panel shows. Particles belong to the
    world, which the canvas covers, so they are born just above the camera's view and fall through it (under
    a lighter cover than the result panel's)."""
    return g.node("confetti", (0, 3, 10), [
        {"type": "ParticleSystem", "playOnAwake": False, "shape": "box", "boxSize": [14, 0.2, 0], "shapeRotation": 180,
         "startLifetime": [3.0, 4.0], "startSpeed": [0.4, 1.2], "startSize": [0.08, 0.14], "startRotation": [0, 360],
         "startColor": [[1, 0.82, 0.2, 1], [0.35, 0.8, 1, 1]], "gravityModifier": 0.08, "rateOverTime": 70,
         "sortingLayer": 60, "colorEnd": [1, 1, 1, 0.7]}])


def finish_panel():
    P = art.PANEL
    left, mid, right = BUTTON_X
    kids = [g.text("title", "通关", (520, -69), 84, [600, 110], amin=TOPL)] + rows((235, 331, 427))
    record = label("recordUI", "", (520, -494), 32, [880, 84], amin=TOPL)
    record["active"] = False
    race = plate("raceButton", P + "continueButton", right, 594, "挑战纪录", "raceGhostButtonFunction")
    race["active"] = False
    kids += [record,
             plate("excit", P + "leaveButton", left, 594, "离开", "EndLevelButtonFunciton"),
             plate("restartUI", P + "continueButton", mid, 594, "重新开始", "restartButtonFunction"),
             race]
    panel = g.image("endGameInUI", P + "finishPanel", at(960, 540, CENTRE), children=kids, amin=CENTRE)
    comp = {"type": "EndGame", "m_ParticleSystem": "Game/Main Camera/confetti", "mask": "Game/Canvas/endMask"}
    for f in ("TimeUI", "DieNumberUI", "ScareUI", "recordUI", "raceButton") + FIGURES:
        comp[f] = END + f
    panel["components"] += [comp, static_group()]
    panel["active"] = False
    return panel


# --- the scene ------------------------------------------------------------------------------------------
def hud_component():
    c = {"type": "GameUIControl", "gameControl": "Game"}
    play = "Game/Canvas/playGameUI/"
    c.update({"clutch": play + "clutch", "brake": play + "brake", "throttle": play + "throttleHolder/throttle",
              "RPMPointer": play + "rpmDial/RPMPointer", "SpeedPointer": play + "speedDial/SpeedPointer",
              "GearText": play + "gearBackground/GearText", "mainInterface": "Game/Canvas/mainInterface",
              "playGameUI": "Game/Canvas/playGameUI", "dieGameInUI": "Game/Canvas/dieGameInUI",
              "endGameInUI": "Game/Canvas/endGameInUI", "ghostMark": play + "ghostMark",
              "courseCode": play + "courseCode", "codeField": "Game/Canvas/mainInterface/codeField",
              "scoreText": play + "scoreText", "runProgress": play + "runProgress", "hintText": play + "hintText",
              "codeMessage": "Game/Canvas/mainInterface/codeMessage"})
    return c


def canvas():
    # The platform label first, so that every panel and its cover is drawn over it.
    platform = label("platformLabel", "", (20, -20), 28, [500, 60], amin=TOP_LEFT, align=0, piv=(0, 1))
    kids = [platform, {"template": PLAY_HUD, "name": "playGameUI"}, touch_panel(), main_interface(), cover("dieMask"), result_panel(), cover("endMask", 0.5),
            finish_panel()]
    return g.node("Canvas", (0, 0), [{"type": "Canvas", "matchWidthOrHeight": 1}, hud_component()], kids)


def camera():
    # The follower keeps the bike near the middle, a little low: the course ahead shows, the dials
    # above and the pads at the sides (on a phone) stay clear of it.
    cam = g.node("Main Camera", (0, 2.6, -10),
                 [{"type": "Camera", "orthographicSize": 5.4, "backgroundColor": [0.81, 0.91, 0.97, 1]},
                  {"type": "CameraFollow", "offset": [1.0, 0.5, 0], "smoothSpeed": 1, "smoothTime": 0.08}])
    cam["tag"] = "MainCamera"
    cam["children"] = [confetti()]
    return cam


def backdrop():
    b = g.game_backdrop()
    comp = b["components"][0]
    comp["Cam"] = "Game/Main Camera"
    for k in ("foreGround", "middle_Deccor", "Sky"):
        comp[k] = "Game/" + comp[k]
    return b


def level():
    """The level builder: its pool of pieces and its map loader, whose bar is on the main interface panel."""
    return g.node("Level", (0, 0), [{"type": "scene", "progressBar": "Game/Canvas/mainInterface/progressBar"}])


def music():
    """The ride's music, under the engine (its volume is the player's music volume)."""
    return g.node("Music", (0, 0), [{"type": "AudioSource", "clip": "Audio/music", "loop": True, "playOnAwake": True,
                                     "volume": 0.35, "group": 1}])


def game():
    root = g.node("Game", (0, 0), [{"type": "GameControl", "multiTouchButton": "Game/Canvas/MultiTouch",
                                    "platformLabel": "Game/Canvas/platformLabel"}],
                  [camera(), backdrop(), level(), canvas(), music()])
    return {"name": "GameScene", "objects": [root]}


def ride_hud():
    """The editor's test ride's HUD: a canvas of its own with the play widgets the game shows, driven by the
    bike test controller, and the ride's time where the game's touch panel shows the countdown."""
    c = {"type": "GameUIControl"}
    for field, ref in hud_component().items():
        if ref.startswith("Game/Canvas/playGameUI/"):
            c[field] = ref[len("Game/Canvas/"):]
    c["playGameUI"] = "playGameUI"
    time = label("time", "", at(960, 1034, TOP), 56, [360, 70], amin=TOP)
    return g.node("RideHUD", (0, 0), [{"type": "Canvas", "matchWidthOrHeight": 1}, c],
                  [{"template": PLAY_HUD, "name": "playGameUI"}, time])


def main():
    OUT.json("assets/Scenes/GameScene.json", game())
    OUT.json("assets/" + PLAY_HUD + ".json", play_widgets())
    OUT.json("assets/Prefabs/HUD/rideHUD.json", ride_hud())
    OUT.write()


if __name__ == "__main__":
    main()
