#!/usr/bin/python3
"""The real program, reading aloud (--voorlezen), ended by a signal while it speaks: its speech stops
with it, and only its own. Another client of the speech service stays connected meanwhile (as a
screen reader is), so that the service does not go away by itself and end the speech with it.

    speech_end.py PROGRAM SIGNAL [--reader] [--limit SECONDS]

Runs inside tests/voice/speech-session and its own D-Bus session (dbus-run-session), on a private
Xvfb; the program is driven through AT-SPI (tests/desktop/atspi_round.py's helpers): the variant
choice's "Sluiten" opens the name prompt, which the program reads aloud (a sentence of several
seconds); once it is heard, SIGNAL (TERM or INT) is sent.

What it expects:
- the program ends by that signal;
- the service was told to cancel the program's own messages (CANCEL SELF), and nobody's else
  (never CANCEL ALL);
- without --reader: the output is silent from at most SECONDS after the signal on;
- with --reader, the other client has a sentence of its own waiting behind the program's: the
  program's sentence is stopped by the speech module at most SECONDS after the signal, and the
  other client's sentence is still said after it.
SECONDS is 4 by default: long before the prompt would have ended by itself (it takes some ten
seconds), and met on a busy machine, where the service itself is slow to stop its module. The
time it took is printed as "speech.end_ms <ms>" (bench/run_bench.py takes it, against half a
second on a quiet machine).
"""
import array
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))
import atspi_round as game  # noqa: E402

RATE, FRAME_BYTES = 44100, 4
LOUD = 200
PROMPT = "Vul even je naam in."
READERS = "Dit zegt de schermlezer, na het spel."


def speech_log():
    try:
        with open(os.environ["KK_SPEECH_LOG"], "rb") as f:
            return f.read().decode("utf-8", "replace")
    except OSError:
        return ""


def recording_size():
    try:
        return os.path.getsize(os.environ["KK_SPEECH_RECORDING"]) // FRAME_BYTES * FRAME_BYTES
    except OSError:
        return 0


