#!/usr/bin/python3
"""Check the generated runtime data: sounds, tunes, help text, agreement, score files.

  /usr/bin/python3 tools/check-data.py              check the files in the tree
  /usr/bin/python3 tools/check-data.py --self-test  also feed each check a broken
                                                    file and make sure it complains

Each check returns a list of problems; an empty list means the file is fine.
"""
import os
import struct
import sys
import tempfile
import wave

import mido

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SOUNDS = ["goed.wav", "fout.wav"]
TUNES = ["wilucome.mid", "ballet.mid", "highreel.mid", "furelise2.mid",
         "duits.mid", "singingrain.mid", "pipeswed.mid", "cooleys.mid"]
FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"


def check_wav(path):
    problems = []
    data = open(path, "rb").read()
    if len(data) < 44 or data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        return ["not a RIFF/WAVE file"]
    if struct.unpack("<I", data[4:8])[0] != len(data) - 8:
        problems.append("RIFF size does not match the file size")
    if data[12:16] != b"fmt ":
        problems.append("fmt chunk is not first")
    fmt, channels, rate, _, _, bits = struct.unpack("<HHIIHH", data[20:36])
    if fmt != 1:
        problems.append(f"format {fmt}, not PCM")
    if bits != 16 or rate not in (22050, 44100) or channels not in (1, 2):
        problems.append(f"{bits} bit, {rate} Hz, {channels} channels")
    if problems:
        return problems
    if data.endswith(b" "):
        problems.append("file ends in space bytes")
    with wave.open(path, "rb") as w:
        seconds = w.getnframes() / w.getframerate()
        frames = w.readframes(w.getnframes())
    if seconds > 1.0:
        problems.append(f"{seconds:.2f} s long")
    peak = max(abs(v) for (v,) in struct.iter_unpack("<h", frames))
    if peak >= 32767:
        problems.append("clipped")
    return problems


def check_midi(path, min_seconds=30):
    try:
        mid = mido.MidiFile(path)
    except Exception as e:          # mido raises several kinds on a bad file
        return [f"does not parse: {e}"]
    problems = []
    if mid.type != 1 or len(mid.tracks) < 3:
        problems.append(f"type {mid.type} with {len(mid.tracks)} tracks")
    if mid.length < min_seconds:
        problems.append(f"only {mid.length:.1f} s")
    programs = 0
    for tr in mid.tracks:
        sounding = {}
        tick = 0
        for msg in tr:
            tick += msg.time
            if msg.type == "program_change":
                programs += 1
            elif msg.type == "note_on" and msg.velocity > 0:
                key = (msg.channel, msg.note)
                if key in sounding:
                    problems.append(f"{tr.name}: note {msg.note} struck again at {tick} "
                                    f"while still sounding")
                sounding[key] = tick
            elif msg.type in ("note_off", "note_on"):
                if sounding.pop((msg.channel, msg.note), None) is None:
                    problems.append(f"{tr.name}: note {msg.note} released at {tick} "
                                    f"but never struck")
        for (ch, note), start in sounding.items():
            problems.append(f"{tr.name}: note {note} from {start} is never released")
    if not programs:
        problems.append("no program changes")
    return problems


def check_help(path):
    raw = open(path, "rb").read()
    try:
        text = raw.decode("cp1252")
    except UnicodeDecodeError as e:
        return [f"not Windows-1252: {e}"]
    problems = []
    if not text.endswith("\r\n"):
        problems.append("last line has no CR LF")
    if text.replace("\r\n", "").count("\n") or text.replace("\r\n", "").count("\r"):
        problems.append("line ends other than CR LF")
    lines = text.split("\r\n")[:-1]
    if not 40 <= len(lines) <= 120:
        problems.append(f"{len(lines)} lines")
    try:
        from PIL import ImageFont
        font = ImageFont.truetype(FONT, 16)
        for i, line in enumerate(lines, 1):
            if font.getlength(line) > 557:
                problems.append(f"line {i} too wide for the panel")
    except (ImportError, OSError):
        problems += [f"line {i} too long" for i, l in enumerate(lines, 1) if len(l) > 50]
    if not any(l == "" for l in lines):
        problems.append("no empty lines between paragraphs")
    return problems


