#!/usr/bin/python3
"""Checks the generated pictures: every expected file exists, GIFs are GIF89a
with the exact sizes the game expects, card faces have transparent corners and
an opaque middle, PNGs have alpha, the background ends in the window grey and
the hand's hot spot lies on the hand. Exits non-zero and lists every problem.

  /usr/bin/python3 tools/check-pictures.py
"""

import os
import sys

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BEELD = os.path.join(ROOT, "data", "Beeld")
PICS = os.path.join(ROOT, "res", "pictures")
ICONS = os.path.join(ROOT, "res", "icons")

problems = []


def problem(msg):
    problems.append(msg)


def check_gif(name, size, rounded):
    for suffix, scale in (("", 1), ("@4x", 4)):
        path = os.path.join(BEELD, name + suffix + ".gif")
        if not os.path.exists(path):
            problem(f"missing {path}")
            continue
        with open(path, "rb") as f:
            if f.read(6) != b"GIF89a":
                problem(f"{path}: not a GIF89a file")
        try:
            im = Image.open(path)
            im.load()
        except Exception as e:  # an unreadable picture is a fault, not a crash
            problem(f"{path}: cannot be read: {e}")
            continue
        want = (size[0] * scale, size[1] * scale)
        if im.format != "GIF" or im.size != want:
            problem(f"{path}: {im.format} {im.size}, want GIF {want}")
            continue
        rgba = im.convert("RGBA")
        w, h = rgba.size
        centre = rgba.getpixel((w // 2, h // 2))
        if centre[3] != 255:
            problem(f"{path}: middle of the picture is not opaque")
        if rounded:
            if rgba.getpixel((0, 0))[3] != 0 or rgba.getpixel((w - 1, h - 1))[3] != 0:
                problem(f"{path}: outside of the rounded corner is not transparent")
            # the white face must be present just inside the border
            if rgba.getpixel((w // 2, 3 * scale))[:3] != (255, 255, 255):
                if not name.startswith("speelkaart"):
                    problem(f"{path}: no white card face near the top edge")


def check_png(folder, name, size, mode="RGBA"):
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        problem(f"missing {path}")
        return None
    im = Image.open(path)
    if im.format != "PNG" or im.size != size or im.mode != mode:
        problem(f"{path}: {im.format} {im.mode} {im.size}, want PNG {mode} {size}")
    return im


def main():
    for suit in "SHKR":
        for value in range(1, 14):
            check_gif(f"{suit}{value}", (71, 96), True)
    check_gif("speelkaartA", (71, 96), True)
    check_gif("joker", (217, 239), False)
    expected = {f"{s}{v}{x}.gif" for s in "SHKR" for v in range(1, 14) for x in ("", "@4x")}
    expected |= {f"{n}{x}.gif" for n in ("speelkaartA", "joker") for x in ("", "@4x")}
    extra = set(os.listdir(BEELD)) - expected
    if extra:
        problem(f"unexpected files in data/Beeld: {sorted(extra)}")

    bg = check_png(PICS, "background.png", (850, 580))
    if bg is not None:
        rgb = bg.convert("RGB")
        edge = {rgb.getpixel((849, y)) for y in range(580)} | {rgb.getpixel((x, 579))
                                                               for x in range(850)}
        if edge != {(0xE0, 0xE0, 0xE0)}:
            problem(f"background.png: right/bottom edge is not exactly #E0E0E0: {sorted(edge)[:4]}")
    # The logo is opaque, on the window grey it is always shown on.
    for name, size in (("logo.png", (434, 290)), ("logo@2x.png", (868, 580)), ("logo@4x.png", (1736, 1160))):
        logo = check_png(PICS, name, size, "RGB")
        if logo is not None and logo.getpixel((0, 0)) != (0xE0, 0xE0, 0xE0):
            problem(f"{name}: its corner is not the window grey #E0E0E0")
    check_png(PICS, "icon32.png", (32, 32))
    check_png(PICS, "icon64.png", (64, 64))
    for n in ("info", "muziek", "muziek2", "help", "instellen", "sluiten"):
        for suffix, s in (("", 42), ("@2x", 84), ("@3x", 126)):
            check_png(PICS, f"{n}{suffix}.png", (s, s))
    for n in ("goed", "fout"):
        check_png(PICS, f"{n}.png", (32, 32))
        check_png(PICS, f"{n}@4x.png", (128, 128))
    hand = check_png(PICS, "hand.png", (32, 32))
    check_png(PICS, "hand@2x.png", (64, 64))
    for s in (48, 64, 128, 256):
        check_png(ICONS, f"kaartenklim-{s}.png", (s, s))
    try:
        x, y = map(int, open(os.path.join(PICS, "hand.hotspot")).read().split())
        if hand is not None and hand.getpixel((x, y))[3] < 128:
            problem(f"hand.hotspot ({x}, {y}) is not on the hand")
    except (OSError, ValueError) as e:
        problem(f"hand.hotspot unreadable: {e}")
    import xml.dom.minidom
    try:
        root = xml.dom.minidom.parse(os.path.join(ICONS, "kaartenklim.svg")).documentElement
        if root.tagName != "svg":
            problem("kaartenklim.svg: root element is not <svg>")
    except Exception as e:  # any parse error is a broken icon
        problem(f"kaartenklim.svg: {e}")

    for p in problems:
        print("PROBLEM:", p)
    print("all pictures look right" if not problems else f"{len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
