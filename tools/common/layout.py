"""Building blocks of scenes and templates: objects, sprites, UI elements on the 1920 x 1080 canvas, cameras,
particle systems, materials and the two backdrops, in the JSON form the game's template loader reads."""
from common import art

DARK = [0.09, 0.07, 0.05, 0.85]  # the shadow copy behind white labels
TOP = (0, 1)  # children of a panel are placed from its picture's top left, y downward


# --- objects ------------------------------------------------------------------------------------------------
def node(name, pos=(0, 0), components=(), children=(), rot=None, scale=None, layer=None):
    n = {"name": name, "position": [round(pos[0], 4), round(pos[1], 4), pos[2] if len(pos) > 2 else 0]}
    if rot:
        n["rotation"] = round(rot, 2)
    if scale:
        n["scale"] = scale
    if layer:
        n["layer"] = layer
    if components:
        n["components"] = list(components)
    if children:
        n["children"] = list(children)
    return n


def sprite(name, path, pos, layer=0, order=0, rot=None, color=None, scale=None, mat=None, flip=False):
    c = {"type": "SpriteRenderer", "sprite": path, "sortingLayer": layer, "orderInLayer": order}
    if color:
        c["color"] = color
    if mat:
        c["material"] = mat
    if flip:
        c["flipX"] = True
    return node(name, pos, [c], rot=rot, scale=scale)


def camera(x, y, drift=None, bg=(0.81, 0.91, 0.97, 1), ortho=5.4):
    comps = [{"type": "Camera", "orthographicSize": ortho, "backgroundColor": list(bg)}]
    if drift:
        comps.append({"type": "Drift", "velocity": [drift, 0, 0], "span": 3})
    n = node("Main Camera", (x, y, -10), comps)
    n["tag"] = "MainCamera"
    return n


# --- materials ----------------------------------------------------------------------------------------------
# Every material a layout names, by name; the Gallery's generator writes them to assets/Materials/Gallery/.
MATS = {}


def material(name, shader, params):
    MATS[name] = {"shader": shader, "params": params}
    return "Materials/Gallery/" + name


# --- particles ----------------------------------------------------------------------------------------------
def fading(keys):
    """A size-over-lifetime curve through (age, factor) keys, flat at both ends."""
    out = []
    for i, (t, v) in enumerate(keys):
        if len(keys) == 1:
            slope = 0
        elif i == 0:
            slope = (keys[1][1] - v) / (keys[1][0] - t)
        elif i == len(keys) - 1:
            slope = (v - keys[i - 1][1]) / (t - keys[i - 1][0])
        else:
            slope = (keys[i + 1][1] - keys[i - 1][1]) / (keys[i + 1][0] - keys[i - 1][0])
        out.append([t, v, round(slope, 3), round(slope, 3)])
    return {"keys": out}


def particles(name, pos, settings, rot=None, extra=()):
    """A scene object with a ParticleSystem (settings are its fields) and any further components."""
    return node(name, pos, [dict({"type": "ParticleSystem"}, **settings)] + list(extra), rot=rot)


# --- UI -----------------------------------------------------------------------------------------------------
def rect(pos, sz, piv=(0.5, 0.5), amin=(0, 0), amax=None):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(piv),
            "anchoredPosition": [round(pos[0], 2), round(pos[1], 2)], "sizeDelta": sz}


def image(name, path, pos, s=1.0, rot=None, children=(), color=None, mat=None, sz=None, piv=None, amin=(0, 0)):
    c = {"type": "Image", "sprite": path}
    if color:
        c["color"] = color
    if mat:
        c["material"] = mat
    return node(name, (0, 0), [rect(pos, sz or art.size(path, s), piv or art.pivot(path), amin), c], children,
                rot=rot)


def text(name, txt, pos, font, sz, color=(1, 1, 1, 1), align=4, piv=(0.5, 0.5), amin=(0, 0), shadow=True):
    """A label; white labels get a dark copy behind them, offset down and right, for contrast."""
    label = {"type": "Text", "text": txt, "fontSize": font, "color": list(color), "alignment": align}
    kids = []
    if shadow:
        off = max(2.0, font * 0.05)
        kids.append(node("shadow", (0, 0), [rect((off, -off), [0, 0], (0.5, 0.5), (0, 0), (1, 1)),
                                            dict(label, color=DARK)]))
        kids.append(node("face", (0, 0), [rect((0, 0), [0, 0], (0.5, 0.5), (0, 0), (1, 1)), label]))
        return node(name, (0, 0), [rect(pos, sz, piv, amin)], kids)
    return node(name, (0, 0), [rect(pos, sz, piv, amin), label])


