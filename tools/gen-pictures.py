#!/usr/bin/python3
"""Draws the pictures that are built into the program as Qt resources.

  res/pictures/background.png          850 x 580 screen background, plus @2x, @3x and @4x
  res/pictures/logo.png, @2x, @4x      TAVIRO maker's logo, 434 x 290, 868 x 580, 1736 x 1160, on the
                                       window grey (opaque, quick to decode: it is on the splash)
  res/pictures/icon32.png, icon64.png  window icon
  res/pictures/<button>.png            button bar icons, 42 x 42, plus @2x, @3x and @4x
  res/pictures/goed.png, fout.png      right / wrong marks, 32 x 32, plus @4x
  res/pictures/hand.png, @2x, @4x      pointing hand cursor; hot spot in hand.hotspot
  res/icons/kaartenklim-<n>.png        desktop icon at 48, 64, 128 and 256 pixels

Everything is drawn with supersampling and downsampled, without randomness,
so every run writes the same bytes.

Run from the repository root:  /usr/bin/python3 tools/gen-pictures.py
"""

import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

from cardshapes import SHAPES

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PICS = os.path.join(ROOT, "res", "pictures")
ICONS = os.path.join(ROOT, "res", "icons")

FONT_BOLD = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"
FONT_DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

WINDOW_GREY = (0xE0, 0xE0, 0xE0)
RED = (206, 17, 38)
NAVY = (26, 36, 64)


class Canvas:
    """RGBA drawing in design units; `k` pixels per unit."""

    def __init__(self, w, h, k, bg=(0, 0, 0, 0)):
        self.k = k
        self.img = Image.new("RGBA", (round(w * k), round(h * k)), bg)
        self.d = ImageDraw.Draw(self.img)

    def p(self, pts):
        return [(x * self.k, y * self.k) for x, y in pts]

    def poly(self, pts, fill=None):
        self.d.polygon(self.p(pts), fill=fill)

    def stroke(self, pts, fill, width, closed=False):
        pts = self.p(pts)
        if closed:
            pts = pts + [pts[0]]
        w = max(1, round(width * self.k))
        self.d.line(pts, fill=fill, width=w, joint="curve")
        r = w / 2
        for x, y in (pts if closed else (pts[0], pts[-1])):
            self.d.ellipse((x - r, y - r, x + r, y + r), fill=fill)

    def outlined(self, pts, fill, line, width):
        """Polygon with an outline centred on its edge, like SVG's stroke."""
        self.poly(pts, fill)
        self.stroke(pts, line, width, closed=True)

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=0):
        k = self.k
        self.d.ellipse(((cx - rx) * k, (cy - ry) * k, (cx + rx) * k, (cy + ry) * k), fill=fill,
                       outline=outline, width=round(width * k) if outline else 0)

    def rrect(self, x0, y0, x1, y1, r, fill=None, outline=None, width=0):
        k = self.k
        self.d.rounded_rectangle((x0 * k, y0 * k, x1 * k, y1 * k), radius=r * k, fill=fill,
                                 outline=outline, width=round(width * k) if outline else 0)

    def pip(self, suit, cx, cy, h, fill):
        for poly in SHAPES[suit]:
            self.poly([(cx + x * h, cy + y * h) for x, y in poly], fill)

    def text(self, s, cx, cy, height, fill, font=FONT_BOLD):
        """Text whose ink is `height` units tall, centred on (cx, cy)."""
        k = self.k
        f = ImageFont.truetype(font, max(8, int(height * k * 1.45)))
        x0, y0, x1, y1 = f.getbbox(s)
        scale = height * k / (y1 - y0)
        f = ImageFont.truetype(font, max(8, int(height * k * 1.45 * scale)))
        x0, y0, x1, y1 = f.getbbox(s)
        self.d.text((cx * k - (x0 + x1) / 2, cy * k - (y0 + y1) / 2), s, font=f, fill=fill)


