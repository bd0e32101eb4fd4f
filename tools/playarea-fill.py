#!/usr/bin/python3
"""How much of the game window the play area fills, measured on a screenshot.

  tools/playarea-fill.py <shot.png> <x> <y> <width> <height>

The window's client area is given in device pixels (kk-demo prints it). The play area ends at its
white bottom line, which runs from the window's left edge to the play area's right edge; the
lowest such line gives the play area's height and its length the width. Prints the figures and
exits 1 when the play area fills less than 90 % of the window's limiting dimension.
"""
import sys

from PIL import Image


def main():
    path = sys.argv[1]
    x, y, w, h = (int(v) for v in sys.argv[2:6])
    img = Image.open(path).convert("RGB").crop((x, y, x + w, y + h))
    px = img.load()
    best = None
    for row in range(h - 1, -1, -1):
        run = 0
        while run < w and px[run, row] == (255, 255, 255):
            run += 1
        if run >= w // 4:
            best = (run, row + 1)
            break
    if best is None:
        print(f"fill: {path}: no play area line found")
        return 1
    pw, ph = best
    fill = max(pw / w, ph / h)
    print(f"fill: {path}: window {w}x{h}, play area {pw}x{ph}: {100 * fill:.1f} % of the limiting dimension")
    return 0 if fill >= 0.9 else 1


if __name__ == "__main__":
    sys.exit(main())