def button(name, path, pos, label, label_x, label_w, s=1.0, font=64, amin=(0, 0)):
    """A plate with its label centred where the art leaves room for it (label_x from the picture's left)."""
    w, h = art.size(path)
    px, py = art.pivot(path)
    lx = (label_x - px * w) * s
    ly = (h * 0.5 - py * h) * s + 6 * s  # the plate's middle (the picture has its shadow at the bottom)
    lab = text("label", label, (lx, ly), font * s, [label_w * s + 40, h * s * 0.7], amin=(px, py))
    return image(name, path, pos, s, children=[lab], amin=amin)


def canvas(children, name="Canvas"):
    return node(name, (0, 0), [{"type": "Canvas", "matchWidthOrHeight": 1}], children)


def cover(reach=0):
    """The full-screen dark cover under a panel; reach: canvas units it reaches beyond each side of a
    1920-wide parent (for a panel centred on a screen wider than 16:9)."""
    return image("mask", art.PANEL + "cover", (960, 540), sz=[1920 + 2 * reach, 1080])


def backdrop_layer(name, path, mat):
    """A backdrop layer of a 1920-wide picture placed as on the 1920 x 1080 canvas, stretched to its parent's
    width: on a wider screen its picture keeps its aspect and repeats sideways, except the sky's, which is
    drawn wider instead (its one sun is not shown twice)."""
    w, h = art.size(path)
    assert w == 1920, path
    return node(name, (0, 0), [rect((0, 540), [0, h], art.pivot(path), (0, 0), (1, 0)),
                               {"type": "Image", "sprite": path, "material": mat, "repeatSideways": name != "Sky"}])


# --- backdrops ----------------------------------------------------------------------------------------------
def game_backdrop():
    """The in-game backdrop: layers carried with the camera, scrolled in their materials. The sky and the far
    hills scroll almost alike, so they are one opaque picture on the sky's layer (no BG_Decor layer)."""
    layers = [("Sky", "Sky", -40), ("middle_Deccor", "middle_Deccor", -20), ("foreGround", "foreGround", -10)]
    kids = []
    for name, tex, layer in layers:
        path = "Background/game/" + tex
        mat = material("game_" + tex, "Shaders/Backdrop", {"_Texture2D": path, "_Vector2": [0, 0, 0, 0]})
        kids.append(sprite(name, path, (0, 0), layer, 0, mat=mat))
    comp = {"type": "BackGround", "Cam": "Main Camera", "foreGround": "BackGround/foreGround",
            "middle_Deccor": "BackGround/middle_Deccor", "Sky": "BackGround/Sky",
            "fore": "Background/game/foreGround", "midd": "Background/game/middle_Deccor",
            "sky": "Background/game/Sky", "YOfficet": 0, "blockSize": 4,
            "speedFG": 0.2, "speedMD": 0.1, "speedSky": 0.04, "speedBD": 0.04}
    return node("BackGround", (0, 0), [comp], kids)


def menu_backdrop():
    """The menu backdrop: five full-canvas images whose materials scroll at their own speeds."""
    kids = []
    for name in ("Sky", "BG_Decor", "middle_Deccor", "foreGround", "ground"):
        path = "Background/menu/" + name
        mat = material("menu_" + name, "Shaders/Backdrop", {"_Texture2D": path, "_Vector2": [0, 0, 0, 0]})
        kids.append(backdrop_layer(name, path, mat))
    comp = {"type": "MainInterface", "ground": "Canvas/MenuBackdrop/ground",
            "foreGround": "Canvas/MenuBackdrop/foreGround", "middle_Deccor": "Canvas/MenuBackdrop/middle_Deccor",
            "BG_Decor": "Canvas/MenuBackdrop/BG_Decor", "Sky": "Canvas/MenuBackdrop/Sky", "scale": 0.05}
    return node("MenuBackdrop", (0, 0), [rect((0, 0), [0, 0], (0, 0), (0, 0), (1, 1)), comp], kids)
