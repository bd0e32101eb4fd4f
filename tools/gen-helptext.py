#!/usr/bin/python3
"""Write the help text that the game shows under the help button.

The text lives below as ordinary UTF-8 so it is easy to edit.  The game reads
data/Data/Help.txt as Windows-1252 with CR LF line ends and centres each line
in a 557 pixel wide panel in Arial 12 bold, so this script
  - refuses characters that Windows-1252 does not have,
  - measures every line in Liberation Sans Bold at 16 px (the metric twin of
    Arial) and refuses lines wider than the panel,
  - writes CR LF after every line, the last one too.

Run from the top of the source tree:  /usr/bin/python3 tools/gen-helptext.py
"""
import os
import sys

PANEL_WIDTH = 557
FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Data", "Help.txt")

TEXT = """\
KAARTENKLIM

Welkom bij Kaartenklim!
Bij dit spel raad je steeds of de volgende
kaart lager of hoger is dan de open kaart.
Raad je goed, dan klim je omhoog!

HOE SPEEL JE?

Eerst zet je punten in.
Dat doe je met de vijf groene knoppen.
Je kiest 1, 2, 3, 4 of 5 punten.
Hoe meer je inzet, hoe meer je wint.
Maar let op: je kunt ook meer verliezen!

Daarna kies je "Lager" of "Hoger".
Denk je dat de volgende kaart lager is?
Klik dan op "Lager".
Denk je dat hij hoger is?
Klik dan op "Hoger".

DE PUNTEN

Goed geraden? Dan krijg je je inzet erbij.
Zet je 3 punten in, dan krijg je er 3 bij.
Fout geraden? Dan gaat je inzet eraf.
Is de nieuwe kaart even hoog als de oude?
Dan gaat je inzet er ook af.
Je punten zakken nooit onder de 0.

EEN SERIE

Je speelt een serie van 6 of van 10 kaarten.
Voor allebei is er een eigen top-10.
Is de serie klaar, dan zie je je score.

DE TIJD

Je hebt 30 minuten om te spelen.
De klok tikt om de 6 seconden.
Dat zijn 300 tikken bij elkaar.
Bij "de tijd" zie je hoeveel er nog over is.
Is de tijd op, dan stopt het spel.
Je mag dan de top-10 bekijken.

DE KNOPPENBALK

In de knoppenbalk staan zes plaatjes.

Info: "Over TAVIRO".
Hier lees je wie het spel gemaakt heeft.

Muziek aan of uit.
Hou je van stilte? Zet de muziek dan uit.

Muziekkeuze.
Kies zelf welk muziekje je hoort.

Help.
Dan zie je deze uitleg.
Klik op een lege plek in het spel,
dan gaat de uitleg weer weg.

Instellingen: "geluiden aan / uit".
Hier zet je de geluidjes aan of uit.
Sluit je dit venster, dan begint
er een nieuw spel en vragen we
opnieuw je naam.
Je punten blijf je gewoon houden.

"AFSLUITEN".
Hiermee stop je met spelen.

DE TOP-10

De tien beste scores komen in de top-10.
Achter elke naam staan twee getallen.
S = Score: zoveel punten had je.
B = Aantal beurten: in de hoeveelste serie
je toen was.

TIPS

Is de open kaart heel laag?
Dan is "Hoger" vaak een goede keus.
Is de open kaart heel hoog?
Kies dan liever "Lager".
Ligt de kaart in het midden? Zet dan
maar een klein beetje in.

MET HET TOETSENBORD

Toets 1 tot 5: je inzet.
Toets L of pijltje links: "Lager".
Toets H of pijltje rechts: "Hoger".
Enter: het berichtje sluiten.
F1: deze uitleg.

Veel plezier en succes met klimmen!
"""


def main():
    lines = TEXT.rstrip("\n").split("\n")
    try:
        from PIL import ImageFont
        font = ImageFont.truetype(FONT, 16)
        width = lambda s: font.getlength(s)
    except (ImportError, OSError):
        print(f"warning: cannot measure with {FONT}; using a rough estimate", file=sys.stderr)
        width = lambda s: len(s) * 11
    widest = 0
    for number, line in enumerate(lines, 1):
        line.encode("cp1252")                       # raises on a character cp1252 lacks
        if line != line.strip():
            raise SystemExit(f"line {number} has spaces at its ends")
        w = width(line)
        if w > PANEL_WIDTH:
            raise SystemExit(f"line {number} is {w:.0f} px wide: {line}")
        widest = max(widest, w)
    if not 40 <= len(lines) <= 120:
        raise SystemExit(f"{len(lines)} lines; the help panel wants 40 to 120")
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp1252"))
    print(f"{os.path.relpath(OUT)}: {len(lines)} lines, widest {widest:.0f} px")
    return 0


if __name__ == "__main__":
    sys.exit(main())
