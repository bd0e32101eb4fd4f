#!/usr/bin/python3
"""What the screen reader Orca says for one turn played by keys, and for Tab round the game screen.

Orca runs against a private Xvfb with its speech written to its debug file instead of played; the
real program is played with key presses sent through the accessibility registry (XTest), as a
keyboard sends them. Prints every line Orca would have said, and checks that the turned card and
the close icon ("AFSLUITEN") are among them. Run inside its own D-Bus session:

    dbus-run-session -- /usr/bin/python3 tests/desktop/orca_turn.py build/kaartenklim
"""
import os
import re
import subprocess
import sys
import tempfile
import time

os.environ.setdefault("KK_DEADLINE", "90")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_round as r  # noqa: E402


KEYSYMS = {"Tab": 0xff09, "Return": 0xff0d}


def main():
    program = sys.argv[1]
    work = tempfile.mkdtemp(prefix="kk-orca-")
    xvfb, display = r.start_xvfb("1280x1024x24")
    orca = proc = wm = None
    speech = os.path.join(work, "orca.log")
    try:
        os.environ["DISPLAY"] = display
        os.environ["GSETTINGS_BACKEND"] = "memory"
        subprocess.run(["dbus-update-activation-environment", "DISPLAY=" + display, "GSETTINGS_BACKEND=memory"],
                       check=True)
        import pyatspi
        from gi.repository import GLib
        r.pyatspi, r.GLib = pyatspi, GLib

        def key(name):
            pyatspi.Registry.generateKeyboardEvent(KEYSYMS[name], None, pyatspi.KEY_SYM)
            time.sleep(1.0)  # Orca speaks at its own pace; what it says is read from its log at the end

        def point_at(window):
            time.sleep(1)  # the window manager gives the new window the focus

        def spoken():
            with open(speech, encoding="utf-8", errors="replace") as f:
                return f.read()

        def typed(text):
            pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)
            time.sleep(1.0)

        # A window manager gives the windows the keyboard focus, as on a desktop.
        wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        orca = subprocess.Popen(["orca", "--replace", "--debug-file", speech, "-d", "speech"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        r.wait_for("Orca on the accessibility bus", lambda: any(
            a is not None and a.name.lower() == "orca" for a in pyatspi.Registry.getDesktop(0)))
        program = r.copy_application(program, work)
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   SDL_AUDIODRIVER="dummy", HOME=work, XDG_DATA_HOME=os.path.join(work, "share"))
        proc = subprocess.Popen([program], cwd=work, env=env)
        app = r.wait_for("the program", lambda: r.application(proc.pid))
        choice = r.wait_for("the variant choice", lambda: r.find_window(app, pyatspi.ROLE_FRAME, "  KAARTENKLIM"))
        sluiten = r.wait_for("Sluiten", lambda: r.button(choice, "Sluiten"))
        point_at(choice)
        for _ in range(5):
            if sluiten.getState().contains(pyatspi.STATE_FOCUSED):
                break
            key("Tab")
        key("Return")
        prompt = r.wait_for("the name prompt", lambda: r.find_window(app, pyatspi.ROLE_DIALOG, "JE NAAM IS ..."))
        point_at(prompt)
        typed("Anna")
        key("Return")
        game = r.wait_for("the game screen", lambda: next(
            (w for w in app if w is not None and w.getRole() == pyatspi.ROLE_FRAME and "KAARTEN" in w.name
             and r.showing(w) and r.button(w, "Inzet 1")), None))
        point_at(game)
        time.sleep(2)
        mark_turn = len(spoken()) if os.path.exists(speech) else 0
        typed("1")  # the stake key
        typed("l")  # Lager
        box = r.wait_for("the outcome box", lambda: next(
            (w for w in app if w is not None and w.getRole() == pyatspi.ROLE_ALERT and r.showing(w)), None))
        new = r.card_names(game)[1]
        point_at(box)
        r.wait_for("Orca to say the new card", lambda: ("De nieuwe kaart is %s." % new) in spoken()[mark_turn:])
        key("Return")
        r.wait_for("the box closed", lambda: not r.showing(box))
        point_at(game)
        time.sleep(2)
        mark_tab = len(spoken())
        for _ in range(12):
            key("Tab")
        r.wait_for("Orca to say where Tab came back to", lambda: spoken()[mark_tab:].count("Over TAVIRO") >= 2)
        with open(speech, encoding="utf-8", errors="replace") as f:
            log = f.read()
        if os.environ.get("KK_ORCA_LOG"):
            with open(os.environ["KK_ORCA_LOG"], "w", encoding="utf-8") as f:
                f.write(log)
        said = lambda text: [" ".join(m.group(1).split()) for m in re.finditer(r"SPEECH OUTPUT: '(.*?)' ?\{'established", text, re.S)]
        turn, tab = said(log[mark_turn:mark_tab]), said(log[mark_tab:])
        print("=== one turn (stake 1, Lager, the box closed) ===")
        print("\n".join(turn))
        print("=== Tab round the game screen ===")
        print("\n".join(tab))
        ok = True
        if not any(new in line for line in turn):
            print("FAIL: Orca did not say the new card %r" % new)
            ok = False
        if not any("AFSLUITEN" in line for line in tab):
            print("FAIL: Orca did not say AFSLUITEN while tabbing")
            ok = False
        print("PASS" if ok else "FAIL")
        sys.exit(0 if ok else 1)
    finally:
        for p in (proc, orca, wm):
            if p is not None:
                p.kill()
                p.wait()
        xvfb.kill()
        xvfb.wait()


if __name__ == "__main__":
    main()
