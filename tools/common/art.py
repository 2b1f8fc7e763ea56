"""The pictures of the art manifests (art/<group>/manifest.json) as the game shows them.

Sizes are in the units the picture is drawn in: metres for world art (the SVG at 100 px per metre), canvas units for
UI art (1920 x 1080 canvas). They are read from the committed manifests and the SVG files' width and height.
"""
import json
import os
import re

from common.output import REPO

# Resource path prefixes of the picture groups.
FX = "Prefabs/texture/fx/"
HUD = "UI/hud/"
TOUCH = "UI/touch/"
PANEL = "UI/panel/"
MENU = "UI/menu/"
GARAGE = "UI/garage/"
RIDER = "Prefabs/texture/rider/"
LEAVES = [FX + "leaf_0%d" % k for k in range(1, 5)]


def _load():
    pictures = {}
    art = os.path.join(REPO, "art")
    for group in sorted(os.listdir(art)):
        man = os.path.join(art, group, "manifest.json")
        if not os.path.isfile(man):
            continue
        with open(man, encoding="utf-8") as f:
            images = json.load(f)["images"]
        for im in images:
            with open(os.path.join(art, group, im["svg"]), encoding="utf-8") as f:
                head = f.read(2000)
            w = float(re.search(r'width="([\d.]+)', head).group(1))
            h = float(re.search(r'height="([\d.]+)', head).group(1))
            # The build renders at "zoom" times the SVG's size (2 unless the manifest says otherwise); ppu is in
            # PNG pixels.
            zoom = im.get("zoom", 2)
            im["size"] = (zoom * w / im["ppu"], zoom * h / im["ppu"])
            pictures[im["path"]] = im
    return pictures


PICTURES = _load()


def size(path, s=1.0):
    """[width, height] of the picture at path, times s, to a hundredth."""
    w, h = PICTURES[path]["size"]
    return [round(w * s, 2), round(h * s, 2)]


def pivot(path):
    return PICTURES[path]["pivot"]


def anchor(path, name):
    """A named point of the picture, in its units from the pivot (+x forward, +y up)."""
    return PICTURES[path]["anchors"][name]
