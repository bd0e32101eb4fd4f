#!/usr/bin/python3
"""The real program as the only client of its X server, as in a kiosk session or on a virtual
display. An X server that loses its last client starts over, and drops a client that connects
meanwhile; this one (Xvfb -terminate) ends instead, so that starting over cannot go unseen. The
program measures the screen with a short-lived application before it makes its own: the server
must keep a client all through that change, and the program must come to its variant choice.

    onlyclient.py <program>
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_round import fail, launch_xvfb  # noqa: E402
import leftovers  # noqa: E402

# Marks what the program starts: under the sanitizers a child it forks (D-Bus looking for a
# session bus, from the sound library) can hang before it becomes another program.
LEFTOVER_MARK = "KK_ONLYCLIENT"

SLOW = os.environ.get("KK_SLOW") == "1"


def main():
    program = sys.argv[1]
    # No -noreset, and no check that it answers: a client of ours leaving would end it.
    xvfb, display = launch_xvfb("1280x1024x24", "-terminate")
    home = tempfile.mkdtemp(prefix="kk-onlyclient-")
    runtime = os.path.join(home, "run")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", SDL_AUDIODRIVER="dummy", HOME=home,
               XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_RUNTIME_DIR=runtime, **{LEFTOVER_MARK: home})
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("QT_SCALE_FACTOR", None)
    game = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        # No client of ours may connect before the program is past its start: our own leaving
        # would leave the server without a client. The splash stands 3 s, then the choice comes.
        watch = time.monotonic() + (20 if SLOW else 6)
        while time.monotonic() < watch:
            if xvfb.poll() is not None:
                fail("the X server started over while the program started, its only client")
            if game.poll() is not None:
                fail("the program ended at its start: " + game.stderr.read().strip())
            time.sleep(0.05)
        tree = subprocess.run(["xwininfo", "-display", display, "-root", "-tree"], capture_output=True,
                              text=True, timeout=30)
        if '"  KAARTENKLIM"' not in tree.stdout:
            fail("the variant choice is not on the screen:\n" + tree.stdout)
        if xvfb.poll() is not None or game.poll() is not None:
            fail("the X server or the program ended")
        print("PASS: the server kept a client through the start; the variant choice is shown")
    finally:
        game.kill()
        game.wait()
        leftovers.end_carrying(LEFTOVER_MARK, home)
        xvfb.kill()
        xvfb.wait()


if __name__ == "__main__":
    main()
