#!/usr/bin/python3
"""Runs every benchmark, prints one table and writes it to bench/results.md.

   bench/run_bench.py [--build build] [--runs 5] [--idle-seconds 30] [--out bench/results.md]

Each benchmark program prints "<key> <value>" lines; a key ending in ".floor" is the floor measured
in the same run, in turn with the figure. Everything graphical runs on a private Xvfb display
with the xcb platform, and sound on SDL's dummy driver (real time, no sound card).
"""
import argparse
import datetime
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
from collections import defaultdict

# key, figure, unit, target (text), test of the median (or of the ratio) against the target
ROWS = [
    ("startup.cpu_ms", "start-up: processor time, launch to splash window mapped", "ms", "<= 1.3 x floor",
     lambda m, r: r <= 1.3),
    ("startup.cpu_ms@1920x1080", "start-up at 1920 x 1080, fit: processor time", "ms", "<= 1.3 x floor",
     lambda m, r: r <= 1.3),
    ("startup.cpu_ms@3840x2160", "start-up at 3840 x 2160, fit: processor time", "ms", "<= 1.3 x floor",
     lambda m, r: r <= 1.3),
    # Where the start-up goes: the program with its factor given (no screen measured before the
    # application), and the floor loading its font before it is shown, as the splash must.
    ("startup.given.cpu_ms", "start-up, the fit given as --scale (no screen measured): processor time", "ms", "",
     None),
    ("startup.textfirst.cpu_ms", "start-up against a floor that loads its font before it is shown: processor time",
     "ms", "", None),
    ("startup.ms", "start-up: launch to splash window mapped", "ms", "", None),
    ("startup.ms@1920x1080", "start-up at 1920 x 1080, fit", "ms", "", None),
    ("startup.ms@3840x2160", "start-up at 3840 x 2160, fit", "ms", "", None),
]
# The screen changes, at each screen size (the game fitted to it): click to the next screen's first frame.
CHANGES = [
    ("change.choice_to_name_ms", "choice's Sluiten to the name prompt"),
    ("change.name_to_game_ms", "name's OK to the game screen"),
    ("change.game_to_info_ms", "info icon to the info screen"),
    ("change.info_to_game_ms", "info screen's agreement button to the game"),
    ("change.game_to_help_ms", "help icon to the help screen"),
    ("change.close_to_question_ms", "close icon to the question"),
    ("change.question_to_viewer_ms", "question's Ja to the viewer"),
    ("change.viewer_to_goodbye_ms", "viewer's Sluiten to the goodbye"),
]
# Every change has a target on the two larger screens.
CHANGE_TARGETS = {"1920x1080": 50, "3840x2160": 80}
for size in ("1280x1024", "1920x1080", "3840x2160"):
    for key, label in CHANGES:
        limit = CHANGE_TARGETS.get(size)
        suffix = "" if size == "1280x1024" else "@" + size
        ROWS.append((key + suffix, f"{label}, {size.replace('x', ' x ')}", "ms",
                     f"<= {limit} ms" if limit else "", (lambda m, r, l=limit: m <= l) if limit else None))
