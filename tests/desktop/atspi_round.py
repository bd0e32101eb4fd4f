#!/usr/bin/python3
"""A whole round of the real program played through the accessibility interface alone (AT-SPI, the
bus that screen readers read), as a screen-reader user plays it: the variant choice, the name, a
stake, a guess, the outcome box with the card that turned, the close icon, the question and the
goodbye. Nothing is clicked or typed: every step is a press action or a text set through AT-SPI.

Runs inside its own D-Bus session (dbus-run-session), on a private Xvfb, with a copy of the
application folder so that the top-10 file it writes is its own.

    atspi_round.py PROGRAM [--screenshots FILE [--scale=FACTOR]]

With --screenshots the round also Tabs to the close icon with real key presses (under openbox,
which gives the window the keyboard) and takes a picture of the screen there: the focus frame as
a keyboard player sees it. KK_SCREEN sets the screen's size (default 1280x1024x24).
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import leftovers  # noqa: E402

pyatspi = None  # imported once the display is up: the accessibility bus is found through it
GLib = None

# Generous: the program may run under the sanitizers on a busy two-core machine.
SLOW = os.environ.get("KK_SLOW") == "1"
DEADLINE = int(os.environ.get("KK_DEADLINE", 600 if SLOW else 180))

SUITS = {"schoppen": "S", "harten": "H", "klaveren": "K", "ruiten": "R"}
VALUES = {"aas": 1, "boer": 11, "vrouw": 12, "heer": 13}
CARD = re.compile(r"^(schoppen|harten|klaveren|ruiten) (aas|[2-9]|10|boer|vrouw|heer)$")
FACE_DOWN = "dichte kaart"


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def log(message):
    print(message, flush=True)


def card_value(name):
    m = CARD.match(name)
    if not m:
        fail("not a card name: %r" % name)
    word = m.group(2)
    return VALUES.get(word) or int(word)


# The names that image objects announced through name-change events, in order.
renamed_images = []


def on_name_change(event):
    try:
        if event.source.getRole() == pyatspi.ROLE_IMAGE:
            renamed_images.append(event.source.name)
    except Exception:
        pass


def pump():
    """Delivers the events that have arrived."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, probe, deadline=DEADLINE):
    """Polls probe() until it gives something true; fails naming `what` after the deadline."""
    end = time.monotonic() + deadline
    while True:
        pump()
        try:
            found = probe()
        except Exception:  # an object that went away while we looked: look again
            found = None
        if found:
            return found
        if time.monotonic() > end:
            fail("gave up waiting for " + what)
        time.sleep(0.2)


