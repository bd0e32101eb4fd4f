#!/usr/bin/python3
"""Draws the Kaartenklim playing cards into data/Beeld/.

Output (all GIF89a):
  S1.gif .. S13.gif, H.., K.., R..   card faces, 71 x 96
  speelkaartA.gif                     card back, 71 x 96
  joker.gif                           joker picture, 217 x 239
  <name>@4x.gif                       the same pictures at four times the size

Every picture is drawn once with supersampling at the @4x size, and the
plain-size picture is made from that by downsampling, so the two look the same.
Nothing random is used, so every run writes the same bytes.

Run from the repository root:  /usr/bin/python3 tools/gen-cards.py
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

from cardshapes import SHAPES  # suit outlines, shared with gen-pictures.py

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "data", "Beeld")

CARD_W, CARD_H = 71, 96
HI = 4          # the @4x variant
SS = 4          # extra supersampling on top of HI while drawing
MATTE = (0xE0, 0xE0, 0xE0)   # window colour behind the cards; soft edges blend into it

FONT_DIR = "/usr/share/fonts/truetype"
FONT_INDEX = os.path.join(FONT_DIR, "liberation", "LiberationSans-Bold.ttf")
FONT_NARROW = os.path.join(FONT_DIR, "liberation", "LiberationSansNarrow-Bold.ttf")

RED = (206, 17, 38)
BLACK = (20, 20, 28)
BORDER = (40, 40, 48)
WHITE = (255, 255, 255)
GOLD = (244, 190, 24)
GOLD_DARK = (170, 120, 10)
SKIN = (250, 214, 182)
OUTLINE = (30, 24, 24)

# Suit letter -> (name, colour)
SUITS = {
    "S": ("schoppen", BLACK),
    "H": ("harten", RED),
    "K": ("klaveren", BLACK),
    "R": ("ruiten", RED),
}


# ---------------------------------------------------------------------------
# Drawing surface in "picture units" (pixels of the plain-size picture)
# ---------------------------------------------------------------------------

class Canvas:
    """An RGBA image drawn in plain-size pixel units, stored at HI*SS scale."""

    def __init__(self, w, h, scale=HI * SS, bg=(0, 0, 0, 0)):
        self.w, self.h, self.k = w, h, scale
        self.img = Image.new("RGBA", (w * scale, h * scale), bg)
        self.d = ImageDraw.Draw(self.img)

    def p(self, pts):
        k = self.k
        return [(x * k, y * k) for x, y in pts]

    def poly(self, pts, fill=None, outline=None, width=0):
        pts = self.p(pts)
        if fill is not None:
            self.d.polygon(pts, fill=fill)
        if outline is not None and width > 0:
            self.line(pts + [pts[0]], outline, width, scaled=True)

    def line(self, pts, fill, width, scaled=False):
        if not scaled:
            pts = self.p(pts)
        w = max(1, round(width * self.k))
        self.d.line(pts, fill=fill, width=w, joint="curve")
        # round caps so thick strokes end softly
        r = w / 2
        for x, y in (pts[0], pts[-1]):
            self.d.ellipse((x - r, y - r, x + r, y + r), fill=fill)

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=0):
        k = self.k
        box = ((cx - rx) * k, (cy - ry) * k, (cx + rx) * k, (cy + ry) * k)
        self.d.ellipse(box, fill=fill, outline=outline,
                       width=max(1, round(width * k)) if outline else 0)

    def rrect(self, x0, y0, x1, y1, r, fill=None, outline=None, width=0):
        k = self.k
        self.d.rounded_rectangle((x0 * k, y0 * k, x1 * k - 1, y1 * k - 1), radius=r * k,
                                 fill=fill, outline=outline,
                                 width=max(1, round(width * k)) if outline else 0)

    def text(self, s, cx, top, height, max_w, fill, font=FONT_INDEX, flip=False):
        """Draws s so its ink is `height` units tall, centred on cx, squeezed
        horizontally when it would be wider than max_w."""
        k = self.k
        size = int(height * k * 1.6)
        f = ImageFont.truetype(font, size)
        x0, y0, x1, y1 = f.getbbox(s)
        layer = Image.new("L", (x1 - x0 + 4, y1 - y0 + 4), 0)
        ImageDraw.Draw(layer).text((2 - x0, 2 - y0), s, font=f, fill=255)
        layer = layer.crop(layer.getbbox())
        th = round(height * k)
        tw = round(layer.width * th / layer.height)
        tw = min(tw, round(max_w * k))
        layer = layer.resize((tw, th), Image.LANCZOS)
        if flip:
            layer = layer.rotate(180)
        solid = Image.new("RGBA", layer.size, fill)
        self.img.paste(solid, (round(cx * k - tw / 2), round(top * k)), layer)

    def finish(self):
        """Returns (plain, hi) RGBA images."""
        hi = downsample(self.img, self.w * HI, self.h * HI)
        plain = downsample(hi, self.w, self.h)
        return plain, hi


def downsample(img, w, h):
    # Resample with premultiplied alpha so transparent pixels do not bleed
    # their (black) colour into soft edges.
    pm = img.convert("RGBa")
    if pm.width % w == 0 and pm.height % h == 0 and pm.width // w == pm.height // h:
        pm = pm.reduce(pm.width // w)
    else:
        pm = pm.resize((w, h), Image.LANCZOS)
    return pm.convert("RGBA")


def draw_pip(c, suit, cx, cy, h, flip=False, colour=None):
    colour = colour or SUITS[suit][1]
    sgn = -1 if flip else 1
    for poly in SHAPES[suit]:
        c.poly([(cx + sgn * x * h, cy + sgn * y * h) for x, y in poly], fill=colour)


# ---------------------------------------------------------------------------
# Card faces
# ---------------------------------------------------------------------------

CORNER_R = 4.0
INDEX_CX = 8.0       # centre of the corner index column
INDEX_TOP = 3.0
INDEX_H = 13.5       # height of the number in the corner
INDEX_MAXW = 13.6
INDEX_PIP_H = 7.5

# Pip positions for 2..10: (column, row) with columns -1/0/1 and rows 0..1 from top to bottom.
PIP_LAYOUT = {
    2: [(0, 0), (0, 1)],
    3: [(0, 0), (0, 0.5), (0, 1)],
    4: [(-1, 0), (1, 0), (-1, 1), (1, 1)],
    5: [(-1, 0), (1, 0), (0, 0.5), (-1, 1), (1, 1)],
    6: [(-1, 0), (1, 0), (-1, 0.5), (1, 0.5), (-1, 1), (1, 1)],
    7: [(-1, 0), (1, 0), (0, 0.25), (-1, 0.5), (1, 0.5), (-1, 1), (1, 1)],
    8: [(-1, 0), (1, 0), (0, 0.25), (-1, 0.5), (1, 0.5), (0, 0.75), (-1, 1), (1, 1)],
    9: [(-1, 0), (1, 0), (-1, 1 / 3), (1, 1 / 3), (0, 0.5),
        (-1, 2 / 3), (1, 2 / 3), (-1, 1), (1, 1)],
    10: [(-1, 0), (1, 0), (0, 1 / 6), (-1, 1 / 3), (1, 1 / 3),
         (-1, 2 / 3), (1, 2 / 3), (0, 5 / 6), (-1, 1), (1, 1)],
}
PIP_H = 12.5
PIP_COL_X = {-1: 24.0, 0: 35.5, 1: 47.0}
PIP_TOP, PIP_BOTTOM = 15.5, 80.5


def card_blank():
    c = Canvas(CARD_W, CARD_H)
    c.rrect(0, 0, CARD_W, CARD_H, CORNER_R, fill=BORDER + (255,))
    c.rrect(0.9, 0.9, CARD_W - 0.9, CARD_H - 0.9, CORNER_R - 0.9, fill=WHITE + (255,))
    return c


def draw_indices(c, suit, value):
    """Value and suit in the top-left corner, and the same turned round in the bottom-right."""
    colour = SUITS[suit][1] + (255,)
    label = str(value)
    for flip in (False, True):
        if not flip:
            c.text(label, INDEX_CX, INDEX_TOP, INDEX_H, INDEX_MAXW, colour, FONT_NARROW)
            draw_pip(c, suit, INDEX_CX, INDEX_TOP + INDEX_H + 2.0 + INDEX_PIP_H / 2, INDEX_PIP_H)
        else:
            cx = CARD_W - INDEX_CX
            top = CARD_H - INDEX_TOP - INDEX_H
            c.text(label, cx, top, INDEX_H, INDEX_MAXW, colour, FONT_NARROW, flip=True)
            draw_pip(c, suit, cx, top - 2.0 - INDEX_PIP_H / 2, INDEX_PIP_H, flip=True)


def draw_number_card(c, suit, value):
    if value == 1:
        draw_pip(c, suit, CARD_W / 2, CARD_H / 2, 36)
        return
    for col, row in PIP_LAYOUT[value]:
        x = PIP_COL_X[col]
        y = PIP_TOP + (PIP_BOTTOM - PIP_TOP) * row
        draw_pip(c, suit, x, y, PIP_H, flip=row > 0.5)


def _crown(c, cx, base_y, w, h, points, fill=GOLD, jewel=RED):
    """A crown with `points` spikes standing on a band at base_y."""
    band_h = h * 0.32
    pts = [(cx - w / 2, base_y)]
    n = points
    for i in range(n):
        x0 = cx - w / 2 + w * i / n
        x1 = cx - w / 2 + w * (i + 0.5) / n
        pts.append((x0, base_y - band_h))
        pts.append((x1, base_y - h))
    pts.append((cx + w / 2, base_y - band_h))
    pts.append((cx + w / 2, base_y))
    c.poly(pts, fill=fill + (255,), outline=OUTLINE + (255,), width=0.45)
    for i in range(n):
        x1 = cx - w / 2 + w * (i + 0.5) / n
        c.ellipse(x1, base_y - h, h * 0.11, h * 0.11, fill=fill + (255,),
                  outline=OUTLINE + (255,), width=0.3)
    c.ellipse(cx, base_y - band_h / 2, band_h * 0.32, band_h * 0.32, fill=jewel + (255,))


def draw_court_card(c, suit, value):
    """A friendly standing figure: 11 a boy with a feathered cap, 12 a queen
    with long hair and a small crown, 13 a king with a beard and a big crown."""
    col = SUITS[suit][1]
    red_suit = col == RED
    robe = col
    robe_light = (236, 84, 96) if red_suit else (72, 84, 120)
    trim = GOLD
    ol = OUTLINE + (255,)
    cx = CARD_W / 2

    # frame with a soft tint so the figure stands out from the white card
    fx0, fy0, fx1, fy1 = 16.5, 7.5, CARD_W - 16.5, CARD_H - 7.5
    tint = (255, 238, 238) if red_suit else (232, 238, 250)
    c.rrect(fx0, fy0, fx1, fy1, 2.5, fill=tint + (255,), outline=col + (255,), width=0.8)

    head_cy, head_r = 32.5, 7.0
    body_top = head_cy + head_r - 0.5

    # hair behind the head (queen: long hair down to the shoulders)
    if value == 12:
        hair = (226, 150, 40)
        c.poly([(cx - 9.5, head_cy - 3), (cx + 9.5, head_cy - 3),
                (cx + 11, head_cy + 12), (cx - 11, head_cy + 12)],
               fill=hair + (255,), outline=ol, width=0.45)
        c.ellipse(cx, head_cy - 1, 9.2, 8.6, fill=hair + (255,), outline=ol, width=0.45)

    # robe: a wide trapezoid with a gold hem and a centre band
    c.poly([(cx - 7, body_top), (cx + 7, body_top), (cx + 17, fy1 - 1.2), (cx - 17, fy1 - 1.2)],
           fill=robe + (255,), outline=ol, width=0.5)
    c.poly([(cx - 3, body_top), (cx + 3, body_top), (cx + 5, fy1 - 1.2), (cx - 5, fy1 - 1.2)],
           fill=robe_light + (255,))
    c.poly([(cx - 17, fy1 - 1.2), (cx + 17, fy1 - 1.2), (cx + 16.2, fy1 - 4), (cx - 16.2, fy1 - 4)],
           fill=trim + (255,))

    # arms bent to hold the suit badge in front of the chest
    for s in (-1, 1):
        c.line([(cx + s * 8.5, body_top + 3), (cx + s * 12.5, body_top + 13),
                (cx + s * 7.5, body_top + 17)], ol, 4.2)
        c.line([(cx + s * 8.5, body_top + 3), (cx + s * 12.5, body_top + 13),
                (cx + s * 7.5, body_top + 17)], robe + (255,), 3.0)
        c.ellipse(cx + s * 7.0, body_top + 17.3, 2.0, 2.0, fill=SKIN + (255,), outline=ol, width=0.4)

    # white collar
    if value == 13:
        c.ellipse(cx, body_top + 1.3, 9.5, 3.2, fill=WHITE + (255,), outline=ol, width=0.45)
        for i in range(-4, 5):
            c.ellipse(cx + i * 2.0, body_top + 1.5 - (1 - abs(i) / 5) * 1.0, 0.55, 0.55,
                      fill=(40, 40, 40, 255))
    else:
        c.poly([(cx - 7.5, body_top - 0.5), (cx + 7.5, body_top - 0.5), (cx, body_top + 6)],
               fill=WHITE + (255,), outline=ol, width=0.45)

    # the suit badge held in front of the chest
    badge_y = body_top + 18.5
    c.ellipse(cx, badge_y, 6.3, 6.3, fill=WHITE + (255,), outline=trim + (255,), width=1.1)
    draw_pip(c, suit, cx, badge_y, 8.0)

    # head
    c.ellipse(cx, head_cy, head_r, head_r, fill=SKIN + (255,), outline=ol, width=0.5)
    eye_y = head_cy - 0.8
    for s in (-1, 1):
        c.ellipse(cx + s * 2.6, eye_y, 0.95, 1.15, fill=(30, 30, 40, 255))
        c.ellipse(cx + s * 4.2, head_cy + 2.3, 1.3, 0.9, fill=(250, 160, 160, 255))
    # smile
    smile = [(cx - 2.6 + 5.2 * i / 12, head_cy + 2.6 + 1.4 * math.sin(math.pi * i / 12))
             for i in range(13)]
    c.line(smile, (150, 40, 40, 255), 0.7)

    if value == 13:
        # beard and moustache
        beard = (150, 96, 52)
        c.poly([(cx - 6.6, head_cy + 2.2), (cx - 4.5, head_cy + 3.6), (cx + 4.5, head_cy + 3.6),
                (cx + 6.6, head_cy + 2.2), (cx + 4.5, head_cy + 9.5), (cx, head_cy + 11.5),
                (cx - 4.5, head_cy + 9.5)], fill=beard + (255,), outline=ol, width=0.45)
        c.ellipse(cx, head_cy + 4.4, 1.6, 0.7, fill=(170, 60, 60, 255))
        _crown(c, cx, head_cy - head_r + 2.2, 15.5, 9.5, 3)
    elif value == 12:
        # fringe and a small crown
        c.poly([(cx - 6.8, head_cy - 2.5), (cx - 5, head_cy - 6.5), (cx, head_cy - 7.4),
                (cx + 5, head_cy - 6.5), (cx + 6.8, head_cy - 2.5), (cx + 2, head_cy - 4.6),
                (cx - 2, head_cy - 4.6)], fill=(226, 150, 40, 255))
        _crown(c, cx, head_cy - head_r + 1.6, 11.5, 6.5, 3, jewel=(40, 120, 220))
    else:
        # short hair and a cap with a feather
        c.poly([(cx - 6.8, head_cy - 1.5), (cx - 5.5, head_cy - 6), (cx + 5.5, head_cy - 6),
                (cx + 6.8, head_cy - 1.5), (cx + 3, head_cy - 3.6), (cx - 3, head_cy - 3.6)],
               fill=(120, 70, 30, 255))
        cap = robe
        c.ellipse(cx, head_cy - 6.0, 8.6, 3.2, fill=cap + (255,), outline=ol, width=0.45)
        c.ellipse(cx - 0.5, head_cy - 8.0, 6.0, 3.6, fill=cap + (255,), outline=ol, width=0.45)
        c.rrect(cx - 8.2, head_cy - 6.8, cx + 8.2, head_cy - 5.0, 0.8, fill=trim + (255,))
        feather = [(cx + 3, head_cy - 9)]
        feather += [(cx + 3 + 8 * t, head_cy - 9 - 8 * math.sin(t * 1.5)) for t in
                    (0.2, 0.4, 0.6, 0.8, 1.0)]
        c.line(feather, (40, 150, 60, 255), 1.8)


def make_face(suit, value):
    c = card_blank()
    if value <= 10:
        draw_number_card(c, suit, value)
    else:
        draw_court_card(c, suit, value)
    draw_indices(c, suit, value)
    return c.finish()


# ---------------------------------------------------------------------------
# Card back
# ---------------------------------------------------------------------------

def make_back():
    c = card_blank()
    blue = (30, 78, 168)
    light = (96, 148, 226)
    x0, y0, x1, y1 = 4.0, 4.0, CARD_W - 4.0, CARD_H - 4.0
    c.rrect(x0, y0, x1, y1, 2.5, fill=blue + (255,))

    # diagonal lattice, clipped to the blue field by drawing it in a separate layer
    lat = Canvas(CARD_W, CARD_H)
    step = 7.0
    n = int((CARD_W + CARD_H) / step) + 2
    for i in range(-n, n):
        off = i * step
        lat.line([(off, 0), (off + CARD_H, CARD_H)], light + (255,), 0.7)
        lat.line([(off + CARD_H, 0), (off, CARD_H)], light + (255,), 0.7)
    # small dots in the lattice cells
    for iy in range(-1, int(CARD_H / step) + 2):
        for ix in range(-1, int(CARD_W / step) + 2):
            lat.ellipse(ix * step + step / 2 + (CARD_W / 2 % step), iy * step + CARD_H / 2 % step,
                        0.8, 0.8, fill=(200, 220, 250, 255))
    mask = Canvas(CARD_W, CARD_H)
    mask.rrect(x0 + 1.2, y0 + 1.2, x1 - 1.2, y1 - 1.2, 1.8, fill=(255, 255, 255, 255))
    c.img.paste(lat.img, (0, 0), Image.composite(lat.img, Image.new("RGBA", lat.img.size),
                                                 mask.img.split()[3]).split()[3])
    c.rrect(x0 + 1.2, y0 + 1.2, x1 - 1.2, y1 - 1.2, 1.8, outline=(220, 232, 255, 255), width=0.6)

    # emblem: a white medallion with an up arrow and a down arrow, the game's question
    cx, cy = CARD_W / 2, CARD_H / 2
    c.ellipse(cx, cy, 15.5, 15.5, fill=blue + (255,))
    c.ellipse(cx, cy, 13.5, 13.5, fill=WHITE + (255,), outline=GOLD + (255,), width=1.3)
    up = [(cx - 7.5, cy - 1.5), (cx - 2.5, cy - 9.5), (cx + 2.5, cy - 1.5),
          (cx - 0.9, cy - 1.5), (cx - 0.9, cy + 4), (cx - 4.1, cy + 4), (cx - 4.1, cy - 1.5)]
    c.poly([(x - 0.5, y) for x, y in up], fill=(36, 150, 60, 255))
    down = [(cx + 7.5, cy + 1.5), (cx + 2.5, cy + 9.5), (cx - 2.5, cy + 1.5),
            (cx + 0.9, cy + 1.5), (cx + 0.9, cy - 4), (cx + 4.1, cy - 4), (cx + 4.1, cy + 1.5)]
    c.poly([(x + 0.5, y) for x, y in down], fill=RED + (255,))
    return c.finish()


# ---------------------------------------------------------------------------
# Joker
# ---------------------------------------------------------------------------

JOKER_W, JOKER_H = 217, 239


def _bezier(p0, p1, p2, n=24):
    return [((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t ** 2 * p2[0],
             (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t ** 2 * p2[1])
            for t in (i / n for i in range(n + 1))]


def make_joker():
    c = Canvas(JOKER_W, JOKER_H, scale=HI * 2)
    W, H = JOKER_W, JOKER_H
    ol = (40, 24, 60, 255)

    # harlequin background in soft bright tints
    tints = [(255, 236, 150), (190, 232, 255), (255, 205, 225), (200, 245, 200)]
    dw, dh = 31.0, 34.0
    for j in range(-1, int(H / dh * 2) + 3):
        for i in range(-1, int(W / dw) + 2):
            x = i * dw + (dw / 2 if j % 2 else 0)
            y = j * dh / 2
            col = tints[(i + j * 3) % 4 if j % 2 else (i * 2 + j) % 4]
            c.poly([(x, y - dh / 2), (x + dw / 2, y), (x, y + dh / 2), (x - dw / 2, y)],
                   fill=col + (255,))

    # sparkle stars scattered on the background, at fixed places
    def star(x, y, r, col):
        pts = []
        for k in range(10):
            a = -math.pi / 2 + k * math.pi / 5
            rr = r if k % 2 == 0 else r * 0.45
            pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
        c.poly(pts, fill=col + (255,), outline=(255, 255, 255, 255), width=0.8)
    for x, y, r, col in [(20, 24, 9, (255, 170, 0)), (196, 30, 8, (240, 60, 140)),
                         (16, 150, 7, (60, 150, 255)), (202, 140, 8, (255, 170, 0)),
                         (24, 214, 8, (240, 60, 140)), (194, 218, 9, (60, 170, 90))]:
        star(x, y, r, col)

    cx = W / 2
    face_cy, face_r = 100.0, 30.0
    red, yellow, blue, green, purple = ((232, 40, 56), (255, 200, 20), (40, 110, 230),
                                        (40, 170, 80), (150, 60, 200))

    # body: a diamond-patterned tunic reaching the bottom edge
    body = [(cx - 30, 128), (cx + 30, 128), (cx + 78, H + 2), (cx - 78, H + 2)]
    c.poly(body, fill=red + (255,), outline=ol, width=1.4)
    # tunic pattern: halves in two colours with big diamonds
    c.poly([(cx, 128), (cx + 30, 128), (cx + 78, H + 2), (cx, H + 2)], fill=blue + (255,))
    for i, y in enumerate((160, 196, 232)):
        col = yellow if i % 2 == 0 else green
        c.poly([(cx, y - 16), (cx + 10, y), (cx, y + 16), (cx - 10, y)], fill=col + (255,),
               outline=ol, width=1.0)
    c.poly(body, outline=ol, width=1.4)
    # ruffled collar
    collar = []
    n = 14
    for k in range(n + 1):
        a = math.pi * k / n
        r = 44 if k % 2 == 0 else 30
        collar.append((cx - r * math.cos(a), 128 + r * 0.42 * math.sin(a) - 2))
    c.poly([(cx - 44, 126)] + collar + [(cx + 44, 126)], fill=(255, 255, 255, 255),
           outline=ol, width=1.2)

    # arms: thick sleeves from the shoulders down to the hands, with white cuffs
    for s, col in ((-1, yellow), (1, purple)):
        arm = [(cx + s * 32, 140), (cx + s * 50, 160), (cx + s * 57, 178)]
        c.line(arm, ol, 21)
        c.line(arm, col + (255,), 18.4)
        c.ellipse(cx + s * 57, 178, 9.5, 6.5, fill=(255, 255, 255, 255), outline=ol, width=1.0)
    # the cards fan out above the left hand
    hx, hy = cx - 62, 188
    for k, (lab, col) in enumerate([("5", RED), ("9", BLACK), ("1", RED)]):
        ang = math.radians(-38 + k * 22)
        cw, ch = 25, 34
        # card rectangle rotated around the hand
        def rot(px, py):
            return (hx + px * math.cos(ang) - py * math.sin(ang),
                    hy + px * math.sin(ang) + py * math.cos(ang))
        corners = [rot(-cw / 2, -ch - 4), rot(cw / 2, -ch - 4), rot(cw / 2, -4), rot(-cw / 2, -4)]
        c.poly(corners, fill=(255, 255, 255, 255), outline=ol, width=1.0)
        px, py = rot(0, -ch / 2 - 4)
        suit = "H" if col == RED else "S"
        draw_pip(c, suit if k != 2 else "R", px, py, 14, colour=col + (255,))
    # hands
    for s, (x, y) in ((-1, (cx - 60, 186)), (1, (cx + 58, 186))):
        c.ellipse(x, y, 8, 8, fill=SKIN + (255,), outline=ol, width=1.1)
    # a card held up in the right hand: a bright ace of hearts
    rx, ry = cx + 60, 184
    c.rrect(rx - 13, ry - 40, rx + 13, ry - 6, 2.5, fill=(255, 255, 255, 255), outline=ol, width=1.0)
    draw_pip(c, "H", rx, ry - 23, 17, colour=RED + (255,))
    c.ellipse(rx - 1, ry - 4, 7.5, 7.5, fill=SKIN + (255,), outline=ol, width=1.1)

    # jester hat: three floppy points with bells
    hat_base = face_cy - face_r * 0.55
    points = [((cx - 95, 44), red), ((cx, 16), yellow), ((cx + 95, 44), blue)]
    for (tx, ty), col in points:
        if tx < cx:
            shape = (_bezier((cx - 30, hat_base), (cx - 60, 30), (tx, ty)) +
                     _bezier((tx, ty), (cx - 40, 60), (cx - 6, hat_base - 14)))
        elif tx > cx:
            shape = (_bezier((cx + 6, hat_base - 14), (cx + 40, 60), (tx, ty)) +
                     _bezier((tx, ty), (cx + 60, 30), (cx + 30, hat_base)))
        else:
            shape = (_bezier((cx - 22, hat_base - 6), (cx - 22, 40), (tx, ty)) +
                     _bezier((tx, ty), (cx + 22, 40), (cx + 22, hat_base - 6)))
        c.poly(shape, fill=col + (255,), outline=ol, width=1.3)
    # hat band
    c.poly(_bezier((cx - 38, hat_base + 4), (cx, hat_base - 16), (cx + 38, hat_base + 4)) +
           _bezier((cx + 36, hat_base + 14), (cx, hat_base - 4), (cx - 36, hat_base + 14)),
           fill=green + (255,), outline=ol, width=1.2)
    for (tx, ty), _ in points:
        c.ellipse(tx, ty, 8.5, 8.5, fill=(255, 214, 40, 255), outline=ol, width=1.2)
        c.ellipse(tx - 2.5, ty - 2.5, 2.4, 2.4, fill=(255, 250, 210, 255))
        c.line([(tx - 4, ty + 3.5), (tx + 4, ty + 3.5)], ol, 1.2)

    # face
    c.ellipse(cx, face_cy, face_r, face_r * 1.02, fill=SKIN + (255,), outline=ol, width=1.4)
    for s in (-1, 1):
        ex, ey = cx + s * 11, face_cy - 6
        c.ellipse(ex, ey, 5.0, 6.2, fill=(255, 255, 255, 255), outline=ol, width=0.9)
        c.ellipse(ex + 0.8, ey + 1.0, 2.8, 3.4, fill=(40, 30, 60, 255))
        c.ellipse(ex + 1.8, ey - 0.5, 1.0, 1.0, fill=(255, 255, 255, 255))
        # eyebrows
        c.line(_bezier((ex - 5, ey - 10), (ex, ey - 13), (ex + 5, ey - 10), 8), ol, 1.3)
        # rosy cheeks
        c.ellipse(cx + s * 18, face_cy + 8, 5.5, 3.8, fill=(255, 150, 160, 255))
    # nose
    c.ellipse(cx, face_cy + 4, 4.6, 4.2, fill=(240, 80, 80, 255), outline=ol, width=0.9)
    c.ellipse(cx - 1.5, face_cy + 2.5, 1.3, 1.2, fill=(255, 200, 200, 255))
    # big open smile
    mouth = (_bezier((cx - 15, face_cy + 11), (cx, face_cy + 16), (cx + 15, face_cy + 11)) +
             _bezier((cx + 15, face_cy + 11), (cx, face_cy + 34), (cx - 15, face_cy + 11)))
    c.poly(mouth, fill=(150, 30, 50, 255), outline=ol, width=1.1)
    c.poly(_bezier((cx - 8, face_cy + 21.5), (cx, face_cy + 30), (cx + 8, face_cy + 21.5)),
           fill=(255, 120, 130, 255))
    c.poly(_bezier((cx - 12, face_cy + 12.5), (cx, face_cy + 16.5), (cx + 12, face_cy + 12.5)) +
           _bezier((cx + 11, face_cy + 14.5), (cx, face_cy + 19), (cx - 11, face_cy + 14.5)),
           fill=(255, 255, 255, 255))

    # frame around the picture
    c.rrect(0, 0, W, H, 0, outline=purple + (255,), width=3.0)
    c.rrect(3.0, 3.0, W - 3.0, H - 3.0, 0, outline=(255, 255, 255, 255), width=1.2)

    hi = downsample(c.img, W * HI, H * HI)
    plain = downsample(hi, W, H)
    return plain, hi


# ---------------------------------------------------------------------------
# GIF output
# ---------------------------------------------------------------------------

def save_gif(img, path):
    """Saves an RGBA picture as a GIF89a with an adaptive palette.

    Pixels that are mostly transparent become the GIF's transparent colour;
    the rest are blended over the window grey, so the anti-aliased rounded
    corners stay smooth against the screens the cards are shown on."""
    alpha = img.getchannel("A")
    has_clear = alpha.getextrema()[0] < 255
    base = Image.new("RGBA", img.size, MATTE + (255,))
    rgb = Image.alpha_composite(base, img).convert("RGB")
    ncol = 255 if has_clear else 256
    q = rgb.quantize(colors=ncol, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    pal = q.getpalette()[:ncol * 3]
    pal += [0] * (ncol * 3 - len(pal))
    if has_clear:
        pal += list(MATTE)
        clear = alpha.point(lambda a: 255 if a < 96 else 0)
        q.paste(255, (0, 0), clear)
    q.putpalette(pal)
    q.info["version"] = b"89a"
    kwargs = {"optimize": False}
    if has_clear:
        kwargs["transparency"] = 255
    q.save(path, format="GIF", **kwargs)


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    jobs = []
    for suit in "SHKR":
        for value in range(1, 14):
            jobs.append((f"{suit}{value}", lambda s=suit, v=value: make_face(s, v)))
    jobs.append(("speelkaartA", make_back))
    jobs.append(("joker", make_joker))
    for name, make in jobs:
        plain, hi = make()
        save_gif(plain, os.path.join(OUT_DIR, name + ".gif"))
        save_gif(hi, os.path.join(OUT_DIR, name + "@4x.gif"))
    print(f"wrote {2 * len(jobs)} pictures to {os.path.relpath(OUT_DIR, ROOT)}/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