ROWS += [
    ("mem.rss_playing_mib", "RSS, 6-card game, music playing", "MiB", "<= 63 MiB", lambda m, r: m <= 63),
    ("mem.rss_playing_mib@1920x1080", "RSS at 1920 x 1080 fit, music playing", "MiB", "<= 68 MiB",
     lambda m, r: m <= 68),
    ("mem.rss_playing_mib@3840x2160", "RSS at 3840 x 2160 fit, music playing", "MiB", "", None),
    ("mem.rss_halted_mib@1920x1080", "RSS at 1920 x 1080 fit, music halted", "MiB", "", None),
    ("mem.rss_halted_mib@3840x2160", "RSS at 3840 x 2160 fit, music halted", "MiB", "", None),
    ("mem.pss_playing_mib", "PSS, 6-card game, music playing", "MiB", "", None),
    ("program.rss_mib", "RSS, the program through the choice into the 6-card game, accessibility bridge on, "
     "music playing", "MiB", "", None),
    ("mem.rss_halted_mib", "RSS, 6-card game, music halted, audio closed", "MiB", "", None),
    ("mem.pss_halted_mib", "PSS, 6-card game, music halted, audio closed", "MiB", "", None),
    ("idle.close_s", "audio device closed, after the halt", "s", "", None),
    ("idle.cpu_halted_s", "idle CPU per 30 s, music halted", "s", "<= 1.2 x floor", lambda m, r: r <= 1.2),
    ("idle.cpu_playing_s", "idle CPU per 30 s, music playing", "s", "<= 1.1 x floor", lambda m, r: r <= 1.1),
    ("idle.cpu_silent_s", "idle CPU per 30 s, audio never opened", "s", "", None),
    ("guess.card_painted_ms", "guess: click to card painted", "ms", "<= 16 ms", lambda m, r: m <= 16),
    ("guess.card_flushed_ms", "guess: click to card frame flushed", "ms", "<= 16 ms", lambda m, r: m <= 16),
    ("guess.sound_ms", "guess: click to first effect sample", "ms", "<= 30 ms", lambda m, r: m <= 30),
    ("pause.sound_ms", "guess after a 10 s pause: click to first effect sample", "ms", "<= 30 ms",
     lambda m, r: m <= 30),
    ("pause.click_cpu_ms", "guess after a 10 s pause: CPU of the click", "ms", "", None),
    ("speech.guess_ms", "voice: guess's click to the first spoken sample on the output", "ms", "", None),
    ("speech.tick_ms", "voice: tick of Voorlezen to the first spoken sample, the tick starting the service", "ms",
     "<= 2000 ms", lambda m, r: m <= 2000),
    ("speech.tick_warm_ms", "voice: tick of Voorlezen to the first spoken sample, the service running", "ms", "",
     None),
    ("speech.end_ms", "voice: the program ended by a signal while it speaks, to its speech's end", "ms",
     "<= 500 ms", lambda m, r: m <= 500),
    ("speech.idle_cpu_s", "idle CPU per 30 s, voice on (connected, has spoken)", "s", "<= 1.2 x floor",
     lambda m, r: r <= 1.2),
    ("duck.margin_db", "voice above the start tune in the speech band, music stepped back", "dB", ">= 10 dB",
     lambda m, r: m >= 10),
    ("duck.margin_left_db", "voice above the start tune in the speech band, music not stepped back", "dB", "",
     None),
    ("duck.back_ms", "music back within 1 dB of its level, from the voice's last sound", "ms", "<= 1000 ms",
     lambda m, r: m <= 1000),
    ("duck.told_ms", "of that, the voice telling it has stopped", "ms", "", None),
    ("duck.drop_db", "music's level while the voice is heard, against before", "dB", "", None),
    ("duck.music_peak_dbfs", "music's peak while the voice is heard", "dBFS", "", None),
    ("duck.voice_peak_dbfs", "the voice's own peak", "dBFS", "", None),
    ("help.frame_ms", "help: compose one frame (3000 lines)", "ms", "< 2 ms", lambda m, r: m < 2),
    ("help.scroll_cpu_pct", "help: CPU share while scrolling", "%", "", None),
    ("topten.disk_ms", "top-10 update, ext4 disk", "ms", "<= 1.5 x floor", lambda m, r: r <= 1.5),
    ("topten.tmpfs_ms", "top-10 update, tmpfs", "ms", "< 1 ms", lambda m, r: m < 1),
    ("font.to_playing_ms", "music: play request to playing", "ms", "", None),
    ("font.request_call_ms", "music: play request call on the UI thread", "ms", "", None),
    ("font.ui_blocked_ms", "music: longest UI event-loop gap, starting", "ms", "<= 20 ms", lambda m, r: m <= 20),
    ("font.tune_change_ms", "music: change of tune to playing", "ms", "", None),
]


def median(values):
    return statistics.median(values) if values else None


def fmt(v):
    if v is None:
        return "-"
    if abs(v) >= 100:
        return f"{v:.0f}"
    if abs(v) >= 10:
        return f"{v:.1f}"
    if abs(v) >= 1:
        return f"{v:.2f}"
    return f"{v:.3f}"


class Bench:
    def __init__(self, build, env):
        self.build = build
        self.env = env
        self.samples = defaultdict(list)
        # Added to every key taken: the figures of another screen size go into rows of their own.
        self.suffix = ""

    def exe(self, name):
        return os.path.join(self.build, "bench", name)

    def take(self, output):
        for line in output.splitlines():
            parts = line.split()
            if len(parts) == 2:
                try:
                    key = parts[0]
                    if self.suffix:
                        key = key[:-6] + self.suffix + ".floor" if key.endswith(".floor") else key + self.suffix
                    self.samples[key].append(float(parts[1]))
                except ValueError:
                    pass

    def run(self, cmd, extra_env=None):
        env = dict(self.env, **(extra_env or {}))
        p = subprocess.run(cmd, env=env, cwd=self.build, capture_output=True, text=True, timeout=900)
        self.take(p.stdout)
        if p.returncode != 0:
            print(f"  failed ({p.returncode}): {' '.join(cmd)}\n{p.stderr[-2000:]}", file=sys.stderr)

    def together(self, *cmds):
        """Runs processes side by side (for processor time, which each process counts alone)."""
        procs = [subprocess.Popen(c, env=self.env, cwd=self.build, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True) for c in cmds]
        for c, p in zip(cmds, procs):
            out, err = p.communicate(timeout=900)
            self.take(out)
            if p.returncode != 0:
                print(f"  failed ({p.returncode}): {' '.join(c)}\n{err[-2000:]}", file=sys.stderr)


