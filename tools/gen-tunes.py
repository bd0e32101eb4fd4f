#!/usr/bin/python3
"""Make the eight background tunes of Kaartenklim as Standard MIDI Files.

Every tune is written down in this file as note text in a small ABC-like
notation (see parse() below) and arranged here for General MIDI instruments:
a melody, a bass line, chords or arpeggios and, where it suits, a drum part
on channel 10.  The Irish, German and classical tunes are traditional or
long out of copyright and were written down from memory; the rain dance is
our own.  Nothing is random, so two runs give byte-identical files.

Run from the top of the source tree:  /usr/bin/python3 tools/gen-tunes.py
"""
import os
import re
import sys
from fractions import Fraction as F

import mido

TPB = 480                      # ticks per quarter note
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Geluid")

# General MIDI programs, counted from 0 as they go into the file.
PIANO, CELESTA, GLOCKENSPIEL, MARIMBA = 0, 8, 9, 12
ACCORDION, NYLON_GUITAR, STEEL_GUITAR, ACOUSTIC_BASS = 21, 24, 25, 32
VIOLIN, CELLO, CONTRABASS, PIZZICATO, HARP, TIMPANI = 40, 42, 43, 45, 46, 47
STRINGS, TUBA, HORN, OBOE, BASSOON, CLARINET = 48, 58, 60, 68, 70, 71
FLUTE, WHISTLE, BANJO, BAGPIPE, FIDDLE = 73, 78, 105, 109, 110

# General MIDI percussion keys (channel 10).
KICK, SIDE_STICK, LOW_FLOOR_TOM, HIGH_FLOOR_TOM, LOW_TOM = 36, 37, 41, 43, 45
CLOSED_HAT, TAMBOURINE, TRIANGLE, SHAKER, HI_WOOD, LOW_WOOD = 42, 54, 81, 70, 76, 77

# Sharps (+1) and flats (-1) of the key signatures we use.
KEYS = {
    "C": {}, "Am": {},
    "G": {"F": 1}, "Em": {"F": 1},
    "D": {"F": 1, "C": 1}, "Edor": {"F": 1, "C": 1},
    "F": {"B": -1}, "Dm": {"B": -1},
}
LETTER_PC = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}

TOKEN = re.compile(r"(\[[^\]]*\]|[\^_=]*[A-Ga-gz][,']*)(\d*)(/*)(\d*)")
NOTE = re.compile(r"([\^_=]*)([A-Ga-g])([,']*)")


def parse(text, key, unit):
    """Turn note text into a list of (duration in quarters, [midi notes]).

    Notation (a small part of ABC): C..B is the octave from middle C, c..b the
    octave above; ' raises and , lowers by an octave; ^ sharp, _ flat,
    = natural for that one note, otherwise the key signature applies.
    A number after a note multiplies the unit length, / halves it (3/2 = one
    and a half units).  z is a rest, [ceg] a chord.  Bar lines and spaces are
    only there to help the reader.
    """
    signature = KEYS[key]
    out = []
    pos = 0
    text = text.replace("|", " ")
    while pos < len(text):
        if text[pos].isspace():
            pos += 1
            continue
        m = TOKEN.match(text, pos)
        if not m:
            raise ValueError(f"cannot read {text[pos:pos + 12]!r}")
        pos = m.end()
        body, num, slashes, den = m.groups()
        length = F(int(num) if num else 1)
        if slashes:
            length /= int(den) if den else 2 ** len(slashes)
        notes = []
        if body != "z":
            for acc, letter, octs in NOTE.findall(body):
                base = 60 if letter.isupper() else 72
                pitch = base + LETTER_PC[letter.upper()]
                if acc:
                    pitch += acc.count("^") - acc.count("_")
                else:
                    pitch += signature.get(letter.upper(), 0)
                pitch += 12 * octs.count("'") - 12 * octs.count(",")
                notes.append(pitch)
        out.append((length * unit, notes))
    return out


def duration(events):
    return sum(d for d, _ in events)


def section(text, key, unit, bars, bar_q):
    """Parse one section and make sure the notes fill exactly its bars of chords."""
    events = parse(text, key, unit)
    if duration(events) != len(bars) * bar_q:
        raise ValueError(f"section lasts {duration(events)} quarters, chords {len(bars) * bar_q}")
    return events


CHORD = re.compile(r"^([A-G])([#b]?)(m?)(7?)$")


def chord(name):
    """'Em' -> (4, [4, 7, 11]); 'A7' -> (9, [9, 1, 4, 7])."""
    m = CHORD.match(name)
    if not m:
        raise ValueError(name)
    letter, acc, minor, seventh = m.groups()
    root = (LETTER_PC[letter] + {"#": 1, "b": -1, "": 0}[acc]) % 12
    pcs = [root, (root + (3 if minor else 4)) % 12, (root + 7) % 12]
    if seventh:
        pcs.append((root + 10) % 12)
    return root, pcs


