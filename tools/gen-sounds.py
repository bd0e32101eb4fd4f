#!/usr/bin/python3
"""Make the two sound effects of Kaartenklim.

  data/Geluid/goed.wav  right guess: three rising bell tones, bright and happy
  data/Geluid/fout.wav  wrong guess: a soft falling "wah-wah", friendly, not scary

Both are 16-bit mono PCM at 44100 Hz, under one second long, peaks well below
full scale. The output depends on nothing but this file, so running it twice
gives byte-identical WAVs.

Run from the top of the source tree:  /usr/bin/python3 tools/gen-sounds.py
"""
import os
import struct
import sys
import wave

import numpy as np

RATE = 44100
PEAK = 0.70            # fraction of full scale for the loudest sample
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Geluid")


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def bell(freq, length, t_len):
    """A bell-like tone: a few inharmonic partials that die away at different speeds."""
    t = np.arange(int(t_len * RATE)) / RATE
    partials = [(1.0, 1.0, 5.0), (2.0, 0.45, 7.0), (3.01, 0.20, 10.0), (4.17, 0.10, 14.0)]
    out = np.zeros_like(t)
    for mult, amp, decay in partials:
        out += amp * np.sin(2 * np.pi * freq * mult * t) * np.exp(-decay * t / length)
    attack = np.minimum(t / 0.004, 1.0)          # 4 ms attack, no click
    return out * attack


def chime():
    """C6, E6, G6 struck one after another, each ringing on under the next."""
    total = 0.85
    buf = np.zeros(int(total * RATE))
    for i, note in enumerate((84, 88, 91)):
        start = int(i * 0.11 * RATE)
        tone = bell(midi_hz(note), 0.9, total - i * 0.11)
        buf[start:start + len(tone)] += tone * (0.8 + 0.1 * i)
    return buf


def oops():
    """Two falling notes with a mellow, muted-trumpet-like 'wah' on each."""
    total = 0.80
    t_all = np.arange(int(total * RATE)) / RATE
    buf = np.zeros_like(t_all)
    for start_s, dur, f0, f1 in ((0.0, 0.34, midi_hz(67), midi_hz(66)),
                                 (0.36, 0.44, midi_hz(63), midi_hz(60))):
        n = int(dur * RATE)
        t = np.arange(n) / RATE
        # the pitch slides gently down inside each note
        freq = f0 + (f1 - f0) * (t / dur)
        phase = 2 * np.pi * np.cumsum(freq) / RATE
        # the "wah": upper harmonics swell in and then fade, like a hand opening a mute
        wah = np.sin(np.pi * np.minimum(t / (dur * 0.8), 1.0)) ** 1.5
        tone = (np.sin(phase) + 0.35 * wah * np.sin(2 * phase) + 0.12 * wah * np.sin(3 * phase))
        env = np.minimum(t / 0.02, 1.0) * np.minimum((dur - t) / 0.08, 1.0)
        s = int(start_s * RATE)
        buf[s:s + n] += tone * env
    return buf


def finish(buf):
    """Fade the last 60 ms to silence, scale to PEAK and convert to 16-bit ints."""
    fade = int(0.06 * RATE)
    buf = buf.copy()
    buf[-fade:] *= np.linspace(1.0, 0.0, fade)
    buf[-1] = 0.0
    buf *= PEAK / np.max(np.abs(buf))
    return np.round(buf * 32767).astype("<i2")


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.tobytes())
    check_wav(path)


def check_wav(path):
    """Refuse to leave behind a file the game's loader would choke on."""
    with open(path, "rb") as f:
        data = f.read()
    riff, size, wave_id = struct.unpack("<4sI4s", data[:12])
    assert riff == b"RIFF" and wave_id == b"WAVE" and size == len(data) - 8, path
    fmt_tag, channels, rate, _, _, bits = struct.unpack("<HHIIHH", data[20:36])
    assert data[12:16] == b"fmt " and fmt_tag == 1 and bits == 16 and rate == RATE, path
    assert data[-1] != 0x20, path + ": ends in a space byte"
    with wave.open(path, "rb") as w:
        seconds = w.getnframes() / w.getframerate()
        frames = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    assert seconds <= 1.0, path
    assert np.max(np.abs(frames.astype(int))) < 32767, path
    print(f"{os.path.relpath(path)}: {seconds:.3f} s, peak {np.max(np.abs(frames.astype(int)))}")


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    write_wav(os.path.join(OUT_DIR, "goed.wav"), finish(chime()))
    write_wav(os.path.join(OUT_DIR, "fout.wav"), finish(oops()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
