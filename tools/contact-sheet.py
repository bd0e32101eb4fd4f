#!/usr/bin/python3
"""Lays out the generated pictures on one sheet for checking them by eye.

  /usr/bin/python3 tools/contact-sheet.py [cards.png [pictures.png]]

cards.png (default out/contact-sheet.png): every card face, the back and the
joker at their natural size, and each card again at 119 x 168, made from the
@4x picture the way the game does when it draws a card larger.
pictures.png (default out/pictures-preview.png): the joker at both screen
sizes, the background with dark sample text over it, the logo and the icons.
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BEELD = os.path.join(ROOT, "data", "Beeld")
PICS = os.path.join(ROOT, "res", "pictures")
ICONS = os.path.join(ROOT, "res", "icons")
GREY = (0xE0, 0xE0, 0xE0)
FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"


def load(path):
    return Image.open(path).convert("RGBA")


def card_sheet(out):
    names = [f"{s}{v}" for s in "SHKR" for v in range(1, 14)] + ["speelkaartA"]
    small = (71 + 6, 96 + 6)
    big = (119 + 6, 168 + 6)
    cols = 14
    w = cols * big[0] + 10
    h = 4 * (small[1] + big[1]) + 20 + 260
    sheet = Image.new("RGBA", (w, h), GREY + (255,))
    for i, name in enumerate(names):
        row, col = divmod(i, 13) if i < 52 else (3, 13)
        y0 = 10 + row * (small[1] + big[1])
        x = 5 + col * big[0]
        plain = load(os.path.join(BEELD, name + ".gif"))
        if plain.size != (71, 96):
            raise SystemExit(f"{name}.gif is {plain.size}, not 71 x 96")
        sheet.alpha_composite(plain, (x, y0))
        hi = load(os.path.join(BEELD, name + "@4x.gif"))
        sheet.alpha_composite(hi.resize((119, 168), Image.LANCZOS), (x, y0 + small[1]))
    joker = load(os.path.join(BEELD, "joker.gif"))
    sheet.alpha_composite(joker, (10, h - 250))
    sheet.save(out)
    print("wrote", out)


def pictures_sheet(out):
    sheet = Image.new("RGBA", (1500, 1250), GREY + (255,))
    d = ImageDraw.Draw(sheet)
    bg = load(os.path.join(PICS, "background.png"))
    sheet.alpha_composite(bg, (0, 0))
    # sample controls and text as the screens put them on the background
    big = ImageFont.truetype(FONT, 30)
    small = ImageFont.truetype(FONT, 16)
    d.text((40, 30), "Kaartenklim", font=big, fill=(20, 30, 110))
    d.text((40, 80), "Hoeveel punten zet je in?  1  2  3  4  5", font=small, fill=(20, 30, 110))
    d.text((40, 110), "Fout! De kaart was lager.", font=small, fill=(160, 20, 20))
    d.text((40, 140), "Goed zo! Je hebt 12 punten.", font=small, fill=(20, 110, 40))
    for i, lab in enumerate(["Lager", "Hoger"]):
        d.rounded_rectangle((40 + i * 130, 180, 150 + i * 130, 215), 6, fill=(240, 240, 240),
                            outline=(90, 90, 90))
        d.text((70 + i * 130, 188), lab, font=small, fill=(0, 0, 0))
    for i in range(6):
        card = load(os.path.join(BEELD, f"H{i + 2}@4x.gif")).resize((119, 168), Image.LANCZOS)
        sheet.alpha_composite(card, (40 + i * 130, 250))
    joker = load(os.path.join(BEELD, "joker@4x.gif"))
    sheet.alpha_composite(joker.resize((217, 239), Image.LANCZOS), (870, 10))
    sheet.alpha_composite(joker.resize((345, 431), Image.LANCZOS), (1100, 10))
    logo = load(os.path.join(PICS, "logo@2x.png"))
    sheet.alpha_composite(logo.resize((217, 145), Image.LANCZOS), (870, 460))
    sheet.alpha_composite(logo.resize((216, 148), Image.LANCZOS), (1100, 460))
    sheet.alpha_composite(load(os.path.join(PICS, "logo.png")), (870, 620))
    # button bar on light yellow, at all three sizes
    d.rectangle((0, 600, 860, 900), fill=(0xFF, 0xFF, 0xC0))
    names = ["info", "muziek", "muziek2", "help", "instellen", "sluiten"]
    x = 10
    for scale, size in (("", 42), ("@2x", 84), ("@3x", 126)):
        y = {42: 610, 84: 660, 126: 760}[size]
        for i, n in enumerate(names):
            sheet.alpha_composite(load(os.path.join(PICS, n + scale + ".png")),
                                  (10 + i * (size + 8), y))
    y = 920
    x = 10
    for n in ["icon32", "icon64", "goed", "fout", "goed@4x", "fout@4x", "hand", "hand@2x"]:
        im = load(os.path.join(PICS, n + ".png"))
        sheet.alpha_composite(im, (x, y))
        x += im.width + 12
    for n in ["goed@4x", "fout@4x"]:
        im = load(os.path.join(PICS, n + ".png")).resize((49, 49), Image.LANCZOS)
        sheet.alpha_composite(im, (x, y))
        x += 60
    x = 10
    y = 1060
    for s in (48, 64, 128, 256):
        p = os.path.join(ICONS, f"kaartenklim-{s}.png")
        if os.path.exists(p):
            im = load(p)
            sheet.alpha_composite(im, (x, y - 60 if s == 256 else y))
            x += im.width + 12
    sheet.save(out)
    print("wrote", out)


def main():
    cards = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "out", "contact-sheet.png")
    pics = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "out", "pictures-preview.png")
    for p in (cards, pics):
        os.makedirs(os.path.dirname(os.path.abspath(p)), exist_ok=True)
    card_sheet(cards)
    if os.path.exists(os.path.join(PICS, "background.png")):
        pictures_sheet(pics)


if __name__ == "__main__":
    main()