def above(pc, low):
    """The lowest MIDI note with pitch class pc that is not below low."""
    return low + (pc - low) % 12


def voicing(pcs, low):
    return sorted(above(pc, low) for pc in pcs)


def segments(bars, bar_q, t0):
    """Chord chart -> (start, length, root, pcs); each bar is split evenly over its chords."""
    t = F(t0)
    for bar in bars:
        names = bar.split()
        d = F(bar_q) / len(names)
        for name in names:
            root, pcs = chord(name)
            yield t, d, root, pcs
            t += d


def diatonic(note, steps, key_pcs):
    """Move a note a number of scale steps inside a major scale (used for thirds)."""
    scale = sorted(key_pcs)
    octave, pc = divmod(note, 12)
    if pc not in scale:
        return note + (-3 if steps < 0 else 4)
    i = scale.index(pc) + steps
    return (octave + i // len(scale)) * 12 + scale[i % len(scale)]


class Track:
    def __init__(self, name, channel, program, volume, pan, reverb=40):
        self.name, self.channel, self.program = name, channel, program
        self.volume, self.pan, self.reverb = volume, pan, reverb
        self.notes = []        # (start tick, length in ticks, note, velocity)
        self.controls = []     # (tick, controller, value)

    def note(self, start_q, length_q, pitch, vel):
        start = round(F(start_q) * TPB)
        length = max(30, round(F(length_q) * TPB))
        vel = max(1, min(127, int(vel)))
        if not 0 <= pitch <= 127:
            raise ValueError(f"{self.name}: note {pitch} out of range")
        self.notes.append((start, length, pitch, vel))

    def control(self, at_q, controller, value):
        self.controls.append((round(F(at_q) * TPB), controller, value))


class Score:
    def __init__(self, title, bpm, num, den):
        self.title, self.num, self.den = title, num, den
        self.tempos = [(0, bpm)]
        self.tracks = []

    def track(self, *args, **kwargs):
        t = Track(*args, **kwargs)
        self.tracks.append(t)
        return t

    def tempo(self, at_q, bpm):
        self.tempos.append((round(F(at_q) * TPB), bpm))

    def save(self, path):
        mid = mido.MidiFile(type=1, ticks_per_beat=TPB)
        end = max(s + l for t in self.tracks for s, l, _, _ in t.notes) + TPB
        head = mido.MidiTrack()
        head.append(mido.MetaMessage("track_name", name=self.title, time=0))
        head.append(mido.MetaMessage("time_signature", numerator=self.num,
                                     denominator=self.den, time=0))
        timed = [(tick, mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(bpm)))
                 for tick, bpm in self.tempos]
        write_events(head, timed, end)
        mid.tracks.append(head)
        for t in self.tracks:
            tr = mido.MidiTrack()
            tr.append(mido.MetaMessage("track_name", name=t.name, time=0))
            ch = t.channel
            if ch != 9:
                tr.append(mido.Message("program_change", channel=ch, program=t.program, time=0))
            for cc, value in ((7, t.volume), (10, t.pan), (91, t.reverb)):
                tr.append(mido.Message("control_change", channel=ch, control=cc,
                                       value=value, time=0))
            timed = []
            for tick, cc, value in t.controls:
                timed.append((tick, 1, mido.Message("control_change", channel=ch,
                                                    control=cc, value=value)))
            for start, length, pitch, vel in t.notes:
                timed.append((start, 2, mido.Message("note_on", channel=ch, note=pitch,
                                                     velocity=vel)))
                timed.append((start + length, 0, mido.Message("note_off", channel=ch,
                                                              note=pitch, velocity=0)))
            # note-offs before controls before note-ons at the same tick, so a
            # repeated pitch is released before it is struck again
            timed.sort(key=lambda e: (e[0], e[1], e[2].bytes()))
            write_events(tr, [(tick, msg) for tick, _, msg in timed], end)
            mid.tracks.append(tr)
        mid.save(path)


def write_events(track, timed, end):
    now = 0
    for tick, msg in timed:
        track.append(msg.copy(time=tick - now))
        now = tick
    track.append(mido.MetaMessage("end_of_track", time=max(0, end - now)))


def melody(track, t0, events, vel, beat, accent=12, artic=0.88, transpose=0, shift=None):
    """Place parsed notes from t0 on; notes on a beat get a little accent. Returns the end time."""
    t = F(t0)
    for length, notes in events:
        on_beat = (t % beat) == 0
        for n in notes:
            pitch = n + transpose
            if shift:
                pitch = shift(pitch)
            track.note(t, length * F(artic), pitch, vel + (accent if on_beat else 0))
        t += length
    return t