def downsample(img, w, h):
    """Area-averaging downsample with premultiplied alpha."""
    pm = img.convert("RGBa")
    if pm.width % w == 0 and pm.height % h == 0 and pm.width // w == pm.height // h:
        pm = pm.reduce(pm.width // w)
    else:
        pm = pm.resize((w, h), Image.LANCZOS)
    return pm.convert("RGBA")


def save_png(img, name, folder=PICS):
    path = os.path.join(folder, name)
    img.save(path, format="PNG", optimize=True)
    return path


def save_quick_png(img, name):
    """An opaque picture the program decodes while it starts: RGB, light compression. It decodes
    about three times as fast as the same picture with its alpha channel at the best compression,
    and the program needs no pass to premultiply it."""
    path = os.path.join(PICS, name)
    img.save(path, format="PNG", compress_level=1)
    return path


def on_window_grey(img):
    """The picture laid on the window grey it is always shown on."""
    flat = Image.new("RGBA", img.size, WINDOW_GREY + (255,))
    flat.alpha_composite(img)
    return flat.convert("RGB")


def rotate_pts(pts, angle_deg, cx, cy):
    a = math.radians(angle_deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca)
            for x, y in pts]


def rounded_rect_pts(x, y, w, h, r, n=10):
    pts = []
    for (ccx, ccy, a0) in ((x + w - r, y + r, -90), (x + w - r, y + h - r, 0),
                           (x + r, y + h - r, 90), (x + r, y + r, 180)):
        for i in range(n + 1):
            a = math.radians(a0 + 90 * i / n)
            pts.append((ccx + r * math.cos(a), ccy + r * math.sin(a)))
    return pts


def cubic(p0, p1, p2, p3, n=20):
    return [tuple((1 - t) ** 3 * a + 3 * (1 - t) ** 2 * t * b + 3 * (1 - t) * t ** 2 * c + t ** 3 * d
                  for a, b, c, d in zip(p0, p1, p2, p3))
            for t in (i / n for i in range(1, n + 1))]


def hex_rgb(s):
    return tuple(int(s[i:i + 2], 16) for i in (1, 3, 5))


# ---------------------------------------------------------------------------
# Program icon (same geometry as res/icons/kaartenklim.svg, 64 x 64 units)
# ---------------------------------------------------------------------------

def draw_program_icon(size):
    ss = 8 if size <= 64 else 4
    c = Canvas(64, 64, size * ss / 64)
    navy = hex_rgb("#1a2440") + (255,)
    back = rounded_rect_pts(5, 12, 28, 40, 4)
    c.outlined(rotate_pts(back, -14, 19, 32), hex_rgb("#1e4ea8") + (255,), navy, 2)
    inner = rounded_rect_pts(9, 16, 20, 32, 2)
    c.stroke(rotate_pts(inner, -14, 19, 32), hex_rgb("#7fa8e8") + (255,), 1.5, closed=True)
    c.outlined(rounded_rect_pts(15, 9, 28, 44, 4), (255, 255, 255, 255), navy, 2)
    heart = [(29, 42)]
    heart += cubic((29, 42), (21, 36), (18, 32), (18, 28))
    heart += cubic((18, 28), (18, 24.5), (21, 22.5), (23.8, 22.5))
    heart += cubic((23.8, 22.5), (26, 22.5), (28, 24), (29, 26))
    heart += cubic((29, 26), (30, 24), (32, 22.5), (34.2, 22.5))
    heart += cubic((34.2, 22.5), (37, 22.5), (40, 24.5), (40, 28))
    heart += cubic((40, 28), (40, 32), (37, 36), (29, 42))
    c.poly(heart, hex_rgb("#ce1126") + (255,))
    up = [(53, 3), (62, 14), (56.5, 14), (56.5, 28), (49.5, 28), (49.5, 14), (44, 14)]
    down = [(53, 61), (62, 50), (56.5, 50), (56.5, 36), (49.5, 36), (49.5, 50), (44, 50)]
    c.outlined(up, hex_rgb("#24963c") + (255,), hex_rgb("#10401c") + (255,), 1.5)
    c.outlined(down, hex_rgb("#ce1126") + (255,), hex_rgb("#5a0810") + (255,), 1.5)
    return downsample(c.img, size, size)