def launch_xvfb(size, *options):
    """A private Xvfb on a free display it picks itself (-displayfd): the process and the display."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp", *options],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            fail("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def start_xvfb(size):
    # -noreset: the server does not start over when its last client leaves (the check below
    # that it answers, a helper of the accessibility bus), which a program connecting at that
    # moment would meet as a broken connection.
    xvfb, display = launch_xvfb(size, "-noreset")
    # Told the number, the server may still be settling on a busy machine: wait until it answers.
    for _ in range(100):
        if subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            break
        if xvfb.poll() is not None:
            fail("Xvfb on %s ended at its start" % display)
        time.sleep(0.1)
    else:
        fail("Xvfb on %s does not answer" % display)
    return xvfb, display


def copy_application(program, into):
    """The program beside its folders; pictures and sounds linked, Data copied (it is written)."""
    source = os.path.dirname(os.path.abspath(program))
    for name in ("kaartenklim", "kaartenklim-audio.so"):
        if os.path.exists(os.path.join(source, name)):
            shutil.copy2(os.path.join(source, name), into)
    for name in ("Beeld", "Geluid"):
        os.symlink(os.path.join(source, name), os.path.join(into, name))
    shutil.copytree(os.path.join(source, "Data"), os.path.join(into, "Data"))
    return os.path.join(into, os.path.basename(program))


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def descendants(root, role=None, name=None):
    def match(acc):
        return acc is not None and (role is None or acc.getRole() == role) and (name is None or acc.name == name)
    return pyatspi.findAllDescendants(root, match)


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def find_window(app, role, name):
    for win in app:
        if win is not None and win.getRole() == role and win.name == name and showing(win):
            return win
    return None


def press(acc, action="Press"):
    actions = acc.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i).lower() == action.lower():
            log("press %s %r" % (acc.getRoleName(), acc.name))
            actions.doAction(i)
            return
    fail("%s %r has no %s action" % (acc.getRoleName(), acc.name, action))


def button(root, *names):
    """A showing, enabled push button with one of the names."""
    for acc in descendants(root, pyatspi.ROLE_PUSH_BUTTON):
        if acc.name.replace("&", "") in names and showing(acc) \
                and acc.getState().contains(pyatspi.STATE_ENABLED):
            return acc
    return None


def card_names(frame):
    """The names of the card places, left to right."""
    places = [acc for acc in descendants(frame, pyatspi.ROLE_IMAGE)
              if acc.name == FACE_DOWN or CARD.match(acc.name)]
    return [acc.name for acc in sorted(places, key=lambda a: a.queryComponent().getExtents(0).x)]


def labels(root):
    return [acc.name for acc in descendants(root, pyatspi.ROLE_LABEL)]


def key(keysym_name):
    code = {"Tab": 0xff09}[keysym_name]
    pyatspi.Registry.generateKeyboardEvent(code, None, pyatspi.KEY_SYM)


def check_voorlezen(choice):
    """The switch Voorlezen: a check box of that name, off at the start; where the game can read
    aloud it says so and ticks and unticks through its action, else it is disabled and its
    description says why. It is left off, as found."""
    box = wait_for("the check box Voorlezen",
                   lambda: descendants(choice, pyatspi.ROLE_CHECK_BOX, "Voorlezen"))[0]
    state = box.getState()
    if state.contains(pyatspi.STATE_CHECKED):
        fail("Voorlezen is on at the start")
    # Whether the speech service can speak Dutch is answered a moment after the choice shows; the
    # box then says what it does, or why it cannot.
    wait_for("the answer of the speech service", lambda: box.description)
    if not box.getState().contains(pyatspi.STATE_ENABLED):
        if not box.description.startswith("Voorlezen kan niet"):
            fail("Voorlezen is disabled without saying why: %r" % box.description)
        log("Voorlezen disabled: %r" % box.description)
        return
    press(box, "Toggle")
    wait_for("Voorlezen ticked", lambda: box.getState().contains(pyatspi.STATE_CHECKED))
    press(box, "Toggle")
    wait_for("Voorlezen unticked", lambda: not box.getState().contains(pyatspi.STATE_CHECKED))
    if box.description != "Het spel leest alles hardop voor.":
        fail("Voorlezen does not say what it does: %r" % box.description)
    log("Voorlezen ticked and unticked through its action")


LEFTOVER_MARK = "KK_ATSPI_ROUND"


def main():
    program = sys.argv[1]
    shots = sys.argv[sys.argv.index("--screenshots") + 1] if "--screenshots" in sys.argv else None
    size = os.environ.get("KK_SCREEN", "1280x1024x24")
    work = tempfile.mkdtemp(prefix="kk-atspi-")
    xvfb, display = start_xvfb(size)
    proc = wm = None
    try:
        os.environ["DISPLAY"] = display
        # The accessibility bus and its registry are started by D-Bus on first use: with the
        # display, so that key presses sent through the registry reach the X server.
        subprocess.run(["dbus-update-activation-environment", "DISPLAY=" + display,
                        "GSETTINGS_BACKEND=memory"], check=True)
        global pyatspi, GLib
        import pyatspi as atspi
        from gi.repository import GLib as glib
        pyatspi, GLib = atspi, glib
        pyatspi.Registry.registerEventListener(on_name_change, "object:property-change:accessible-name")
        program = copy_application(program, work)
        env = dict(os.environ)
        env.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "SDL_AUDIODRIVER": "dummy",
            "HOME": work,
            "XDG_DATA_HOME": os.path.join(work, "share"),
            "XDG_CONFIG_HOME": os.path.join(work, "config"),
            "GSETTINGS_BACKEND": "memory",
            "QT_LOGGING_RULES": "qt.qpa.*=false;qt.accessibility.*=false",
            # Marks what the program starts (the speech service it asks for its voices).
            LEFTOVER_MARK: work,
        })
        args = [program] + [a for a in sys.argv[2:] if a.startswith("--scale=")]
        if shots:
            # A window manager gives the window the keyboard focus, so that real key presses reach it.
            wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        proc = subprocess.Popen(args, cwd=work, env=env)
        log("program %d on %s" % (proc.pid, display))

        app = wait_for("the program on the accessibility bus", lambda: application(proc.pid))

        # The variant choice: 6 cards is chosen; its button "Sluiten" opens the game.
        choice = wait_for("the variant choice", lambda: find_window(app, pyatspi.ROLE_FRAME, "  KAARTENKLIM"))
        six = wait_for("the option 6 kaarten", lambda: descendants(choice, pyatspi.ROLE_RADIO_BUTTON, "6 kaarten"))
        if not six[0].getState().contains(pyatspi.STATE_CHECKED):
            fail("6 kaarten is not chosen at the start")
        check_voorlezen(choice)
        press(wait_for("Sluiten", lambda: button(choice, "Sluiten")))

        # The name prompt: the name set as text, then OK.
        prompt = wait_for("the name prompt", lambda: find_window(app, pyatspi.ROLE_DIALOG, "JE NAAM IS ..."))
        field = wait_for("the name field", lambda: descendants(prompt, pyatspi.ROLE_TEXT))[0]
        field.queryEditableText().setTextContents("Anna")
        wait_for("the name in the field", lambda: field.queryText().getText(0, -1) == "Anna")
        press(wait_for("OK", lambda: button(prompt, "OK")))

        game = wait_for("the game screen", lambda: next(
            (w for w in app if w is not None and w.getRole() == pyatspi.ROLE_FRAME
             and "KAARTEN" in w.name and showing(w) and button(w, "Inzet 1")), None))
        cards = wait_for("six named card places", lambda: (lambda c: c if len(c) == 6 else None)(card_names(game)))
        log("cards: %s" % cards)
        if not CARD.match(cards[0]) or cards[1:] != [FACE_DOWN] * 5:
            fail("the deal should show one open card and five closed ones: %s" % cards)
        old = cards[0]

        # The settings panel open, so that its "Sluiten" can be pressed under the outcome box.
        press(wait_for("INSTELLINGEN", lambda: button(game, "INSTELLINGEN")))
        panel_close = wait_for("the panel's Sluiten", lambda: button(game, "Sluiten"))
        press(wait_for("Inzet 2", lambda: button(game, "Inzet 2")))
        guess = "Lager" if card_value(old) >= 7 else "Hoger"
        press(wait_for(guess, lambda: button(game, guess)))

        # The outcome box: its title, its lines, and the card that turned in its description.
        box = wait_for("the outcome box", lambda: next(
            (w for w in app if w is not None and w.getRole() == pyatspi.ROLE_ALERT and showing(w)), None))
        new = wait_for("the second card turned", lambda: (lambda c: c[1] if c[1] != FACE_DOWN else None)(
            card_names(game)))
        # The place said so itself: the screen reader heard of the new name.
        wait_for("the name-change event of %r" % new, lambda: new in renamed_images)
        text = " ".join(labels(box))
        log("box %r: %r; description %r; new card %r" % (box.name, text, box.description, new))
        if box.description != "De nieuwe kaart is %s." % new:
            fail("the box's description does not name the new card %r: %r" % (new, box.description))
        was, now = card_value(old), card_value(new)
        word = "LAGER" if now < was else "HOGER" if now > was else "GELIJK"
        if "Deze kaart is %s" % word not in text:
            fail("%s after %s should read %s: %r" % (new, old, word, text))
        right = (guess == "Lager" and now < was) or (guess == "Hoger" and now > was)
        title = "PRIMA !" if right else "OEPS !"
        if box.name != title or ("Je keuze is GOED !" if right else "Je keuze is FOUT !") not in text:
            fail("a %s guess of %s after %s should be %r: %r %r" % (guess, new, old, title, box.name, text))
        # Under the open box the game acts on nothing a screen reader presses: no question over
        # the box (which ended in a crash), no new name prompt and deal under it.
        press(button(game, "AFSLUITEN"))
        press(panel_close)
        deadline = time.monotonic() + 1.5
        while time.monotonic() < deadline:
            pump()
            time.sleep(0.05)
        if proc.poll() is not None:
            fail("the program ended (status %s) after presses under the outcome box" % proc.returncode)
        others = [w.name for w in app if w is not None and showing(w) and w.getRole() in
                  (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and w.name != box.name]
        if others or not showing(box):
            fail("presses under the outcome box opened %r (the box showing: %s)" % (others, showing(box)))
        log("presses under the open box: refused")
        press(button(box, "OK"))
        wait_for("the outcome box to close", lambda: not showing(box) or box.getRole() != pyatspi.ROLE_ALERT)
        wait_for("the stake buttons again", lambda: button(game, "Inzet 1"))

        if shots:
            # Real Tab presses until the close icon has the focus, then the screen as it is.
            def focused_close():
                close = descendants(game, pyatspi.ROLE_PUSH_BUTTON, "AFSLUITEN")
                return close and close[0].getState().contains(pyatspi.STATE_FOCUSED)
            for _ in range(20):
                if focused_close():
                    break
                key("Tab")
                time.sleep(0.5)
            wait_for("the focus on AFSLUITEN", focused_close)
            time.sleep(1)  # the frame painted and flushed to the X server
            subprocess.run(["import", "-window", "root", shots], check=True)
            log("screenshot " + shots)

        # The close icon, pressed as a button; the question answered No.
        press(wait_for("AFSLUITEN", lambda: button(game, "AFSLUITEN")))
        question = wait_for("the top-10 question", lambda: find_window(
            app, pyatspi.ROLE_ALERT, "EINDE VAN 'KAARTENKLIM'."))
        if "Wil je de 10 hoogste scores zien ?" not in " ".join(labels(question)):
            fail("the question reads %r" % labels(question))
        press(wait_for("Nee", lambda: button(question, "Nee", "No")))

        # The goodbye names the player, and the program ends by itself with status 0.
        wait_for("the goodbye with the name", lambda: any(
            w is not None and showing(w) and "Anna" in labels(w) and "Bedankt," in labels(w) for w in app))
        log("goodbye shown")
        status = proc.wait(timeout=DEADLINE)
        proc = None
        if status != 0:
            fail("the program ended with status %d" % status)
        log("PASS")
    finally:
        for p in (proc, wm):
            if p is not None:
                p.kill()
                p.wait()
        xvfb.send_signal(signal.SIGTERM)
        xvfb.wait()
        leftovers.end_carrying(LEFTOVER_MARK, work)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