# ---------------------------------------------------------------------------
# accompaniment patterns: each walks over the chord segments of a section

def reel_backing(bass, guitar, bars, t0, variant, bass_vel=78, gtr_vel=58):
    """4/4 reels: two chords a bar; bass on the beats, guitar strums."""
    for t, d, root, pcs in segments(bars, 4, t0):
        r = above(root, 40)
        fifth = above((root + 7) % 12, 40)
        if variant == 0:
            bass.note(t, F(3, 4), r, bass_vel)
            bass.note(t + 1, F(3, 4), fifth, bass_vel - 10)
        else:
            for i, n in enumerate((r, r + 12, fifth, r + 12 if fifth < r + 12 else r)):
                bass.note(t + F(i, 2), F(2, 5), n, bass_vel - (0 if i % 2 == 0 else 12))
        chord_notes = voicing(pcs, 52)
        if variant == 0:
            pattern = [(0, F(3, 4), 0), (1, F(3, 4), -10)]
        else:
            pattern = [(F(i, 2), F(2, 5), a) for i, a in enumerate((4, -16, -4, -12))]
        for off, length, acc in pattern:
            for k, n in enumerate(chord_notes):
                guitar.note(t + off + F(k, 60), length, n, gtr_vel + acc)


def jig_backing(bass, guitar, bars, t0, variant, bass_vel=78, gtr_vel=58):
    """6/8 jigs: a chord on each dotted quarter, strummed long-short."""
    for t, d, root, pcs in segments(bars, 3, t0):
        r = above(root, 40)
        if variant == 0:
            bass.note(t, F(5, 4), r, bass_vel)
        else:
            bass.note(t, F(3, 4), r, bass_vel)
            bass.note(t + 1, F(2, 5), above((root + 7) % 12, 40), bass_vel - 12)
        chord_notes = voicing(pcs, 52)
        if variant == 0:
            pattern = [(0, F(4, 5), 0), (1, F(2, 5), -14)]
        else:
            pattern = [(0, F(2, 5), 2), (F(1, 2), F(2, 5), -18), (1, F(2, 5), -8)]
        for off, length, acc in pattern:
            for k, n in enumerate(chord_notes):
                guitar.note(t + off + F(k, 60), length, n, gtr_vel + acc)


def bodhran_reel(drum, t0, n_bars, variant, vel=70):
    for b in range(n_bars):
        for e in range(8):
            t = F(t0) + 4 * b + F(e, 2)
            if e % 2 == 0:
                drum.note(t, F(1, 4), LOW_FLOOR_TOM if e in (0, 4) else LOW_TOM,
                          vel if e in (0, 4) else vel - 12)
            elif variant or e in (3, 7):
                drum.note(t, F(1, 4), HIGH_FLOOR_TOM, vel - 28)


def bodhran_jig(drum, t0, n_bars, variant, vel=70):
    for b in range(n_bars):
        for e in range(6):
            t = F(t0) + 3 * b + F(e, 2)
            if e in (0, 3):
                drum.note(t, F(1, 4), LOW_FLOOR_TOM, vel)
            elif variant or e in (2, 5):
                drum.note(t, F(1, 4), HIGH_FLOOR_TOM, vel - 26)


def ending_chord(tracks_low, t, root_pc, pcs, length, vel):
    for track, low in tracks_low:
        for n in voicing(pcs, low):
            track.note(t, length, n, vel)
        track.note(t, length, above(root_pc, low - 12), vel)


# ---------------------------------------------------------------------------
# the tunes