# ---------------------------------------------------------------------------
# Background
# ---------------------------------------------------------------------------

def make_background(scale=1):
    """The background at `scale` times its size; the same drawing, only with more pixels."""
    W, H = 850, 580
    # Supersampled twice up to @2x; at @3x and @4x the pixels are fine enough as they are.
    k = 2 * scale if scale <= 2 else scale
    c = Canvas(W, H, k, bg=WINDOW_GREY + (255,))
    # a slightly lighter sky towards the top-left, where the titles sit
    yy, xx = np.mgrid[0:H * k, 0:W * k].astype(np.float32) / k
    glow = np.clip(1.0 - np.hypot(xx / 700.0, yy / 480.0), 0, 1) ** 1.5
    base = np.array(WINDOW_GREY, np.float32)
    light = np.array((238, 240, 246), np.float32)
    arr = base + (light - base) * glow[..., None]
    c.img = Image.fromarray(arr.round().astype(np.uint8), "RGB").convert("RGBA")
    c.d = ImageDraw.Draw(c.img)

    # gentle waves along the bottom in pale blue and green tints
    for i, (col, amp, y0, ph) in enumerate([((214, 224, 236), 14, 470, 0.0),
                                             ((216, 230, 218), 11, 510, 1.7),
                                             ((222, 226, 236), 9, 545, 3.1)]):
        pts = [(0, H + 10)]
        for x in range(0, W + 11, 10):
            pts.append((x, y0 + amp * math.sin(x / 95.0 + ph) + 6 * math.sin(x / 41.0 + ph * 2)))
        pts.append((W + 10, H + 10))
        c.poly(pts, col + (255,))

    # big soft suit silhouettes, each only a few shades away from the grey
    pips = [("H", 95, 330, 120, (234, 222, 224), -12), ("S", 330, 120, 90, (226, 228, 236), 10),
            ("R", 560, 300, 110, (234, 224, 222), 8), ("K", 770, 110, 95, (222, 230, 224), -8),
            ("S", 720, 420, 70, (226, 228, 236), 14), ("H", 430, 430, 60, (234, 222, 224), 6),
            ("K", 180, 80, 55, (222, 230, 224), -6), ("R", 40, 520, 50, (234, 224, 222), 0)]
    for suit, x, y, h, col, ang in pips:
        layer = Canvas(W, H, k)
        layer.pip(suit, x, y, h, col + (255,))
        if ang:
            layer.img = layer.img.rotate(-ang, resample=Image.BICUBIC, center=(x * k, y * k))
        # soften the edge so the shapes look like watermarks rather than cut-outs;
        # only the coverage is blurred, so no dark fringe creeps in
        alpha = layer.img.getchannel("A").filter(ImageFilter.GaussianBlur(1.5 * k))
        soft = Image.new("RGBA", layer.img.size, col + (255,))
        soft.putalpha(alpha)
        c.img.alpha_composite(soft)

    img = downsample(c.img, W * scale, H * scale)

    # fade to exactly the window grey at the right and bottom edges (distances in design pixels)
    a = np.asarray(img.convert("RGB"), np.float32)
    fx = np.clip((W - 1 - (np.arange(W * scale, dtype=np.float32) + 0.5) / scale + 0.5 - 6) / 130.0, 0, 1)
    fy = np.clip((H - 1 - (np.arange(H * scale, dtype=np.float32) + 0.5) / scale + 0.5 - 6) / 90.0, 0, 1)
    sm = lambda t: t * t * (3 - 2 * t)
    wgt = (sm(fy)[:, None] * sm(fx)[None, :])[..., None]
    out = np.array(WINDOW_GREY, np.float32) + (a - np.array(WINDOW_GREY, np.float32)) * wgt
    return Image.fromarray(out.round().astype(np.uint8), "RGB").convert("RGBA")


# ---------------------------------------------------------------------------
# Logo
# ---------------------------------------------------------------------------