def check_agreement(path):
    raw = open(path, "rb").read()
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        return ["not UTF-8"]
    problems = []
    if "\r" in text:
        problems.append("contains CR; LF line ends expected")
    if not 5000 <= len(text) <= 5400:
        problems.append(f"{len(text)} characters")
    if "\n\n\n" in text or "\n\n" not in text:
        problems.append("paragraphs must be separated by exactly one empty line")
    for word in ("Kaartenklim", "TAVIRO", "freeware", "Nederlands recht", "e-mail", "top-10"):
        if word not in text:
            problems.append(f"does not mention {word}")
    return problems


def check_empty(path):
    return [] if os.path.getsize(path) == 0 else [f"{os.path.getsize(path)} bytes, should be empty"]


def all_checks():
    geluid = os.path.join(ROOT, "data", "Geluid")
    jobs = [(check_wav, os.path.join(geluid, n)) for n in SOUNDS]
    jobs += [(check_midi, os.path.join(geluid, n)) for n in TUNES]
    jobs.append((check_help, os.path.join(ROOT, "data", "Data", "Help.txt")))
    jobs.append((check_agreement, os.path.join(ROOT, "res", "text", "overeenkomst.txt")))
    jobs += [(check_empty, os.path.join(ROOT, "data", "Data", n))
             for n in ("scores1.dat", "scores2.dat")]
    return jobs


def self_test(jobs):
    """Break a copy of each kind of file in a typical way; every check must notice."""
    by_check = {}
    for check, path in jobs:
        by_check.setdefault(check, path)
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        def broken(name, check, data):
            nonlocal failures
            p = os.path.join(tmp, name)
            with open(p, "wb") as f:
                f.write(data)
            found = check(p)
            print(f"  self-test {name}: {'caught' if found else 'MISSED'}")
            failures += not found

        wav = open(by_check[check_wav], "rb").read()
        broken("padded.wav", check_wav, wav + b"    ")
        broken("float.wav", check_wav, wav[:20] + struct.pack("<H", 3) + wav[22:])

        mid = mido.MidiFile(by_check[check_midi])
        for tr in mid.tracks:
            offs = [i for i, m in enumerate(tr) if m.type == "note_off"]
            if offs:
                tr[offs[-1]] = mido.MetaMessage("text", text="x", time=tr[offs[-1]].time)
                break
        p = os.path.join(tmp, "stuck.mid")
        mid.save(p)
        broken("stuck.mid", check_midi, open(p, "rb").read())
        short = mido.MidiFile(by_check[check_midi])     # same notes at 600 beats a minute
        for tr in short.tracks:
            for i, m in enumerate(tr):
                if m.type == "set_tempo":
                    tr[i] = m.copy(tempo=100000)
        short.save(p)
        broken("fast.mid", check_midi, open(p, "rb").read())

        help_raw = open(by_check[check_help], "rb").read()
        broken("lf.txt", check_help, help_raw.replace(b"\r\n", b"\n"))
        # "Á" in UTF-8 is C3 81, and 81 is a byte Windows-1252 leaves undefined
        broken("utf8.txt", check_help, help_raw.decode("cp1252").replace("Welkom", "\u00c1 Welkom")
               .encode("utf-8"))
        broken("wide.txt", check_help, help_raw.replace(b"KAARTENKLIM\r\n", b"KAARTENKLIM " * 6 + b"\r\n", 1))

        agr = open(by_check[check_agreement], "rb").read()
        broken("crlf.txt", check_agreement, agr.replace(b"\n", b"\r\n"))
        broken("half.txt", check_agreement, agr[:len(agr) // 2])
        broken("scores.dat", check_empty, b"x")
    return failures


def main():
    jobs = all_checks()
    bad = 0
    for check, path in jobs:
        problems = check(path)
        print(f"{os.path.relpath(path)}: {'ok' if not problems else '; '.join(problems[:5])}")
        bad += bool(problems)
    if "--self-test" in sys.argv[1:]:
        bad += self_test(jobs)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