def start_xvfb(size="1280x1024"):
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", size + "x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
    os.close(r)
    return xvfb, ":" + number.decode().strip()


def fit_factor(b):
    """The factor the program fits itself to on this display, as its own choice prints it (kk-demo)."""
    p = subprocess.Popen([os.path.join(b.build, "kk-demo"), "--scale", "fit", "intro"], env=b.env, cwd=b.build,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        for line in p.stderr:
            if line.startswith("kk-demo: scale "):
                return line.split()[-1]
        return None
    finally:
        p.kill()
        p.wait()


def machine_note():
    cpu = "unknown processor"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    mem = ""
    try:
        kb = int(open("/proc/meminfo").readline().split()[1])
        mem = f", {kb / 1024 / 1024:.1f} GiB RAM"
    except (OSError, ValueError, IndexError):
        pass
    try:
        load = open("/proc/loadavg").read().split()[0]
    except OSError:
        load = "?"
    return f"{cpu}{mem}; Linux {platform.release()}; load average {load} at the start"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--idle-seconds", type=int, default=30)
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "results.md"))
    ap.add_argument("--only", default="", help="comma-separated parts to run (startup, changes, memory, idle, "
                    "guess, speech, duck, help, topten, sound, large); all by default")
    args = ap.parse_args()
    only = set(filter(None, args.only.split(",")))
    want = lambda part: not only or part in only
    build = os.path.abspath(args.build)
    runs = max(5, args.runs)
    note = machine_note()
    nproc = subprocess.run(["nproc"], capture_output=True, text=True).stdout.strip() or str(os.cpu_count())

    xvfb, display = start_xvfb()
    runtime = tempfile.mkdtemp(prefix="kk-bench-")
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", SDL_AUDIODRIVER="dummy",
               XDG_RUNTIME_DIR=runtime)
    b = Bench(build, env)

    def startup(*options):
        """The program's start-up and the floor's, launched in turn (bench_mapwatch)."""
        b.run([b.exe("bench_mapwatch"), *options, str(max(runs, 9)), build, os.path.join(build, "kaartenklim"),
               b.exe("bench_floor_window")])
    tune = os.path.join(build, "Geluid", "cooleys.mid")
    session = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "voice", "speech-session")
    try:
        if want("startup"):
            print(f"start-up ({runs} runs each, program and floor in turn)...", flush=True)
            startup()
            fit = fit_factor(b)
            if fit:
                startup("--key", "startup.given", "--args", "--scale " + fit)
            startup("--key", "startup.textfirst", "--floor-args", "--text-first")

        if want("changes"):
            print(f"screen changes ({runs} runs)...", flush=True)
            for _ in range(runs):
                b.run([b.exe("bench_game"), "changes", build])

        if want("memory"):
            print("memory...", flush=True)
            session = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "voice",
                                   "speech-session")
            through = os.path.join(os.path.dirname(os.path.abspath(__file__)), "program", "program_memory.py")
            for _ in range(runs):
                b.run([b.exe("bench_game"), "memory", build])
                b.run([b.exe("bench_floor_window"), "--memory"])
                b.run([b.exe("bench_floor_music"), "--memory", tune])
                b.run([session, "--timeout", "300", "--", "dbus-run-session", "--", "/usr/bin/python3", through,
                       os.path.join(build, "kaartenklim")])

        if want("idle"):
            print(f"idle cost ({runs} x 2 x {args.idle_seconds} s)...", flush=True)
            s = str(args.idle_seconds)
            for _ in range(runs):
                b.together([b.exe("bench_game"), "idle", build, "halted", s],
                           [b.exe("bench_game"), "idle", build, "silent", s],
                           [b.exe("bench_floor_window"), "--idle", s])
                b.together([b.exe("bench_game"), "idle", build, "playing", s],
                           [b.exe("bench_floor_music"), "--idle", s, tune])

        if want("guess"):
            print("a guess...", flush=True)
            b.run([b.exe("bench_game"), "guess", build, str(max(runs, 9))])

        if want("guess"):
            print(f"a guess after a pause ({runs} x 10 s)...", flush=True)
            b.run([b.exe("bench_game"), "pause", build, str(runs), "10"])

        if want("speech"):
            print(f"the voice: a guess to the first spoken sample ({max(runs, 9)} runs)...", flush=True)
            b.run([session, "--timeout", "600", "--", b.exe("bench_speech"), "guess", build, str(max(runs, 9))])
            print(f"the voice: the tick to the first spoken sample ({runs} runs each, a session each)...", flush=True)
            for _ in range(runs):
                for start in ("cold", "warm"):
                    b.run([session, "--timeout", "120", "--", b.exe("bench_speech"), "tick", build, start])
            print(f"the voice: the program's end by a signal to its speech's end ({runs} runs each)...", flush=True)
            ending = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "voice", "speech_end.py")
            for _ in range(runs):
                for row in (["TERM"], ["INT", "--reader"]):
                    b.run([session, "--timeout", "300", "--", "dbus-run-session", "--", "/usr/bin/python3", ending,
                           os.path.join(build, "kaartenklim")] + row)
            print(f"the voice: idle cost ({runs} x {args.idle_seconds} s)...", flush=True)
            s = str(args.idle_seconds)
            for _ in range(runs):
                b.together([session, "--", b.exe("bench_speech"), "idle", build, s, "voice"],
                           [session, "--", b.exe("bench_speech"), "idle", build, s, "none"])

        if want("duck"):
            # The voice on the null output x, the game's sound on a second one, m, each recorded apart.
            print(f"the music stepping back while the voice speaks ({runs} runs)...", flush=True)
            b.run([session, "--timeout", "600", "--sink", "m", "--conf-line", 'AudioPulseDevice "x"', "--",
                   "env", "PULSE_SINK=m", "SDL_AUDIODRIVER=pulseaudio", b.exe("bench_speech"), "duck", build,
                   str(runs)])

        if want("help"):
            print("help screen...", flush=True)
            b.run([os.path.join(build, "bench", "help", "bench_help")], {"BENCH_RUNS": str(runs)})

        if want("topten"):
            print("top-10 update...", flush=True)
            b.run([b.exe("bench_topten"), "200", build, "topten.disk_ms"])
            b.run([b.exe("bench_topten"), "200", "/dev/shm", "topten.tmpfs_ms"])

        if want("sound"):
            print("sound font and first tune...", flush=True)
            for _ in range(runs):
                b.run([os.path.join(build, "bench", "sound", "bench_sound"), "--once", tune])
                b.run([b.exe("bench_floor_music"), "--font", tune])
    finally:
        xvfb.terminate()
        xvfb.wait()

    # The same start-up, screen changes and memory on larger screens, where the game is drawn larger
    # to fit them.
    try:
        for size in ("1920x1080", "3840x2160") if want("large") else ():
            xvfb, display = start_xvfb(size)
            b.env = dict(env, DISPLAY=display)
            b.suffix = "@" + size
            try:
                print(f"start-up, screen changes and memory at {size} ({runs} runs each)...", flush=True)
                startup()
                for _ in range(runs):
                    b.run([b.exe("bench_game"), "changes", build])
                for _ in range(runs):
                    b.run([b.exe("bench_game"), "memory", build])
            finally:
                xvfb.terminate()
                xvfb.wait()
    finally:
        shutil.rmtree(runtime, ignore_errors=True)

    header = ["figure", "median", "min", "max", "floor median", "ratio", "target", "met?"]
    rows = []
    missing = []
    for key, label, unit, target, test in ROWS:
        v = b.samples.get(key, [])
        f = b.samples.get(key + ".floor", [])
        if not v:
            missing.append(key)
            rows.append([label, "-", "-", "-", "-", "-", target or "-", "not measured"])
            continue
        m, fm = median(v), median(f)
        ratio = m / fm if fm else None
        met = "-" if test is None else ("yes" if test(m, ratio if ratio is not None else float("inf")) else "NO")
        rows.append([f"{label} ({unit}, n={len(v)})", fmt(m), fmt(min(v)), fmt(max(v)), fmt(fm),
                     f"{ratio:.2f}" if ratio is not None else "-", target or "-", met])

    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "  ".join(c.ljust(widths[i]) if i == 0 else c.rjust(widths[i]) for i, c in enumerate(r))
    print()
    print(line(header))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))

    # Resident memory by kind of mapping: keys "rss.<kind>.<column>".
    columns = [("game_playing", "game, music playing"), ("game_halted", "game, halted, audio closed"),
               ("floor_music", "floor with music"), ("floor_window", "floor window")]
    kinds = sorted({k.split(".")[1] for k in b.samples if k.startswith("rss.")})
    mem_header = ["RSS by mapping (MiB, median)"] + [c[1] for c in columns]
    mem_rows = []
    for kind in kinds + ["total"]:
        cells = []
        for col, _ in columns:
            if kind == "total":
                v = sum(median(b.samples.get(f"rss.{k}.{col}", [])) or 0 for k in kinds)
            else:
                v = median(b.samples.get(f"rss.{kind}.{col}", []))
            cells.append(fmt(v))
        mem_rows.append([kind.replace("_", " ")] + cells)
    mem_widths = [max(len(r[i]) for r in mem_rows + [mem_header]) for i in range(len(mem_header))]
    mem_line = lambda r: "  ".join(c.ljust(mem_widths[i]) if i == 0 else c.rjust(mem_widths[i])
                                   for i, c in enumerate(r))
    print()
    print(mem_line(mem_header))
    print("  ".join("-" * w for w in mem_widths))
    for r in mem_rows:
        print(mem_line(r))

    now = datetime.datetime.now().astimezone().strftime("%Y-%m-%d %H:%M %Z")
    with open(args.out, "w") as out:
        out.write("# Benchmark results\n\n")
        out.write(f"- date: {now}\n- nproc: {nproc}\n")
        out.write(f"- machine: {note}\n")
        out.write("- display: Xvfb (xcb platform), sound: SDL dummy driver; build: RelWithDebInfo\n")
        out.write(f"- runs: {runs} per figure at least (frames and top-10 updates: hundreds), idle interval "
                  f"{args.idle_seconds} s\n\n")
        out.write("| " + " | ".join(header) + " |\n")
        out.write("|" + "|".join(["---"] + ["---:"] * 6 + [":---:"]) + "|\n")
        for r in rows:
            out.write("| " + " | ".join(r) + " |\n")
        out.write("\nProduced by `make bench` (bench/run_bench.py). Floors: start-up and memory/idle with music "
                  "halted: a minimal Qt 6 Widgets window (bench/floor); with music: the same window playing the "
                  "tune straight through SDL2_mixer; a guess: a plain widget repainting a picture in memory, and "
                  "Mix_PlayChannel of the same WAV already loaded, on the same device; help: the same frame without "
                  "its text; top-10: QSaveFile replacing the same bytes, the folder synced, and reading them back; "
                  "music block: the event loop's own longest gap before any music; the voice: the same sentence given "
                  "straight to the voice, without a click, and for its idle cost the same game screen without a voice (inside tests/voice/speech-session: speech-dispatcher, "
                  "espeak-ng, a PulseAudio null output read from its monitor in chunks of 10 ms). The music stepping "
                  "back (`bench_speech duck`): the voice on one null output, the game's music (SDL's PulseAudio "
                  "driver) on another, both recorded; levels are RMS in dBFS of the two channels' mean, the speech "
                  "band 300 to 3400 Hz, over the 50 ms windows in which the voice is heard; the time back is "
                  "measured on a held ocarina note, from the voice's last heard window to the music within 1 dB of "
                  "its level before, in 20 ms windows. Start-up processor time: the "
                  "program's, all threads, until its first window is mapped (it is then killed), from wait4. "
                  "Screen changes: `bench_game changes` runs the program from its start with the real boxes and "
                  "clicks its way through at a player's pace (600 ms after each screen's first frame; the pointer "
                  "comes onto an icon 400 ms before the click on it; the question is asked with a help screen "
                  "open); each figure runs from the click to the end of the first round of painting of the next "
                  "window (painted and handed to the X server).\n")
        out.write("\n| " + " | ".join(mem_header) + " |\n")
        out.write("|" + "|".join(["---"] + ["---:"] * len(columns)) + "|\n")
        for r in mem_rows:
            out.write("| " + " | ".join(r) + " |\n")
        out.write("\nFrom /proc/<pid>/smaps (bench/benchutil.h): each mapping's Rss by its name. Sound libraries: "
                  "SDL, SDL_mixer, FluidSynth and the libraries they load, and the audio module; shared memory: "
                  "the window's back buffer (MIT-SHM); heap and anonymous: what malloc holds (anonymous: large "
                  "blocks, other threads' arenas, thread stacks).\n")
    print(f"\nwritten to {args.out}")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
