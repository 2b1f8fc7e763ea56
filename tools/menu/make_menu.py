#!/usr/bin/env python3
"""Writes the menu scene (assets/Scenes/UIScene.json) and the garage's bike previews
(assets/Prefabs/motoPrefabs/<bike>Vehicle.json).

The menu takes its layout from the Gallery's menu pages (tools/gallery/make_gallery.py): the same pictures at
the same places on the 1920 x 1080 canvas, with the buttons bound to the menu's components and the labels
that change (gold, prices, names, the select button) drawn with an outline instead of a shadow copy, so that
each is one text label. Run it from anywhere:
    python3 tools/menu/make_menu.py [--out DIR]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))  # tools/, for common
from common import art, rig  # noqa: E402
from common import layout as g  # noqa: E402  (the Gallery's widget helpers)
from common.output import Output  # noqa: E402

OUT = Output(__file__, __doc__)
M, GA, P, F = art.MENU, art.GARAGE, art.PANEL, art.FX
T = "Prefabs/MapTree/"
B = "Prefabs/texture/motoList/"
MOTOS = ["J125", "miniY110", "Y250"]
MAPS = ["田园", "荒村"]
PRICES = {"J125": 6500, "miniY110": 6800, "Y250": 28000}
NAVY = [0.18, 0.23, 0.31, 1]
OUTLINE = [0.169, 0.129, 0.094, 1]
ORANGE = [1.0, 0.541, 0.122, 1]
ROW = [0.09, 0.07, 0.05, 0.55]
FULL = dict(sz=[0, 0], piv=(0.5, 0.5), amin=(0, 0))


def screen(name, components=(), children=(), active=True):
    """A screen of the menu, filling the canvas, which is wider than 1920 on a screen wider than 16:9: what is
    placed on the 1920 x 1080 layout from its left edge keeps its place about the middle instead (the
    backdrop and whatever fills the screen stretch to its width; the panels' covers reach past the sides)."""
    def centre(kids):
        for kid in kids:
            rt = next((c for c in kid.get("components", []) if c.get("type") == "RectTransform"), None)
            if not rt:
                continue
            if rt["anchorMin"] == rt["anchorMax"] and rt["anchorMin"][0] == 0:
                rt["anchorMin"] = rt["anchorMax"] = [0.5, rt["anchorMin"][1]]
                rt["anchoredPosition"] = [round(rt["anchoredPosition"][0] - 960, 2), rt["anchoredPosition"][1]]
            elif rt["anchorMin"] == [0, 0] and rt["anchorMax"] == [1, 1]:
                centre(kid.get("children", []))  # a group filling the screen: its elements alike
    centre(children)
    return full(name, components, children, active)


def cover():
    return g.cover(reach=REACH)


REACH = 1000  # canvas units a panel's cover reaches past each side of its screen: up to 3920 x 1080


def full(name, components=(), children=(), active=True):
    """An element filling its parent's rectangle."""
    n = g.node(name, (0, 0), [g.rect((0, 0), [0, 0], (0.5, 0.5), (0, 0), (1, 1))] + list(components), children)
    if not active:
        n["active"] = False
    return n


def label(name, txt, pos, font, sz, piv=(0.5, 0.5), amin=(0, 0), align=4, color=(1, 1, 1, 1)):
    """A label that the code rewrites: one text with a dark outline."""
    return g.node(name, (0, 0), [g.rect(pos, sz, piv, amin),
                                 {"type": "Text", "text": txt, "fontSize": font, "color": list(color),
                                  "alignment": align, "outlineWidth": 3}])


def on_click(target, component, method):
    return {"target": target, "component": component, "method": method}


def clickable(n, *bindings):
    """Adds a button with these click bindings to an element (a plain button blocks clicks beneath it)."""
    n["components"].append({"type": "Button", "onClick": list(bindings)})
    return n


def plate_button(name, path, pos, text, label_x, label_w, binding, font=64, amin=(0, 0), dynamic=False):
    """A picture button with its label where the art leaves room for it (the Gallery's button())."""
    if not dynamic:
        return clickable(g.button(name, path, pos, text, label_x, label_w, font=font, amin=amin), binding)
    w, h = art.size(path)
    px, py = art.pivot(path)
    lab = label("label", text, ((label_x - px * w), (h * 0.5 - py * h) + 6), font, [label_w + 40, h * 0.7],
                amin=(px, py))
    return clickable(g.image(name, path, pos, children=[lab], amin=amin), binding)


def flat_button(name, pos, sz, text, binding, font=52, dynamic_label=None, amin=(0, 0)):
    """A plain navy plate with a label, for the buttons the art has no picture for."""
    kids = [label(dynamic_label, text, (0, 0), font, sz, amin=(0.5, 0.5)) if dynamic_label
            else g.text("label", text, (0, 0), font, sz, amin=(0.5, 0.5))]
    face = g.node("face", (0, 0), [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                    "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [-12, -12]},
                                   {"type": "Image", "color": NAVY}])
    n = g.node(name, (0, 0), [g.rect(pos, sz, (0.5, 0.5), amin), {"type": "Image", "color": OUTLINE}],
               [face] + kids)
    return clickable(n, binding)


def gold_balance(ref_name):
    return g.node("goldBalance", (0, 0), [g.rect((0, 0), [0, 0], (0, 0), (0, 0), (1, 1))], [
        g.image("goldIcon", GA + "goldIcon", (1560, 1010)),
        label(ref_name, "0", (1626, 1010), 60, [300, 80], piv=(0, 0.5), align=3)])


# --- the backdrop and the leaves ------------------------------------------------------------------------
def backdrop_canvas():
    """The scrolling backdrop on a canvas of its own, drawn by the backdrop camera under the leaves."""
    bd = g.menu_backdrop()
    comp = bd["components"][1]
    for k in ("ground", "foreGround", "middle_Deccor", "BG_Decor", "Sky"):
        comp[k] = "BackdropCanvas/MenuBackdrop/" + k
    n = g.node("BackdropCanvas", (0, 0), [{"type": "Canvas", "matchWidthOrHeight": 1,
                                           "worldCamera": "Backdrop Camera", "sortingOrder": -1}], [bd])
    n["layer"] = "UI"
    return n


def backdrop_copy():
    """The backdrop again, over the main menu: the map list hides the menu beneath it (its images draw with
    the backdrop's own materials, so the two scroll as one)."""
    kids = []
    for name in ("Sky", "BG_Decor", "middle_Deccor", "foreGround", "ground"):
        path = "Background/menu/" + name
        kids.append(g.backdrop_layer(name, path, "Materials/Gallery/menu_" + name))
    return clickable(full("cover", [{"type": "Image", "color": [1, 1, 1, 0]}], kids))


def leaves():
    """Leaves drifting down over the backdrop, from a strip above the top of the view."""
    return g.particles("leaves", (0, 6.2), {
        "sortingLayer": 8, "shape": "box", "boxSize": [22, 0.4, 0], "shapeRotation": 195,
        "startLifetime": [11, 14], "startSpeed": [1.0, 1.6], "startRotation": [0, 360],
        "gravityModifier": 0.006, "rateOverTime": 2.4, "textureSheetMode": "sprites", "randomStartFrame": True,
        "sizeOverLifetime": g.fading([(0, 0.45)]), "colorEnd": [1, 1, 1, 0.6]},
        extra=[{"type": "RandomTextureSheet", "leafTextures": art.LEAVES}])


# --- the panels -----------------------------------------------------------------------------------------
C = "Canvas/Menu"
UI_CTRL = (C, "UISceneControl")


def main_menu():
    kids = [g.image("titleLogo", M + "titleLogo", (960, 790)),
            plate_button("startButton", M + "startButton", (960, 430), "开始游戏", 332, 315,
                         on_click(C, "UISceneControl", "steeplechaseButtonFunction")),
            plate_button("garageButton", M + "garageButton", (960, 220), "车库", 332, 315,
                         on_click(C, "UISceneControl", "grageButtonFunction")),
            plate_button("quitButton", M + "backButton", (190, 100), "退出", 214, 118,
                         on_click(C, "UISceneControl", "exitMainButtonFunction"), font=56),
            plate_button("settingsButton", M + "settingsButton", (1720, 100), "设置", 237, 200,
                         on_click(C, "UISceneControl", "settingsButtonFunction"), font=56),
            # The replays kept of finished runs: watch, delete, export.
            plate_button("replaysButton", M + "replaysButton", (1720, 420), "录像", 237, 200,
                         on_click(C, "UISceneControl", "replaysButtonFunction"), font=56),
            # The way to the map editor's workshop; the controller hides it on a phone.
            plate_button("editorButton", M + "editorButton", (1720, 260), "地图编辑", 237, 200,
                         on_click(C, "UISceneControl", "editorButtonFunction"), font=46),
            gold_balance("gold")]
    # The title and the buttons are still over the scrolling backdrop: drawn once into a picture, and again
    # only when one of them changes (a pressed button, the gold balance).
    return screen("mainInterface", [{"type": "StaticGroup", "live": []}], children=kids)


def neighbour(name, path, pos, s, arrow, arrow_at, binding, with_name=None):
    """A clickable neighbour picture with its arrow (and name label) as children, hidden with it."""
    kids = []
    if with_name is not None:
        kids.append(label("name", with_name, (art.size(path, s)[0] / 2, -20), 44, [240, 60]))
    kids.append(clickable(g.image("arrow", arrow, arrow_at, 0.6 if with_name is None else 1.0,
                                  color=[1, 1, 1, 0.9]), binding))
    return clickable(g.image(name, path, pos, s, children=kids, color=[1, 1, 1, 0.92]), binding)


def map_list():
    me = C + "/mapList"
    w, h = art.size(T + "田园Tex", 0.5)
    kids = [backdrop_copy(),
            g.button("heading", M + "mapListButton", (960, 975), "选择地图", 332, 315),
            g.image("map", T + "田园Tex", (960, 560), 1.25),
            label("mapName", "田园", (960, 305), 60, [700, 76]),
            # The map's length (and the player's best time on it), and whose map it is.
            label("details", "全长 1140 米", (960, 254), 30, [1400, 40]),
            neighbour("back", T + "田园Tex", (280, 560), 0.5, GA + "arrowLeft", (w / 2, h / 2),
                      on_click(me, "MapListUI", "backButtonFunction")),
            neighbour("next", T + "荒村Tex", (1640, 560), 0.5, GA + "arrowRight", (w / 2, h / 2),
                      on_click(me, "MapListUI", "nextButtonFunction")),
            plate_button("select", M + "playButton", (960, 140), "开始", 292, 235,
                         on_click(me, "MapListUI", "selectUIButtonFunction")),
            plate_button("exit", M + "backButton", (190, 100), "返回", 214, 118,
                         on_click(me, "MapListUI", "exitUIButtonFunction"), font=56),
            # The current map as one file to share (in the data folder's exports); hidden on a phone.
            flat_button("exportButton", (1730, 100), [300, 120], "导出",
                        on_click(me, "MapListUI", "exportButtonFunction"), font=52)]
    # Why the last run could not start (a map that does not load, no bike to ride), on a dark plate over the
    # top of the map's picture: hidden until then.
    box = g.node("messageBox", (0, 0), [g.rect((960, 790), [1760, 170], (0.5, 0.5), (0, 0)),
                                        {"type": "Image", "color": [0.09, 0.07, 0.05, 0.82]}],
                 [label("message", "", (0, 0), 36, [1700, 160], amin=(0.5, 0.5), color=ORANGE)])
    box["active"] = False
    kids.append(box)
    comp = {"type": "MapListUI", "uiScene": C, "map": me + "/map", "next": me + "/next", "back": me + "/back",
            "select": me + "/select", "mapName": me + "/mapName", "message": me + "/messageBox/message",
            "messageBox": me + "/messageBox", "details": me + "/details", "exportButton": me + "/exportButton"}
    return screen("mapList", [comp], kids, active=False)


def garage():
    me = C + "/garage"
    bind = lambda m: on_click(me, "Garage", m)  # noqa: E731
    w, h = art.size(B + "J125", 0.5)
    tag_w, tag_h = art.size(GA + "priceTag")
    tpx, tpy = art.pivot(GA + "priceTag")
    kids = [label("motoName", "J125", (960, 930), 72, [600, 90]),
            g.node("moto", (0, 0), [g.rect((960, 600), [900, 520], (0.5, 0.5))]),
            neighbour("back", B + "J125", (330, 640), 0.5, GA + "arrowLeft", (-82, h / 2), bind("backButtonFunction"),
                      with_name="J125"),
            neighbour("next", B + "miniY110", (1590, 640), 0.5, GA + "arrowRight", (w + 82, h / 2),
                      bind("nextButtonFunction"), with_name="miniY110"),
            # The price tag is the gold icon's plate: both hide with the price.
            g.image("goldImoto", GA + "priceTag", (960, 345), children=[
                g.image("icon", GA + "goldIcon", (130, -69), 0.8, amin=g.TOP)]),
            # The price from just right of the coin (130 + 43 px from the tag's left), so five digits keep clear of it.
            label("goldTmoto", "6500", (960 - tpx * tag_w + 191, 345 + (1 - tpy) * tag_h - 69), 58, [175, 80],
                  piv=(0, 0.5), align=3),
            plate_button("select", GA + "selectButton", (960, 160), "选择", 288, 246, bind("selectButtonFunction"),
                         dynamic=True),
            plate_button("exit", M + "backButton", (190, 100), "返回", 214, 118,
                         on_click(C, "UISceneControl", "exitGrageButtonFuntion"), font=56),
            gold_balance("gold"),
            clickable(cover()),
            g.image("buyMessageUI", GA + "dialogPanel", (960, 540), children=[
                g.text("headline", "购买", (420, -59), 64, [400, 90], amin=g.TOP),
                label("buyMText", "花费 {0} 金币购买 {1}?", (420, -225), 50, [760, 120], amin=g.TOP),
                label("buyOkMText", "购买成功!", (420, -225), 56, [760, 120], amin=g.TOP),
                label("buyNoMText", "金币不足!", (420, -225), 56, [760, 120], amin=g.TOP),
                plate_button("ok", GA + "okButton", (245, -400), "确定", 207, 140, bind("buyMessageUIOkButton"),
                             font=56, amin=g.TOP),
                plate_button("no", GA + "noButton", (595, -400), "取消", 207, 140, bind("buyMessageUINoButton"),
                             font=56, amin=g.TOP),
                plate_button("ok2", GA + "okButton", (420, -400), "确定", 207, 140, bind("OkCloseBuyUI"),
                             font=56, amin=g.TOP)])]
    for k in kids:
        if k["name"] in ("buyMessageUI", "mask"):
            k["active"] = False
    dialog = kids[-1]
    for k in dialog["children"]:
        if k["name"] in ("buyOkMText", "buyNoMText", "ok2"):
            k["active"] = False
    comp = {"type": "Garage", "moto": me + "/moto", "next": me + "/next", "back": me + "/back",
            "select": me + "/select", "buyMessageUI": me + "/buyMessageUI", "mask": me + "/mask",
            "gold": me + "/goldBalance/gold", "ok": me + "/buyMessageUI/ok", "no": me + "/buyMessageUI/no",
            "ok2": me + "/buyMessageUI/ok2", "goldImoto": me + "/goldImoto", "goldTmoto": me + "/goldTmoto",
            "buyMText": me + "/buyMessageUI/buyMText", "buyOkMText": me + "/buyMessageUI/buyOkMText",
            "buyNoMText": me + "/buyMessageUI/buyNoMText", "motoName": me + "/motoName"}
    return screen("garage", [comp], kids, active=False)


def slider(name, y):
    """A slider of 480 x 80 canvas units (the touch area) with a thin track, a fill and a knob."""
    fill = g.node("fill", (0, 0), [{"type": "RectTransform", "anchorMin": [0, 0.4], "anchorMax": [0.5, 0.6],
                                    "pivot": [0, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                                   {"type": "Image", "color": ORANGE}])
    track = g.node("track", (0, 0), [{"type": "RectTransform", "anchorMin": [0, 0.4], "anchorMax": [1, 0.6],
                                      "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                                     {"type": "Image", "color": [0.09, 0.07, 0.05, 0.9]}])
    knob = g.node("handle", (0, 0), [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                      "pivot": [0.4785, 0.5215], "anchoredPosition": [0, 0],
                                      "sizeDelta": [72, 72]},
                                     {"type": "Image", "sprite": "UI/touch/leanPadKnob"}])
    return g.node(name, (0, 0), [g.rect((1130, y), [480, 80]), {"type": "Slider", "value": 1,
                                                                 "fillRect": "%s/settings/%s/fill" % (C, name),
                                                                 "handleRect": "%s/settings/%s/handle" % (C, name)}],
                  [track, fill, knob])


def row(name, title, y):
    return g.node(name, (0, 0), [g.rect((960, y), [920, 92]), {"type": "Image", "color": ROW}],
                  [g.text("title", title, (40, 0), 50, [360, 80], piv=(0, 0.5), amin=(0, 0.5), align=3)])


def controls_page(me, bind):
    """The controls page over the panel's rows: one row for each of the bike's keys (the order of
    KeyBindings::actions) with a button showing its key, and the fixed keys; a line saying what a rebinding
    did, the defaults and the way back."""
    actions = ["加油", "收油", "松开离合", "捏住离合", "1 挡", "2 挡", "3 挡", "4 挡", "5 挡", "升一挡", "降一挡",
               "刹车", "身体前倾", "身体后仰", "身体抬起", "身体压低"]
    fixed = [("暂停 / 离开", "Esc"), ("全屏切换", "F11 / Alt+Enter")]
    kids = [clickable(cover()),
            g.node("frame", (0, 0), [g.rect((960, 515), [1400, 950]),
                                     {"type": "Image", "color": [0.13, 0.16, 0.22, 0.98]}], [
                g.node("band", (0, 0), [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                                         "pivot": [0.5, 1], "anchoredPosition": [0, 0], "sizeDelta": [0, 100]},
                                        {"type": "Image", "color": ORANGE}])]),
            g.text("headline", "操作按键", (960, 940), 60, [500, 90])]
    entries = [(a, None) for a in actions] + fixed
    for i, (title, key) in enumerate(entries):
        x, y = (620 if i < 9 else 1300), 840 - (i % 9) * 74
        name = "key%d" % i if key is None else "fixed%d" % (i - len(actions))
        kid = [g.text("title", title, (24, 0), 38, [330, 64], piv=(0, 0.5), amin=(0, 0.5), align=3)]
        if key is None:
            kid.append(flat_button("button", (505, 0), [290, 62], "W", bind("controlsButtonFunction"), font=36,
                                   dynamic_label="label", amin=(0, 0.5)))
            kid[-1]["components"][-1]["onClick"] = []  # the panel listens to these itself (keyButtons)
        else:
            kid.append(g.text("key", key, (505, 0), 34, [290, 62], amin=(0, 0.5)))
        kids.append(g.node(name, (0, 0), [g.rect((x, y), [660, 68]), {"type": "Image", "color": ROW}], kid))
    kids += [label("message", "", (960, 150), 36, [1300, 56], color=ORANGE),
             flat_button("defaults", (760, 80), [300, 84], "恢复默认", bind("defaultKeysButtonFunction"), font=44),
             flat_button("back", (1160, 80), [300, 84], "返回", bind("controlsBackButtonFunction"), font=44)]
    page = me + "/controls"
    comp = {"keyButtons": [page + "/key%d/button" % i for i in range(len(actions))],
            "keyTexts": [page + "/key%d/button/label" % i for i in range(len(actions))],
            "keyMessage": page + "/message", "controlsPage": page}
    return screen("controls", children=kids, active=False), comp


def settings():
    me = C + "/settings"
    bind = lambda m: on_click(C, "SettingsPanel", m)  # noqa: E731
    top = 980

    def frame(name, bottom):
        return g.node(name, (0, 0), [g.rect((960, (top + bottom) / 2), [1000, top - bottom]),
                                     {"type": "Image", "color": [0.13, 0.16, 0.22, 1]}], [
            g.node("band", (0, 0), [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                                     "pivot": [0.5, 1], "anchoredPosition": [0, 0], "sizeDelta": [0, 110]},
                                    {"type": "Image", "color": ORANGE}])])

    ys = [820, 720, 620, 520, 420, 320, 220]
    page, page_comp = controls_page(me, bind)
    kids = [clickable(cover()), frame("desktopFrame", 60), frame("mobileFrame", 20),
            g.text("headline", "设置", (960, top - 55), 64, [400, 90]),
            row("musicRow", "音乐音量", ys[0]), slider("musicVolume", ys[0]),
            row("effectsRow", "音效音量", ys[1]), slider("effectsVolume", ys[1]),
            row("ghostsRow", "幽灵车", ys[2]),
            flat_button("ghosts", (1180, ys[2]), [300, 84], "开", bind("ghostsButtonFunction"), dynamic_label="label"),
            row("languageRow", "语言", ys[3]),
            flat_button("language", (1180, ys[3]), [300, 84], "中文", bind("languageButtonFunction"),
                        dynamic_label="label"),
            g.node("desktopRows", (0, 0), [g.rect((0, 0), [0, 0], (0, 0), (0, 0), (1, 1))], [
                row("displayRow", "显示", ys[4]),
                flat_button("fullscreen", (1180, ys[4]), [300, 84], "窗口", bind("fullscreenButtonFunction"),
                            dynamic_label="label"),
                row("keysRow", "按键", ys[5]),
                flat_button("controls", (1180, ys[5]), [300, 84], "操作按键", bind("controlsButtonFunction"), font=46),
                plate_button("close", GA + "okButton", (960, 150), "确定", 207, 140, bind("closeButtonFunction"),
                             font=56)]),
            g.node("mobileRows", (0, 0), [g.rect((0, 0), [0, 0], (0, 0), (0, 0), (1, 1))], [
                row("sizeRow", "按键大小", ys[4]), row("opacityRow", "按键不透明度", ys[5]),
                row("handRow", "操作手", ys[6]),
                flat_button("leftHanded", (1180, ys[6]), [300, 84], "右手", bind("leftHandedButtonFunction"),
                            dynamic_label="label"),
                plate_button("close", GA + "okButton", (960, 100), "确定", 207, 140, bind("closeButtonFunction"),
                             font=56)]),
            page]
    mobile = kids[-2]
    mobile["children"][3:3] = [slider("touchPadSize", ys[4]), slider("touchPadOpacity", ys[5])]
    # The sliders of the phone rows live under mobileRows: fix their part paths.
    for s in mobile["children"][3:5]:
        for k in ("fillRect", "handleRect"):
            s["components"][1][k] = s["components"][1][k].replace("/settings/", "/settings/mobileRows/")
    comp = {"type": "SettingsPanel", "panel": me, "musicVolume": me + "/musicVolume",
            "effectsVolume": me + "/effectsVolume", "fullscreenText": me + "/desktopRows/fullscreen/label",
            "touchPadSize": me + "/mobileRows/touchPadSize", "touchPadOpacity": me + "/mobileRows/touchPadOpacity",
            "leftHandedText": me + "/mobileRows/leftHanded/label", "ghostsText": me + "/ghosts/label",
            "desktopOnly": [me + "/desktopFrame", me + "/desktopRows"],
            "mobileOnly": [me + "/mobileFrame", me + "/mobileRows"], "languageText": me + "/language/label"}
    comp.update(page_comp)
    return screen("settings", children=kids, active=False), comp


def replays():
    """The replay list over the main menu: a page of rows (map, bike, time, date), the page turners, the watch,
    delete and (desktop) export buttons with the export's path field, and a line saying what was done."""
    me = C + "/replays"
    bind = lambda m: on_click(C, "ReplayListUI", m)  # noqa: E731
    rows = []
    for i in range(6):
        r = g.node("row%d" % i, (0, 0), [g.rect((960, 850 - i * 88), [1500, 76]),
                                         {"type": "Image", "color": [0.18, 0.22, 0.30, 0.95]}, {"type": "Button"}],
                   [label("label", "", (0, 0), 38, [1460, 70], amin=(0.5, 0.5))])
        rows.append(r)
    face = g.node("face", (0, 0), [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                    "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [-10, -10]},
                                   {"type": "Image", "color": NAVY}])
    field = g.node("exportPath", (0, 0), [g.rect((790, 215), [1160, 80]), {"type": "Image", "color": OUTLINE}],
                   [face, label("label", "", (0, 0), 24, [1130, 70], amin=(0.5, 0.5))])
    field["components"] += [{"type": "Button"},
                            {"type": "InputField", "text": me + "/exportPath/label", "placeholder": "导出到的文件",
                             "maxLength": 400}]
    kids = [clickable(cover()),
            g.node("frame", (0, 0), [g.rect((960, 560), [1640, 1000]),
                                     {"type": "Image", "color": [0.13, 0.16, 0.22, 1]}]),
            g.text("headline", "录像", (960, 1000), 64, [400, 90])] + rows + [
            label("pageText", "1 / 1", (960, 330), 40, [300, 60]),
            flat_button("backPage", (700, 330), [220, 76], "上一页", bind("backPageButtonFunction"), font=40),
            flat_button("nextPage", (1220, 330), [220, 76], "下一页", bind("nextPageButtonFunction"), font=40),
            field,
            flat_button("exportButton", (1580, 215), [260, 80], "导出", bind("exportButtonFunction"), font=44),
            flat_button("watch", (560, 110), [300, 96], "观看", bind("watchButtonFunction"), font=52),
            flat_button("delete", (960, 110), [300, 96], "删除", bind("deleteButtonFunction"), font=52),
            flat_button("close", (1360, 110), [300, 96], "返回", bind("closeButtonFunction"), font=52),
            label("message", "", (960, 275), 32, [1500, 50], color=ORANGE)]
    comp = {"type": "ReplayListUI", "panel": me, "rows": [me + "/row%d" % i for i in range(6)],
            "pageText": me + "/pageText", "message": me + "/message", "exportPath": me + "/exportPath",
            "desktopOnly": [me + "/exportPath", me + "/exportButton"]}
    return screen("replays", children=kids, active=False), comp


def quit_confirm():
    """The question before the main menu's quit button ends the game on a phone, where a stray tap must not."""
    bind = lambda m: on_click(C, "UISceneControl", m)  # noqa: E731
    kids = [clickable(cover()),
            g.node("frame", (0, 0), [g.rect((960, 540), [860, 420]),
                                     {"type": "Image", "color": [0.13, 0.16, 0.22, 1]}]),
            g.text("headline", "退出游戏？", (960, 650), 64, [700, 100]),
            flat_button("quit", (760, 430), [300, 110], "退出", bind("quitConfirmButtonFunction"), font=56),
            flat_button("stay", (1160, 430), [300, 110], "取消", bind("quitCancelButtonFunction"), font=56)]
    return screen("quitConfirm", children=kids, active=False)


def menu_scene():
    panel, settings_comp = settings()
    replay_panel, replays_comp = replays()
    control = {"type": "UISceneControl", "mainInterface": C + "/mainInterface", "garageInterface": C + "/garage",
               "garage": C + "/garage", "mapListUI": C + "/mapList", "gold": C + "/mainInterface/goldBalance/gold",
               "settingsPanel": C, "editorButton": C + "/mainInterface/editorButton", "replayList": C,
               "quitConfirm": C + "/quitConfirm"}
    menu = full("Menu", [control, settings_comp, replays_comp], [main_menu(), map_list(), garage(), panel, replay_panel,
                                                              quit_confirm()])
    back_cam = g.node("Backdrop Camera", (0, 0, -10), [{"type": "Camera", "orthographicSize": 5.4, "depth": -1,
                                                          "backgroundColor": [0.81, 0.91, 0.97, 1],
                                                          "cullingMask": 2}])
    main_cam = g.camera(0, 0)
    main_cam["components"][0].update({"clearColor": False, "cullingMask": 4294967293})
    music = g.node("Music", (0, 0), [{"type": "AudioSource", "clip": "Audio/music", "loop": True, "playOnAwake": True,
                                      "volume": 0.5, "group": 1}])
    return {"name": "UIScene", "objects": [back_cam, main_cam, backdrop_canvas(), leaves(), g.canvas([menu]), music]}


# --- the garage's bike previews ---------------------------------------------------------------------------
PX_PER_M = 230  # canvas units per metre of the bike pictures


def preview(name):
    """The bike as the garage shows it: body, wheels and rider as UI pictures, posed as in the Gallery,
    filling the preview holder (centred, standing on the holder's lower part)."""
    parts = rig.bike(name, 0)["children"]
    flat = []

    def walk(n, ox, oy):
        x, y = n["position"][0] + ox, n["position"][1] + oy
        for c in n.get("components", []):
            if c["type"] == "SpriteRenderer":
                flat.append((c["sortingLayer"], c["orderInLayer"], n["name"], c, x, y, n.get("rotation", 0)))
        for k in n.get("children", []):
            walk(k, x, y)

    for p in parts:
        if p["name"] != "exhaust":
            walk(p, 0, 0)
    flat.sort(key=lambda f: (f[0], f[1]))
    lift = -0.45  # the bike and rider stand a little below the holder's centre
    kids = []
    for layer, order, nm, c, x, y, rot in flat:
        path = c["sprite"]
        w, h = art.size(path)
        img = {"type": "Image", "sprite": path}
        if "color" in c:
            img["color"] = c["color"]
        n = g.node(nm, (0, 0), [g.rect((x * PX_PER_M, (y + lift) * PX_PER_M), [round(w * PX_PER_M, 1),
                                                                              round(h * PX_PER_M, 1)],
                                       art.pivot(path), (0.5, 0.5)), img], rot=rot)
        kids.append(n)
    return full(name + "Vehicle", children=kids)


def main():
    OUT.json("assets/Scenes/UIScene.json", menu_scene())
    for name in MOTOS:
        OUT.json("assets/Prefabs/motoPrefabs/%sVehicle.json" % name, preview(name))
    OUT.write()


if __name__ == "__main__":
    main()
