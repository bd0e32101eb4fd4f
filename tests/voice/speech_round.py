#!/usr/bin/python3
"""The real program, its switch Voorlezen ticked on the variant choice and "Sluiten" pressed at once,
asks the name and plays a stake and a guess, and the real speech service says all of it: the test
finds the sentences in speech-dispatcher's log and hears them, as non-silent samples recorded from
the null output's monitor.

Runs inside tests/voice/speech-session (the speech service, its log and the recording) and its own
D-Bus session (dbus-run-session), on a private Xvfb; the game is played through AT-SPI as
tests/desktop/atspi_round.py plays it, with a copy of the application folder.

    speech_round.py PROGRAM

What it expects of the program, with a working speech service that is not running yet (the tick
starts it, as the first tick of a session does):
- the name prompt ("Vul even je naam in.") given to the service while the prompt stands, although the
  voice was still starting when the prompt opened;
- after the stake "Inzet 2": "Je hebt nu 2 punten ingezet." given to the service;
- after the guess: "De nieuwe kaart is <the turned card>." given to the service, followed in the
  same or a later text by the outcome box's title ("PRIMA !" or "OEPS !"), and speech heard on the
  output after it was given;
- closing the game (AFSLUITEN, Nee) still ends the program, with status 0.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))
import atspi_round as game  # noqa: E402  (the AT-SPI helpers of the round played by a screen reader)

FRAME_BYTES = 4            # the recording: signed 16-bit little-endian, 2 channels, 44100 Hz
LOUD = 200                 # a sample beyond this stands out from the null output's silence
HEARD = 44100              # half a second of loud samples: speech, not the tail of something cut off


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


def loud_samples(start):
    import array
    with open(os.environ["KK_SPEECH_RECORDING"], "rb") as f:
        f.seek(start)
        data = f.read()
    samples = array.array("h")
    samples.frombytes(data[:len(data) // 2 * 2])
    if sys.byteorder != "little":
        samples.byteswap()
    return sum(1 for s in samples if s > LOUD or s < -LOUD)


def as_said(text):
    """A text as the voice says it, for finding it: capitals, and the spaces before marks that the
    screens show ("PRIMA !") and the voice leaves out, do not count."""
    return re.sub(r"\s+([!?.,:;])", r"\1", text.lower())


def given(text, after=0):
    """Where the service was given a text holding `text` (its log line), after a place in the log."""
    log = speech_log()
    at = log.find("Queueing message |", after)
    while at >= 0:
        end = log.find("| with priority", at)
        if end > at and as_said(text) in as_said(log[at:end]):
            return at
        at = log.find("Queueing message |", at + 1)
    return -1


def main():
    if "KK_SPEECH_LOG" not in os.environ:
        game.fail("run inside tests/voice/speech-session")
    program = sys.argv[1]
    work = tempfile.mkdtemp(prefix="kk-speechround-")
    xvfb, display = game.start_xvfb(os.environ.get("KK_SCREEN", "1280x1024x24"))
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
        proc = subprocess.Popen([program], cwd=work, env=env)
        game.log("program %d on %s" % (proc.pid, display))
        def started():
            if proc.poll() is not None:
                game.fail("the program ended at its start with status %d" % proc.returncode)
            return game.application(proc.pid)
        app = game.wait_for("the program on the accessibility bus", started)

        # The switch ticked through its action, and "Sluiten" pressed at once, as a parent does.
        choice = game.wait_for("the variant choice", lambda: game.find_window(app, pyatspi.ROLE_FRAME, "  KAARTENKLIM"))
        box = game.wait_for("the check box Voorlezen",
                            lambda: game.descendants(choice, pyatspi.ROLE_CHECK_BOX, "Voorlezen"))[0]
        if box.getState().contains(pyatspi.STATE_CHECKED) or not box.getState().contains(pyatspi.STATE_ENABLED):
            game.fail("Voorlezen is not an unticked switch at the start: %r" % box.description)
        sluiten = game.wait_for("Sluiten", lambda: game.button(choice, "Sluiten"))
        game.press(box, "Toggle")
        game.press(sluiten)
        prompt = game.wait_for("the name prompt", lambda: game.find_window(app, pyatspi.ROLE_DIALOG, "JE NAAM IS ..."))
        asked = "Vul even je naam in."
        game.wait_for("%r given to the speech service" % asked, lambda: given(asked) >= 0)
        game.log("said: %r" % asked)
        field = game.wait_for("the name field", lambda: game.descendants(prompt, pyatspi.ROLE_TEXT))[0]
        field.queryEditableText().setTextContents("Anna")
        game.wait_for("the name in the field", lambda: field.queryText().getText(0, -1) == "Anna")
        game.press(game.wait_for("OK", lambda: game.button(prompt, "OK")))

        frame = game.wait_for("the game screen", lambda: next(
            (w for w in app if w is not None and w.getRole() == pyatspi.ROLE_FRAME
             and "KAARTEN" in w.name and game.showing(w) and game.button(w, "Inzet 1")), None))
        cards = game.wait_for("six named card places",
                              lambda: (lambda c: c if len(c) == 6 else None)(game.card_names(frame)))
        old = cards[0]

        # The stake, said.
        log_at = len(speech_log())
        game.press(game.wait_for("Inzet 2", lambda: game.button(frame, "Inzet 2")))
        stake = "Je hebt nu 2 punten ingezet."
        game.wait_for("%r given to the speech service" % stake, lambda: given(stake, log_at) >= 0)
        game.log("said: %r" % stake)

        # The guess: the turned card and the outcome, said and heard.
        log_at = len(speech_log())
        guess = "Lager" if game.card_value(old) >= 7 else "Hoger"
        game.press(game.wait_for(guess, lambda: game.button(frame, guess)))
        box = game.wait_for("the outcome box", lambda: next(
            (w for w in app if w is not None and w.getRole() == pyatspi.ROLE_ALERT and game.showing(w)), None))
        new = game.wait_for("the second card turned", lambda: (lambda c: c[1] if c[1] != game.FACE_DOWN else None)(
            game.card_names(frame)))
        title = box.name
        if title not in ("PRIMA !", "OEPS !"):
            game.fail("the outcome box is titled %r" % title)
        card = "De nieuwe kaart is %s." % new
        card_at = game.wait_for("%r given to the speech service" % card,
                                lambda: (lambda at: at + 1 if at >= 0 else None)(given(card, log_at))) - 1
        heard_from = recording_size()
        game.wait_for("the title %r given with or after it" % title, lambda: given(title, card_at) >= 0)
        game.log("said: %r, then %r" % (card, title))
        game.wait_for("speech on the output", lambda: loud_samples(heard_from) >= HEARD, deadline=60)
        game.log("heard: %d loud samples after it was given" % loud_samples(heard_from))

        # The program still ends as it should.
        game.press(game.button(box, "OK"))
        game.wait_for("the stake buttons again", lambda: game.button(frame, "Inzet 1"))
        game.press(game.wait_for("AFSLUITEN", lambda: game.button(frame, "AFSLUITEN")))
        question = game.wait_for("the top-10 question", lambda: game.find_window(
            app, pyatspi.ROLE_ALERT, "EINDE VAN 'KAARTENKLIM'."))
        game.press(game.wait_for("Nee", lambda: game.button(question, "Nee", "No")))
        status = proc.wait(timeout=game.DEADLINE)
        proc = None
        if status != 0:
            game.fail("the program ended with status %d" % status)
        # It only ever cancelled its own speech, never every client's (a screen reader's too).
        if "CANCEL ALL" in speech_log():
            game.fail("the program cancelled every client's speech")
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
