#!/usr/bin/python3
"""The real program's memory at rest in the game, reached as a player reaches it: the splash, the
variant choice (where the switch Voorlezen is shown), "Sluiten", the name, the 6-card game with its
music playing; the accessibility bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, as under a desktop
with assistive technology), driven through it.

    program_memory.py PROGRAM [--voorlezen] [--rest SECONDS]

Run inside tests/voice/speech-session (the desktop's speech service as a player's session has it)
and dbus-run-session, on a private Xvfb at 1280 x 1024. Prints "<key> <value>" lines, as the other
benchmarks do: the resident and proportional set size in MiB ("program.rss_mib", "program.pss_mib")
and the resident memory by kind of mapping ("program.rss.<kind>_mib"), after SECONDS (default 5) at
rest in the game.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "desktop"))
import atspi_round as game  # noqa: E402


def kind(name, program):
    """The kind of a mapping, by its name, as bench/benchutil.h sorts them."""
    if not name:
        return "anonymous"
    if name in ("[heap]", "[stack]"):
        return name.strip("[]")
    if name.startswith(("/SYSV", "/memfd:", "/dev/shm/")):
        return "shared_memory"
    if name == program:
        return "program"
    if "/libQt6" in name:
        return "Qt_libraries"
    if any(s in name for s in ("libSDL2", "libfluidsynth", "libsndfile", "libpulse", "libasound", "libinstpatch",
                               "kaartenklim-audio", "libFLAC", "libvorbis", "libogg", "libopus", "libmpg123")):
        return "sound_libraries"
    if "speech" in name or "texttospeech" in name:
        return "speech_libraries"
    if ".so" in name:
        return "other_libraries"
    return "other_files"


def memory(pid, program):
    totals = {}
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            if line.startswith("Rss:"):
                totals["program.rss_mib"] = int(line.split()[1]) / 1024
            elif line.startswith("Pss:"):
                totals["program.pss_mib"] = int(line.split()[1]) / 1024
    by_kind = {}
    current = "anonymous"
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            fields = line.split()
            if fields and "-" in fields[0] and len(fields) >= 5 and not fields[0].endswith(":"):
                name = line.split(None, 5)[5].strip() if len(fields) >= 6 else ""
                current = kind(name.replace(" (deleted)", ""), program)
            elif fields and fields[0] == "Rss:":
                by_kind[current] = by_kind.get(current, 0) + int(fields[1]) / 1024
    for k, v in sorted(by_kind.items()):
        totals["program.rss.%s_mib" % k] = v
    threads = len(os.listdir("/proc/%d/task" % pid))
    totals["program.threads"] = threads
    return totals


def main():
    program = sys.argv[1]
    voorlezen = "--voorlezen" in sys.argv
    rest = float(sys.argv[sys.argv.index("--rest") + 1]) if "--rest" in sys.argv else 5.0
    work = tempfile.mkdtemp(prefix="kk-memory-")
    xvfb, display = game.start_xvfb("1280x1024x24")
    proc = None
    try:
        os.environ["DISPLAY"] = display
        subprocess.run(["dbus-update-activation-environment", "DISPLAY=" + display,
                        "GSETTINGS_BACKEND=memory"], check=True)
        import pyatspi
        from gi.repository import GLib
        game.pyatspi, game.GLib = pyatspi, GLib
        program = game.copy_application(program, work)
        env = dict(os.environ)
        env.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "SDL_AUDIODRIVER": "dummy",
            "XDG_DATA_HOME": os.path.join(work, "share"),
            "XDG_CONFIG_HOME": os.path.join(work, "config"),
            "GSETTINGS_BACKEND": "memory",
            "QT_LOGGING_RULES": "qt.qpa.*=false;qt.accessibility.*=false",
        })
        # The working folder holds Geluid: the music plays, as `make run` starts the program.
        errors = open(os.environ["KK_MEMORY_STDERR"], "w") if os.environ.get("KK_MEMORY_STDERR") else subprocess.DEVNULL
        proc = subprocess.Popen([program] + (["--voorlezen"] if voorlezen else []), cwd=work, env=env,
                                stderr=errors)
        app = game.wait_for("the program on the accessibility bus", lambda: game.application(proc.pid))
        choice = game.wait_for("the variant choice", lambda: game.find_window(app, pyatspi.ROLE_FRAME, "  KAARTENKLIM"))
        box = game.wait_for("the check box Voorlezen",
                            lambda: game.descendants(choice, pyatspi.ROLE_CHECK_BOX, "Voorlezen"))[0]
        # A player reads the choice for a while.
        time.sleep(2)
        print("voorlezen.enabled %d" % int(box.getState().contains(pyatspi.STATE_ENABLED)), flush=True)
        game.press(game.wait_for("Sluiten", lambda: game.button(choice, "Sluiten")))
        prompt = game.wait_for("the name prompt", lambda: game.find_window(app, pyatspi.ROLE_DIALOG, "JE NAAM IS ..."))
        field = game.wait_for("the name field", lambda: game.descendants(prompt, pyatspi.ROLE_TEXT))[0]
        field.queryEditableText().setTextContents("Anna")
        game.wait_for("the name in the field", lambda: field.queryText().getText(0, -1) == "Anna")
        game.press(game.wait_for("OK", lambda: game.button(prompt, "OK")))
        game.wait_for("the game screen", lambda: next(
            (w for w in app if w is not None and w.getRole() == pyatspi.ROLE_FRAME
             and "KAARTEN" in w.name and game.showing(w) and game.button(w, "Inzet 1")), None))
        time.sleep(rest)
        for key, value in memory(proc.pid, os.path.realpath(program)).items():
            print("%s %.2f" % (key, value), flush=True)
        if os.environ.get("KK_MEMORY_TRIM"):
            # What malloc holds free: handed back by malloc_trim, called from a debugger.
            names = sorted(open("/proc/%d/task/%s/comm" % (proc.pid, t)).read().strip()
                           for t in os.listdir("/proc/%d/task" % proc.pid))
            print("threads: " + ", ".join(names), flush=True)
            subprocess.run(["gdb", "-p", str(proc.pid), "-batch", "-ex", "call (void) malloc_stats()", "-ex", "call (int) malloc_trim(0)"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            trimmed = memory(proc.pid, os.path.realpath(program))
            print("program.rss_trimmed_mib %.2f" % trimmed["program.rss_mib"], flush=True)
            print("program.rss.anonymous_trimmed_mib %.2f" % trimmed.get("program.rss.anonymous_mib", 0), flush=True)
        if os.environ.get("KK_MEMORY_MAPS"):
            with open("/proc/%d/smaps" % proc.pid) as f, open(os.environ["KK_MEMORY_MAPS"], "w") as out:
                out.write(f.read())
    finally:
        if proc is not None:
            proc.kill()
            proc.wait()
        xvfb.send_signal(signal.SIGTERM)
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
