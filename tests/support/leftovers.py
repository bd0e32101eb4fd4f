"""The processes a test's program left running: found by a variable that the test puts in the
program's environment, which whatever the program starts inherits (speech-dispatcher daemonizes,
and its modules are its children). A speech service whose module cannot open any audio device
(no sound card, no sound server) hangs as it ends, however long it waits: such leftovers are
ended by the test that made them."""
import os
import signal
import time


def carrying(name, value):
    """The processes whose environment holds name=value."""
    needle = ("%s=%s" % (name, value)).encode() + b"\0"
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % entry, "rb") as f:
                if needle in f.read() + b"\0":
                    found.append(int(entry))
        except OSError:
            pass
    return found


def zombie(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except (OSError, IndexError):
        return True


def end_carrying(name, value, spared=()):
    """Ends the processes whose environment holds name=value, except those spared: asked first,
    then killed, each step bounded."""
    pids = [p for p in carrying(name, value) if p not in spared]
    for sig, grace in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
        for pid in pids:
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        end = time.monotonic() + grace
        while pids and time.monotonic() < end:
            pids = [p for p in pids if os.path.exists("/proc/%d" % p) and not zombie(p)]
            time.sleep(0.05)
        if not pids:
            return
