"""Suit outlines (spade, heart, club, diamond) as polygons, shared by the
picture generators. Each shape is centred on (0, 0) and 1 unit tall; keys
are the suit letters used in the card file names (S, H, K, R)."""

import math


def _circle(cx, cy, r, n=72):
    return [(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n))
            for i in range(n)]


def _heart_outline(n=160):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        pts.append((x, y))
    return pts


def _normalise(polys, height=1.0):
    ys = [y for poly in polys for _, y in poly]
    xs = [x for poly in polys for x, _ in poly]
    s = height / (max(ys) - min(ys))
    cx, cy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
    return [[((x - cx) * s, (y - cy) * s) for x, y in poly] for poly in polys]


def _stem(top_y, bottom_y, half_w):
    # A stalk that flares out at the bottom with curved sides.
    pts = [(0, top_y)]
    n = 16
    for i in range(n + 1):
        t = i / n
        y = top_y + (bottom_y - top_y) * t
        x = 0.04 + (half_w - 0.04) * t ** 2.2
        pts.append((x, y))
    for i in range(n, -1, -1):
        t = i / n
        y = top_y + (bottom_y - top_y) * t
        x = 0.04 + (half_w - 0.04) * t ** 2.2
        pts.append((-x, y))
    return pts


def _make_shapes():
    heart = _normalise([_heart_outline()])

    # Spade: an upside-down heart, slightly narrower, on a flared stalk.
    body = [(x * 0.92, -y) for x, y in _heart_outline()]
    body = _normalise([body], 0.78)[0]
    body = [(x, y - 0.11) for x, y in body]
    spade = _normalise([body, _stem(0.0, 0.50, 0.17)])

    # Club: three balls and a stalk, with a small plug so the middle is solid.
    r = 0.255
    club = [_circle(0, -0.25, r), _circle(-0.25, 0.11, r), _circle(0.25, 0.11, r),
            _circle(0, 0.05, 0.16), _stem(0.0, 0.50, 0.17)]
    club = _normalise(club)

    # Diamond: a rhombus with gently inward-curving sides.
    diamond = []
    corners = [(0, -0.5), (0.39, 0), (0, 0.5), (-0.39, 0)]
    for i in range(4):
        (ax, ay), (bx, by) = corners[i], corners[(i + 1) % 4]
        mx, my = (ax + bx) / 2, (ay + by) / 2
        cx, cy = mx * 0.86, my * 0.86          # pull the midpoint towards the centre
        for j in range(20):
            t = j / 20
            x = (1 - t) ** 2 * ax + 2 * (1 - t) * t * cx + t ** 2 * bx
            y = (1 - t) ** 2 * ay + 2 * (1 - t) * t * cy + t ** 2 * by
            diamond.append((x, y))
    return {"H": heart, "S": spade, "K": club, "R": [diamond]}


SHAPES = _make_shapes()