def samples(start):
    with open(os.environ["KK_SPEECH_RECORDING"], "rb") as f:
        f.seek(start)
        data = f.read()
    out = array.array("h")
    out.frombytes(data[:len(data) // 2 * 2])
    if sys.byteorder != "little":
        out.byteswap()
    return out


def last_loud_second(start):
    """Seconds from `start` (a byte offset) to the last loud sample after it, 0 when none."""
    data = samples(start)
    for i in range(len(data) - 1, -1, -1):
        if data[i] > LOUD or data[i] < -LOUD:
            return (i // 2) / RATE
    return 0.0


def logged_at(line):
    """The wall-clock time of a line of speech-dispatcher's log: "[Fri Dec 18 14:08:39 2026 : 18473]"."""
    m = re.match(r"\[(\w{3} \w{3} +\d+ \d\d:\d\d:\d\d \d{4}) : (\d+)\]", line)
    if not m:
        return None
    return time.mktime(time.strptime(m.group(1), "%a %b %d %H:%M:%S %Y")) + int(m.group(2)) / 1e6


class Client:
    """Another client of the service, spoken to with a bounded wait for each answer."""

    def __init__(self):
        path = os.path.join(os.environ["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        self.sock = socket.socket(socket.AF_UNIX)
        self.sock.settimeout(10)
        self.sock.connect(path)
        self.buf = b""

    def command(self, text):
        self.sock.sendall(text.encode() + b"\r\n")
        while True:
            at = self.buf.find(b"\r\n")
            if at >= 0:
                line, self.buf = self.buf[:at], self.buf[at + 2:]
                if len(line) > 3 and line[3:4] == b" ":
                    return int(line[:3])
                continue
            chunk = self.sock.recv(4096)
            if not chunk:
                game.fail("the speech service closed the other client's connection")
            self.buf += chunk


def main():
    program, signame = sys.argv[1], sys.argv[2]
    reader = "--reader" in sys.argv
    limit = float(sys.argv[sys.argv.index("--limit") + 1]) if "--limit" in sys.argv else 4.0
    number = {"TERM": signal.SIGTERM, "INT": signal.SIGINT}[signame]
    if "KK_SPEECH_LOG" not in os.environ:
        game.fail("run inside tests/voice/speech-session")
    work = tempfile.mkdtemp(prefix="kk-speechend-")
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
            "GSETTINGS_BACKEND": "memory",
            "QT_LOGGING_RULES": "qt.qpa.*=false;qt.accessibility.*=false",
        })
        proc = subprocess.Popen([program, "--voorlezen"], cwd=work, env=env)
        app = game.wait_for("the program on the accessibility bus", lambda: game.application(proc.pid))
        choice = game.wait_for("the variant choice", lambda: game.find_window(app, pyatspi.ROLE_FRAME, "  KAARTENKLIM"))
        # What matters here is the end: the prompt is opened once the voice has its Dutch voice.
        game.wait_for("the voice set up", lambda: "SET SELF SYNTHESIS_VOICE" in speech_log())
        game.press(game.wait_for("Sluiten", lambda: game.button(choice, "Sluiten")))
        game.wait_for("the name prompt", lambda: game.find_window(app, pyatspi.ROLE_DIALOG, "JE NAAM IS ..."))
        game.wait_for("the prompt given to the speech service",
                      lambda: re.search(r"Queueing message \|[^|]*" + re.escape(PROMPT), speech_log()))
        heard_from = recording_size()
        game.wait_for("the prompt heard", lambda: len([s for s in samples(heard_from) if s > LOUD or s < -LOUD]) > 4410)

        other = Client()
        for command, code in (("SET SELF CLIENT_NAME test:schermlezer:main", 208), ("SET SELF LANGUAGE nl", 201),
                              ("SET SELF PRIORITY message", 202)):
            if other.command(command) != code:
                game.fail("the other client's %r was refused" % command)
        if reader:
            if other.command("SPEAK") != 230 or other.command(READERS + "\r\n.") != 225:
                game.fail("the other client's sentence was refused")
            game.wait_for("the other client's sentence queued", lambda: "Queueing message |" + READERS in speech_log())

        log_at = len(speech_log())
        at_signal = recording_size()
        sent = time.time()
        os.kill(proc.pid, number)
        status = proc.wait(timeout=game.DEADLINE)
        proc = None
        if status != -number:
            game.fail("the program ended with status %d, not by SIG%s" % (status, signame))
        game.log("ended by SIG%s %.3f s after it was sent" % (signame, time.time() - sent))

        log = speech_log()
        if "CANCEL ALL" in log:
            game.fail("every client's speech was cancelled")
        if log.find("CANCEL SELF", log_at) < 0:
            game.fail("the program did not cancel its own speech at its end")
        if reader:
            spoken = game.wait_for("the other client's sentence said after the program's end",
                                   lambda: (lambda at: at if at > log_at else None)(
                                       speech_log().find("<speak>" + READERS)), deadline=30)
            stopped = [line for line in speech_log()[log_at:spoken].splitlines() if "INDEX MARK: __spd_stopped" in line]
            if not stopped:
                game.fail("the program's sentence was not stopped before the other one was said")
            took = logged_at(stopped[0]) - sent
            game.log("the program's sentence stopped %.3f s after the signal; the other one said after it" % took)
            if took > limit:
                game.fail("the program's sentence stopped %.3f s after the signal" % took)
        else:
            # Two seconds more of the output than the limit: the prompt, had it gone on, would still
            # be heard.
            end = at_signal + int((limit + 2) * RATE) * FRAME_BYTES
            game.wait_for("the output after the signal", lambda: recording_size() >= end, deadline=60)
            took = last_loud_second(at_signal)
            game.log("the last sound %.3f s after the signal" % took)
            if took > limit:
                game.fail("the program's speech went on %.3f s after the signal" % took)
        print("speech.end_ms %.1f" % (took * 1000), flush=True)
        game.log("PASS")
    finally:
        if proc is not None:
            proc.kill()
            proc.wait()
        xvfb.send_signal(signal.SIGTERM)
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