def cooleys():
    """Cooley's, a traditional Irish reel in E dorian. Start tune: lively."""
    s = Score("Cooley's (traditional reel)", 184, 4, 4)
    whistle = s.track("Tin whistle", 0, WHISTLE, 100, 70)
    fiddle = s.track("Fiddle", 1, FIDDLE, 96, 50)
    banjo = s.track("Banjo", 2, BANJO, 70, 84)
    guitar = s.track("Guitar", 3, STEEL_GUITAR, 80, 40)
    bass = s.track("Bass", 4, ACOUSTIC_BASS, 96, 64)
    drum = s.track("Bodhran", 9, 0, 84, 64, reverb=30)
    key, unit = "Edor", F(1, 2)
    a_body = "EBBA B2EB | B2AB dBAG | FDAD BDAD | FDAD dAFD | EBBA B2EB | B2AB defg | afec dBAF |"
    b_body = "eBB2 efge | eBB2 gedB | A2FA DAFA | A2FA defg | eBB2 eBgB | eBB2 defg | afec dBAF |"
    to_a, to_b, last = "DEFD E2D2", "DEFD E2gf", "DEFD E4"
    a_chords = ["Em Em", "Em G", "D D", "D D", "Em Em", "Em D", "A D", "D Em"]
    b_chords = ["Em Em", "Em Em", "D D", "D D", "Em Em", "Em D", "A D", "D Em"]
    # two rounds of AABB; the whistle starts alone, the fiddle joins, banjo on the second round
    t = melody(whistle, 0, parse("D2", key, unit), 90, 1)
    plan = [(a_body + to_a, a_chords), (a_body + to_b, a_chords),
            (b_body + to_b, b_chords), (b_body + to_a, b_chords)]
    for rnd in range(2):
        for i, (text, bars) in enumerate(plan):
            if rnd == 1 and i == 3:
                text = b_body + last
            ev = section(text, key, unit, bars, 4)
            melody(whistle, t, ev, 92, 1)
            if rnd == 1 or i >= 1:
                melody(fiddle, t, ev, 72, 1, transpose=-12 if rnd == 0 else 0)
            if rnd == 1:
                melody(banjo, t, ev, 60, 1, artic=0.5)
            variant = 1 if (rnd == 1 or i >= 2) else 0
            reel_backing(bass, guitar, bars, t, variant)
            if i >= 1 or rnd == 1:
                bodhran_reel(drum, t, len(bars), variant)
            t += duration(ev)
    ending_chord([(guitar, 52), (bass, 40)], t, 4, [4, 7, 11], 2, 80)
    drum.note(t, F(1, 2), LOW_FLOOR_TOM, 90)
    return s


def irish_washerwoman():
    """The Irish Washerwoman, a traditional Irish jig in G."""
    s = Score("The Irish Washerwoman (traditional jig)", 168, 6, 8)
    flute = s.track("Flute", 0, FLUTE, 100, 74)
    fiddle = s.track("Fiddle", 1, FIDDLE, 92, 50)
    guitar = s.track("Guitar", 2, NYLON_GUITAR, 84, 40)
    bass = s.track("Bass", 3, ACOUSTIC_BASS, 94, 64)
    drum = s.track("Bodhran", 9, 0, 80, 64, reverb=30)
    key, unit = "G", F(1, 2)
    a_body = "BGG DGG | BGB dcB | cAA EAA | cAc edc | BGG DGG | BGB dcB | cBc Adc |"
    b_body = "bgg dgg | bgb dgb | aff dff | afa dfa | bgg dgg | bgb dcB | cBc Adc |"
    to_a, to_b, last = "BGG Gdc", "BGG Gga", "BGG G3"
    a_chords = ["G G", "G G", "Am Am", "Am D", "G G", "G G", "C D", "G G"]
    b_chords = ["G G", "G G", "D D", "D D", "G G", "G G", "C D", "G G"]
    t = melody(flute, 0, parse("dc", key, unit), 88, F(3, 2))
    plan = [(a_body + to_a, a_chords), (a_body + to_b, a_chords),
            (b_body + to_b, b_chords), (b_body + to_a, b_chords)]
    for rnd in range(2):
        for i, (text, bars) in enumerate(plan):
            if rnd == 1 and i == 3:
                text = b_body + last
            ev = section(text, key, unit, bars, 3)
            lead, second = (flute, fiddle) if rnd == 0 else (fiddle, flute)
            melody(lead, t, ev, 92, F(3, 2), accent=14)
            if i % 2 == 1:
                melody(second, t, ev, 66, F(3, 2), transpose=12 if second is flute else 0)
            variant = 1 if i >= 2 else 0
            jig_backing(bass, guitar, bars, t, variant)
            if rnd == 1 or i >= 2:
                bodhran_jig(drum, t, len(bars), rnd)
            t += duration(ev)
    ending_chord([(guitar, 52), (bass, 40)], t, 7, [7, 11, 2], F(3, 2), 76)
    return s