def make_logo():
    """The TAVIRO wordmark under an emblem of an open book with a rising star."""
    W, H = 434, 290
    c = Canvas(W, H, 4 * 2)        # drawn at 2x the @2x size
    letters = "TAVIRO"
    colours = [(230, 60, 60), (245, 150, 20), (236, 196, 0), (50, 170, 80), (40, 120, 220),
               (140, 70, 200)]

    # emblem: an open book, pages fanning up, with a star and an arc above it
    cx, by = W / 2, 150
    navy = NAVY + (255,)
    for s, col in ((-1, (40, 120, 220)), (1, (230, 60, 60))):
        cover = [(cx, by + 6), (cx + s * 70, by - 4), (cx + s * 70, by - 72), (cx, by - 62)]
        page = [(cx, by - 2), (cx + s * 62, by - 12), (cx + s * 62, by - 80)]
        page += [(cx + s * (62 - 62 * t), by - 80 + 6 * math.sin(math.pi * t) + 10 * t)
                 for t in (i / 16 for i in range(1, 17))]
        c.outlined(cover, col + (255,), navy, 2.4)
        c.outlined(page, (255, 255, 255, 255), navy, 2.0)
        for i in range(4):
            y = by - 66 + i * 13
            c.stroke([(cx + s * 12, y + 2), (cx + s * 50, y - 4)], (170, 180, 200, 255), 2.2)
    # rising star
    sx, sy, r = cx, 42, 28
    star = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.46
        star.append((sx + rr * math.cos(a), sy + rr * math.sin(a)))
    c.outlined(star, (255, 200, 30, 255), (190, 110, 0, 255), 2.4)
    # short rays around the star
    for i, col in enumerate([(230, 60, 60), (50, 170, 80), (40, 120, 220), (140, 70, 200)]):
        a = math.radians((-160, -125, -55, -20)[i])
        c.stroke([(sx + 38 * math.cos(a), sy + 38 * math.sin(a)),
                  (sx + 52 * math.cos(a), sy + 52 * math.sin(a))], col + (255,), 5)

    # wordmark: one colour per letter, with a dark outline for contrast
    f = ImageFont.truetype(FONT_BOLD, int(84 * c.k))
    widths = [f.getlength(ch) for ch in letters]
    spacing = 4 * c.k
    total = sum(widths) + spacing * (len(letters) - 1)
    x = W / 2 * c.k - total / 2
    ybase = 238 * c.k
    for ch, w, col in zip(letters, widths, colours):
        x0, y0, x1, y1 = f.getbbox(ch, anchor="ls")
        c.d.text((x, ybase), ch, font=f, fill=col + (255,), anchor="ls",
                 stroke_width=round(2.5 * c.k), stroke_fill=navy)
        x += w + spacing
    # tagline
    c.text("leren met plezier", W / 2, 270, 15, NAVY + (255,))
    return downsample(c.img, W * 2, H * 2), downsample(c.img, W, H), downsample(c.img, W * 4, H * 4)


# ---------------------------------------------------------------------------
# Button bar icons (42 x 42 units)
# ---------------------------------------------------------------------------

def tile(c, colour):
    """Rounded square tile with a darker rim and a soft highlight at the top."""
    dark = tuple(int(v * 0.62) for v in colour) + (255,)
    c.rrect(1, 1, 41, 41, 8, fill=dark)
    c.rrect(2.5, 2.5, 39.5, 39.5, 6.8, fill=colour + (255,))
    hl = Canvas(42, 42, c.k)
    hl.rrect(4.5, 4, 37.5, 20, 5.5, fill=(255, 255, 255, 70))
    c.img.alpha_composite(hl.img)


def note(c, x, y, h, fill, flag=True):
    """An eighth note whose head is centred at (x, y) and whose stem is h high."""
    c.poly(rotate_pts([(x + 4.3 * math.cos(a), y + 3.1 * math.sin(a))
                       for a in np.linspace(0, 2 * math.pi, 40)], -22, x, y), fill)
    c.rrect(x + 2.6, y - h, x + 4.6, y, 0.5, fill=fill)
    if flag:
        c.stroke([(x + 3.6, y - h + 1), (x + 8.5, y - h + 5.5), (x + 9, y - h + 10)], fill, 2.2)