def drowsy_maggie():
    """Drowsy Maggie, a traditional Irish reel in E dorian."""
    s = Score("Drowsy Maggie (traditional reel)", 180, 4, 4)
    fiddle = s.track("Fiddle", 0, FIDDLE, 100, 54)
    flute = s.track("Flute", 1, FLUTE, 88, 80)
    banjo = s.track("Banjo", 2, BANJO, 72, 30)
    guitar = s.track("Guitar", 3, STEEL_GUITAR, 80, 44)
    bass = s.track("Bass", 4, ACOUSTIC_BASS, 96, 64)
    drum = s.track("Bodhran", 9, 0, 82, 64, reverb=30)
    key, unit = "Edor", F(1, 2)
    a_part = "E2BE dEBE | E2BE AFDF | E2BE dEBE | BABc dAFD |"
    b_part = "d2fd c2ec | defg afge | d2fd c2ec | BABc dAFA |"
    a_chords = ["Em Em", "Em D", "Em Em", "Em D"]
    b_chords = ["D A", "D A", "D A", "Em D"]
    t = F(0)
    for rnd in range(3):
        for i, (text, bars) in enumerate([(a_part, a_chords), (a_part, a_chords),
                                          (b_part, b_chords), (b_part, b_chords)]):
            ev = section(text, key, unit, bars, 4)
            melody(fiddle, t, ev, 92, 1)
            if rnd >= 1 and i % 2 == 1 or rnd == 2:
                melody(flute, t, ev, 70, 1, transpose=12 if rnd == 2 else 0)
            if rnd == 1:
                melody(banjo, t, ev, 62, 1, artic=0.5)
            reel_backing(bass, guitar, bars, t, 1 if rnd >= 1 else i // 2)
            if rnd >= 1 or i >= 2:
                bodhran_reel(drum, t, len(bars), rnd % 2)
            t += duration(ev)
    ev = parse("E8", key, unit)
    melody(fiddle, t, ev, 90, 1)
    ending_chord([(guitar, 52), (bass, 40)], t, 4, [4, 7, 11], 4, 78)
    drum.note(t, F(1, 2), LOW_FLOOR_TOM, 90)
    return s


def the_kesh():
    """The Kesh, a traditional Irish jig in G, led by the pipes."""
    s = Score("The Kesh (traditional jig)", 156, 6, 8)
    pipes = s.track("Uilleann pipes", 0, BAGPIPE, 88, 64)
    whistle = s.track("Whistle", 1, WHISTLE, 80, 84)
    harp = s.track("Harp", 2, HARP, 84, 36)
    guitar = s.track("Guitar", 3, NYLON_GUITAR, 72, 90)
    bass = s.track("Bass", 4, ACOUSTIC_BASS, 92, 64)
    drum = s.track("Bodhran", 9, 0, 78, 64, reverb=30)
    key, unit = "G", F(1, 2)
    a_body = "GAG GAB | ABA ABd | edd gdd | edB dBA | GAG GAB | ABA ABd | edd gdB |"
    b_body = "BAB dBd | ege dBG | BAB dBG | ABA AGA | BAB dBd | ege dBd | gfg aga |"
    a_chords = ["G G", "D D", "C G", "Em D", "G G", "D D", "C G", "D G"]
    b_chords = ["G G", "C G", "G G", "D D", "G G", "C G", "G D", "G G"]
    t = melody(pipes, 0, parse("D", key, unit), 84, F(3, 2))
    plan = [(a_body + "AGF G2D", a_chords), (a_body + "AGF G3", a_chords),
            (b_body + "bgf g3", b_chords), (b_body + "bgf g2D", b_chords)]
    for rnd in range(2):
        for i, (text, bars) in enumerate(plan):
            if rnd == 1 and i == 3:
                text = b_body + "bgf g3"
            ev = section(text, key, unit, bars, 3)
            melody(pipes, t, ev, 90, F(3, 2), accent=10, artic=0.95)
            if rnd == 1 and i % 2 == 1:
                melody(whistle, t, ev, 64, F(3, 2), transpose=12 if i < 2 else 0)
            # the harp plays broken chords in the first round, the guitar strums in the second
            if rnd == 0:
                for st, d, root, pcs in segments(bars, 3, t):
                    for k, n in enumerate(voicing(pcs, 55)):
                        harp.note(st + F(k, 2), d - F(k, 2), n, 54 + (8 if k == 0 else 0))
                    bass.note(st, F(5, 4), above(root, 40), 72)
            else:
                jig_backing(bass, guitar, bars, t, i // 2, gtr_vel=54)
            if rnd == 1 or i >= 2:
                bodhran_jig(drum, t, len(bars), rnd, vel=64)
            t += duration(ev)
    ending_chord([(harp, 55), (bass, 40)], t, 7, [7, 11, 2], 3, 70)
    pipes.note(t, 3, 67, 80)
    return s


def ode_to_joy():
    """Beethoven's 'Ode an die Freude' theme, arranged as a little symphony for strings and winds."""
    s = Score("Ode to Joy (Beethoven), little symphony", 108, 4, 4)
    oboe = s.track("Oboe", 0, OBOE, 92, 70)
    flute = s.track("Flute", 1, FLUTE, 88, 80)
    violins = s.track("Violins", 2, VIOLIN, 96, 44)
    clarinet = s.track("Clarinet", 3, CLARINET, 72, 76)
    strings = s.track("Strings", 4, STRINGS, 74, 54)
    horn = s.track("Horn", 5, HORN, 66, 60)
    bassoon = s.track("Bassoon", 6, BASSOON, 74, 70)
    cellos = s.track("Cellos and basses", 7, CONTRABASS, 90, 50)
    timp = s.track("Timpani", 8, TIMPANI, 80, 64)
    key, unit = "D", F(1)
    tune = ("FFGA | AGFE | DDEF | F3/2E/2E2 | FFGA | AGFE | DDEF | E3/2D/2D2 |"
            "EEFD | EF/G/FD | EF/G/FE | DEA,2 | FFGA | AGFE | DDEF | E3/2D/2D2 |")
    bars = ["D D", "D A", "D D", "D A", "D D", "D A", "D D", "A D",
            "A D", "A D", "A A", "E7 A", "D D", "D A", "D D", "A D"]
    ev = section(tune, key, unit, bars, 4)
    t = F(0)
    # two bars of introduction: sustained strings over a soft pedal D
    for st, d, root, pcs in segments(["D D", "A7 A7"], 4, t):
        for n in voicing(pcs, 57):
            strings.note(st, d * F(19, 20), n, 52)
        cellos.note(st, d * F(19, 20), above(root, 38), 60)
    t += 8
    for rnd in range(2):
        if rnd == 0:
            # first time quietly: oboe melody, sustained strings, bassoon bass
            melody(oboe, t, ev, 80, 1, accent=6, artic=0.95, transpose=12)
            for st, d, root, pcs in segments(bars, 4, t):
                for n in voicing(pcs, 55):
                    strings.note(st, d * F(19, 20), n, 48)
                bassoon.note(st, d * F(9, 10), above(root, 38), 58)
                cellos.note(st, F(4, 5), above(root, 38), 62)
        else:
            # second time full: violins and flute in octaves, clarinet arpeggios, horn, timpani
            melody(violins, t, ev, 92, 1, accent=8, artic=0.92, transpose=12)
            melody(flute, t, ev, 76, 1, accent=6, artic=0.92, transpose=24)
            for st, d, root, pcs in segments(bars, 4, t):
                low, mid, high = voicing(pcs[:3], 57)
                for k, n in enumerate((low, high, mid, high)):
                    clarinet.note(st + F(k, 2), F(2, 5), n, 56 + (8 if k == 0 else 0))
                horn.note(st, d * F(9, 10), above(pcs[1], 53), 52)
                for b in range(2):
                    cellos.note(st + b, F(3, 5), above(root, 38), 74 - 8 * b)
            for bar in (3, 7, 11, 15):
                timp.note(t + 4 * bar, F(1, 2), above(9 if bar in (3, 11) else 2, 45), 70)
        t += duration(ev)
    # close: a held D major chord with a timpani roll and a slower tempo
    s.tempo(t, 90)
    for n in voicing([2, 6, 9], 57):
        strings.note(t, F(15, 4), n, 72)
    violins.note(t, F(15, 4), 74, 86)
    flute.note(t, F(15, 4), 86, 70)
    horn.note(t, F(15, 4), 62, 60)
    cellos.note(t, F(15, 4), 38, 80)
    for k in range(12):
        timp.note(t + F(k, 4), F(1, 4), 50, 50 + 2 * k)
    return s


def fur_elise():
    """Beethoven's 'Für Elise' (the main theme and first episode), for piano alone."""
    s = Score("Fur Elise (Beethoven), piano", 66, 3, 8)
    right = s.track("Piano right hand", 0, PIANO, 100, 70)
    left = s.track("Piano left hand", 1, PIANO, 100, 58)
    key, unit = "Am", F(1, 4)
    theme_rh = ("e^de Bdc | A2z CEA | B2z E^GB | c2z Ee^d |"
                "e^de Bdc | A2z CEA | B2z EcB |")
    theme_lh = ("z6 | A,,E,A, z3 | E,,E,^G, z3 | A,,E,A, z3 |"
                "z6 | A,,E,A, z3 | E,,E,^G, z3 |")
    episode_rh = ("e3 Gfe | d3 Fed | c3 Edc | B2z Eez | ze e'z z^d | ez z^d e^d |"
                  "e^de Bdc | A2z CEA | B2z EcB |")
    episode_lh = ("C,G,C z3 | G,,G,B, z3 | A,,E,A, z3 | E,,E,E z3 | z6 | z6 |"
                  "z6 | A,,E,A, z3 | E,,E,^G, z3 |")
    lh_last = "A,,E,A, z3"
    rh = ("e^d" + theme_rh + "A2z2e^d" + theme_rh + "A2z Bcd" + episode_rh + "A2z Bcd"
          + episode_rh + "A2z2e^d" + theme_rh + "A6")
    lh = ("z2" + theme_lh + lh_last + theme_lh + lh_last + episode_lh + lh_last
          + episode_lh + lh_last + theme_lh + "[A,,E,A,]6")
    r_ev, l_ev = parse(rh, key, unit), parse(lh, key, unit)
    assert duration(r_ev) == duration(l_ev), "hands out of step"
    bar = F(3, 2)
    pick = F(1, 2)
    melody(right, 0, r_ev, 62, bar, accent=8, artic=0.95)
    melody(left, 0, l_ev, 46, bar, accent=6, artic=1.0)
    # pedal down through each bar, lifted just before the next one
    end = duration(r_ev)
    b = pick
    while b < end:
        left.control(b + F(1, 16), 64, 127)
        left.control(min(b + bar, end) - F(1, 16), 64, 0)
        b += bar
    s.tempo(end - 2 * bar, 58)
    return s


def ach_du_lieber_augustin():
    """'Ach du lieber Augustin', a traditional Viennese/German folk tune, as a Ländler."""
    s = Score("Ach du lieber Augustin (traditional Laendler)", 152, 3, 4)
    accordion = s.track("Accordion", 0, ACCORDION, 96, 56)
    clarinet = s.track("Clarinet", 1, CLARINET, 88, 80)
    chords_tr = s.track("Accordion chords", 2, ACCORDION, 70, 40)
    tuba = s.track("Tuba", 3, TUBA, 100, 64)
    glock = s.track("Glockenspiel", 4, GLOCKENSPIEL, 62, 96)
    drum = s.track("Drums", 9, 0, 70, 64, reverb=30)
    key, unit = "C", F(1, 2)
    part_a = "G3AGF | E2C2C2 | D2G,2G,2 | E2C2C2 | G3AGF | E2C2C2 | D2G,2B,2 | C6 |"
    part_b = "D2G,2G,2 | E2C2C2 | D2G,2G,2 | E2C2C2 | G3AGF | E2C2C2 | D2G,2B,2 | C6 |"
    a_chords = ["C", "C", "G7", "C", "C", "C", "G7", "C"]
    b_chords = ["G7", "C", "G7", "C", "C", "C", "G7", "C"]
    c_major = [0, 2, 4, 5, 7, 9, 11]

    def oompah(bars, t0, loud):
        for n, (st, d, root, pcs) in enumerate(segments(bars, 3, t0)):
            low = root if n % 2 == 0 else (root + 7) % 12
            tuba.note(st, F(4, 5), above(low, 36), 80 + loud)
            for beat in (1, 2):
                for k in voicing(pcs, 55):
                    chords_tr.note(st + beat, F(1, 2), k, 50 + loud - 6 * (beat - 1))
            drum.note(st, F(1, 4), KICK, 64 + loud)
            for beat in (1, 2):
                drum.note(st + beat, F(1, 4), SIDE_STICK, 40 + loud)

    t = F(0)
    oompah(["C", "G7", "C", "G7"], t, 0)
    t += 12
    for rnd in range(3):
        for text, bars in ((part_a, a_chords), (part_b, b_chords)):
            ev = section(text, key, unit, bars, 3)
            if rnd == 0:
                melody(accordion, t, ev, 88, 3, accent=10, transpose=12)
            elif rnd == 1:
                melody(clarinet, t, ev, 88, 3, accent=10, transpose=12, artic=0.8)
            else:
                # last time: accordion on the tune, clarinet a third below, glockenspiel sparkle
                melody(accordion, t, ev, 94, 3, accent=10, transpose=12)
                melody(clarinet, t, ev, 70, 3, accent=6, transpose=12,
                       shift=lambda p: diatonic(p, -2, c_major))
                melody(glock, t, ev, 56, 3, accent=6, transpose=24, artic=0.5)
            oompah(bars, t, 8 * rnd)
            if rnd == 2:
                for b in range(len(bars)):
                    drum.note(t + 3 * b + F(3, 2), F(1, 4), TAMBOURINE, 46)
            t += duration(ev)
    # a short "tra-la" tag to finish: G7 - C
    for st, d, root, pcs in segments(["G7", "C"], 3, t):
        for k in voicing(pcs, 55):
            chords_tr.note(st, F(5, 4) if root == 0 else F(1, 2), k, 70)
        tuba.note(st, F(1, 1), above(root, 36), 96)
    accordion.note(t, F(1, 2), 74, 90)
    accordion.note(t + 1, F(1, 2), 71, 90)
    accordion.note(t + 3, F(5, 4), 72, 96)
    drum.note(t + 3, F(1, 4), KICK, 90)
    return s


def rain_dance():
    """'Regendansje': our own little tune, with marimba and pizzicato raindrops."""
    s = Score("Regendansje (original)", 116, 4, 4)
    marimba = s.track("Marimba", 0, MARIMBA, 104, 56)
    flute = s.track("Flute", 1, FLUTE, 80, 76)
    pizz = s.track("Pizzicato strings", 2, PIZZICATO, 90, 40)
    drops = s.track("Raindrops", 3, CELESTA, 64, 96)
    bass = s.track("Pizzicato bass", 4, PIZZICATO, 100, 64)
    vib = s.track("Vibraphone", 5, 11, 60, 30)
    perc = s.track("Shaker and woodblock", 9, 0, 66, 64, reverb=30)
    key, unit = "F", F(1, 2)
    part_a = ("c2Ac f2ed | c2AF G4 | A2Bc d2cB | A2GF G4 |"
              "c2Ac f2ed | c2ag f2d2 | cBAG A2G2 | F6z2 |")
    part_b = ("d2fd a2fd | e2ge a4 | d2fd a2gf | ed^ce d4 |"
              "B2dB f2dB | c2ec g4 | agfe f2d2 | efge c4 |")
    a_chords = ["F F", "F C", "F Bb", "F C", "F F", "F Dm", "C7 C7", "F F"]
    b_chords = ["Dm Dm", "A7 A7", "Dm Dm", "A7 Dm", "Bb Bb", "C C", "F Dm", "C7 C7"]
    # raindrops: a fixed pattern of (eighth in the bar, chord tone index, octave up)
    drop_pattern = [(1, 2, 1), (6, 0, 2), (3, 1, 2), (7, 2, 1), (2, 0, 2), (5, 1, 1)]

    def backing(bars, t0, busy):
        for n, (st, d, root, pcs) in enumerate(segments(bars, 4, t0)):
            bass.note(st, F(1, 2), above(root, 36), 84)
            bass.note(st + 1, F(1, 2), above((root + 7) % 12, 36), 70)
            if busy:
                bass.note(st + F(3, 2), F(1, 3), above(root, 48), 58)
            for k in voicing(pcs[:3], 60):
                pizz.note(st + F(1, 2), F(1, 3), k, 54)
                pizz.note(st + F(3, 2), F(1, 3), k, 48)
            if busy:
                for k, nn in enumerate(voicing(pcs[:3], 67)):
                    vib.note(st + F(k, 2), F(1, 2), nn, 40)
            eighth, idx, octv = drop_pattern[n % len(drop_pattern)]
            tones = voicing(pcs[:3], 72)
            drops.note(st + F(eighth % 4, 2), F(1, 2), tones[idx] + 12 * (octv - 1), 52)
            for e in range(4):
                perc.note(st + F(e, 2), F(1, 4), SHAKER, 42 if e % 2 == 0 else 30)
            perc.note(st + 1, F(1, 4), HI_WOOD, 48)

    t = F(0)
    backing(["F F", "C7 C7"], t, False)         # two bars of drizzle before the tune
    t += 8
    form = [(part_a, a_chords, marimba, 0), (part_a, a_chords, flute, 1),
            (part_b, b_chords, pizz, 1), (part_a, a_chords, marimba, 2)]
    for text, bars, lead, variant in form:
        ev = section(text, key, unit, bars, 4)
        artic = 0.45 if lead is pizz else 0.7 if lead is marimba else 0.85
        melody(lead, t, ev, 96 if lead is not flute else 86, 1, accent=10,
               artic=artic, transpose=12)
        if variant == 2:
            melody(flute, t, ev, 64, 1, accent=4, artic=0.85, transpose=24)
        backing(bars, t, variant > 0)
        t += duration(ev)
    # the shower ends: a few last drops falling down, then quiet
    for k, n in enumerate((101, 96, 93, 89, 84, 77)):
        drops.note(t + F(k, 2), F(1, 2), n, 60 - 4 * k)
    marimba.note(t, 2, 77, 80)
    bass.note(t, F(1, 2), 41, 80)
    s.tempo(t, 96)
    return s


TUNES = [
    ("cooleys.mid", cooleys),
    ("wilucome.mid", irish_washerwoman),
    ("highreel.mid", drowsy_maggie),
    ("pipeswed.mid", the_kesh),
    ("ballet.mid", ode_to_joy),
    ("furelise2.mid", fur_elise),
    ("duits.mid", ach_du_lieber_augustin),
    ("singingrain.mid", rain_dance),
]


def check(path):
    """Read the file back and make sure it is the kind of file the game can play."""
    mid = mido.MidiFile(path)
    assert mid.type == 1 and len(mid.tracks) >= 3, path
    assert mid.length >= 30, f"{path}: only {mid.length:.1f} s"
    programs = {m.program for tr in mid.tracks for m in tr if m.type == "program_change"}
    assert programs, path
    return mid.length


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, make in TUNES:
        path = os.path.join(OUT_DIR, name)
        make().save(path)
        print(f"{os.path.relpath(path)}: {check(path):.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