def icon_info(c):
    tile(c, (40, 110, 215))
    w = (255, 255, 255, 255)
    c.ellipse(21, 21, 15, 15, outline=w, width=2.6)
    c.ellipse(21, 12.5, 2.9, 2.9, fill=w)
    c.rrect(18.6, 17.5, 23.4, 31, 1.4, fill=w)


def icon_help(c):
    tile(c, (240, 140, 20))
    c.text("?", 21, 21.5, 27, (255, 255, 255, 255), FONT_DEJAVU_BOLD)


def icon_muziek(c):
    """Music on/off: a speaker with sound waves and a note."""
    tile(c, (40, 160, 80))
    w = (255, 255, 255, 255)
    c.poly([(6, 18), (11, 18), (18, 11), (18, 31), (11, 24), (6, 24)], w)
    for r in (5.5, 10):
        arc = [(18 + r * math.cos(a), 21 + r * math.sin(a)) for a in np.linspace(-0.9, 0.9, 16)]
        c.stroke(arc, w, 2.2)
    note(c, 29.5, 30, 15, w)


def icon_muziek2(c):
    """Music choice: two beamed notes above a short list."""
    tile(c, (130, 70, 200))
    w = (255, 255, 255, 255)
    for x in (9, 22):
        c.poly(rotate_pts([(x + 3.8 * math.cos(a), 19 + 2.8 * math.sin(a))
                           for a in np.linspace(0, 2 * math.pi, 40)], -22, x, 19), w)
        c.rrect(x + 2.2, 7, x + 4.0, 19, 0.4, fill=w)
    c.poly([(11.2, 6), (26, 6), (26, 9.5), (11.2, 9.5)], w)
    for i in range(3):
        y = 26 + i * 5
        c.ellipse(9, y, 1.6, 1.6, fill=w)
        c.rrect(13, y - 1.1, 35 - i * 4, y + 1.1, 1.0, fill=w)
    # a small arrow pointing at the list: "choose"
    c.poly([(31, 12), (36, 16), (31, 20)], (255, 230, 120, 255))


def icon_instellen(c):
    """Settings: a gear."""
    tile(c, (90, 110, 140))
    w = (255, 255, 255, 255)
    pts = []
    teeth = 8
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4) - math.pi / 2
        r = 15 if (i % 4) in (1, 2) else 11.2
        pts.append((21 + r * math.cos(a), 21 + r * math.sin(a)))
    c.poly(pts, w)
    c.ellipse(21, 21, 5.2, 5.2, fill=(90, 110, 140, 255))


def icon_sluiten(c):
    """Close: a white cross on red."""
    tile(c, (215, 35, 45))
    w = (255, 255, 255, 255)
    c.stroke([(12, 12), (30, 30)], w, 5.2)
    c.stroke([(30, 12), (12, 30)], w, 5.2)


BUTTONS = {"info": icon_info, "muziek": icon_muziek, "muziek2": icon_muziek2,
           "help": icon_help, "instellen": icon_instellen, "sluiten": icon_sluiten}


# ---------------------------------------------------------------------------
# Right / wrong marks and the hand cursor (32 x 32 units)
# ---------------------------------------------------------------------------

def make_mark(good):
    c = Canvas(32, 32, 16)
    if good:
        pts = [(5, 17), (12.5, 25), (27, 7)]
        c.stroke(pts, (20, 90, 30, 255), 7.5)
        c.stroke(pts, (60, 180, 60, 255), 4.6)
    else:
        for pts in ([(7, 7), (25, 25)], [(25, 7), (7, 25)]):
            c.stroke(pts, (120, 10, 20, 255), 7.5)
        for pts in ([(7, 7), (25, 25)], [(25, 7), (7, 25)]):
            c.stroke(pts, (225, 40, 40, 255), 4.6)
    return downsample(c.img, 32, 32), downsample(c.img, 128, 128)


def hand_mask(k):
    """The hand's white area as a mask, k pixels per unit: index finger
    pointing up, three folded fingers, thumb to the left, palm below."""
    c = Canvas(32, 32, k)
    w = (255, 255, 255, 255)
    c.rrect(10, 1, 15, 18, 2.5, fill=w)                 # index finger
    for x0, top in ((15, 12), (19, 13), (23, 14.5)):     # folded fingers
        c.rrect(x0, top, x0 + 4, top + 8, 2, fill=w)
    c.rrect(9, 16, 27, 30, 4, fill=w)                    # palm
    c.poly(rotate_pts([(3, 17), (11, 17), (11, 21.5), (3, 21.5)], 35, 10, 21), w)  # thumb
    c.ellipse(4.6, 17.2, 2.3, 2.3, fill=w)
    return c.img.getchannel("A")


def make_hand():
    out = []
    for size in (32, 64, 128):
        k = size / 32 * 8
        inner = hand_mask(k)
        # black outline: the hand grown by one cursor pixel all round
        grow = int(round(k)) * 2 + 1
        outer = inner.filter(ImageFilter.MaxFilter(grow if grow % 2 else grow + 1))
        img = Image.new("RGBA", inner.size, (0, 0, 0, 0))
        img.paste((0, 0, 0, 255), (0, 0), outer)
        img.paste((255, 255, 255, 255), (0, 0), inner)
        c = Canvas(32, 32, k)
        c.img = img
        c.d = ImageDraw.Draw(img)
        # finger joints, one cursor pixel wide and on whole pixels so they stay crisp
        for x, y0 in ((15.5, 14), (19.5, 15), (23.5, 16)):
            c.d.rectangle((round((x - 0.5) * k), round(y0 * k), round((x + 0.5) * k) - 1,
                           round((y0 + 4) * k) - 1), fill=(0, 0, 0, 255))
        out.append(downsample(img, size, size))
    small = out[0]
    # hot spot: the middle of the top row of the fingertip
    a = np.asarray(small.getchannel("A"))
    rows = np.nonzero(a.max(axis=1) >= 128)[0]
    top = int(rows[0])
    cols = np.nonzero(a[top] >= 128)[0]
    hot = (int(round((cols[0] + cols[-1]) / 2)), top)
    return out[0], out[1:], hot


# ---------------------------------------------------------------------------

def main():
    os.makedirs(PICS, exist_ok=True)
    os.makedirs(ICONS, exist_ok=True)
    written = []

    written.append(save_png(make_background(), "background.png"))
    for scale in (2, 3, 4):
        written.append(save_png(make_background(scale), f"background@{scale}x.png"))

    # The splash and the info screen show the logo on the window grey.
    big, small, biggest = make_logo()
    written.append(save_quick_png(on_window_grey(small), "logo.png"))
    written.append(save_quick_png(on_window_grey(big), "logo@2x.png"))
    written.append(save_quick_png(on_window_grey(biggest), "logo@4x.png"))

    for size in (32, 64):
        written.append(save_png(draw_program_icon(size), f"icon{size}.png"))
    for size in (48, 64, 128, 256):
        written.append(save_png(draw_program_icon(size), f"kaartenklim-{size}.png", ICONS))

    for name, draw in BUTTONS.items():
        c = Canvas(42, 42, 12)
        draw(c)
        for suffix, size in (("", 42), ("@2x", 84), ("@3x", 126), ("@4x", 168)):
            written.append(save_png(downsample(c.img, size, size), f"{name}{suffix}.png"))

    for name, good in (("goed", True), ("fout", False)):
        small, big = make_mark(good)
        written.append(save_png(small, f"{name}.png"))
        written.append(save_png(big, f"{name}@4x.png"))

    small, big, hot = make_hand()
    written.append(save_png(small, "hand.png"))
    for scale, picture in zip((2, 4), big):
        written.append(save_png(picture, f"hand@{scale}x.png"))
    with open(os.path.join(PICS, "hand.hotspot"), "w") as f:
        f.write(f"{hot[0]} {hot[1]}\n")

    print(f"wrote {len(written)} pictures; hand hot spot {hot[0]} {hot[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
