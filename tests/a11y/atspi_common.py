"""What both AT-SPI checks share: the window's title, the tally of checks, and letting the
accessibility bus deliver its events."""
import subprocess
import sys
import time

from gi.repository import GLib

WINDOW = "Vobrinprogram ver 1.1, for Win 95/98, Tollek 2000"
failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what)
    if not ok:
        failures.append(what)


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        context.iteration(False)
        time.sleep(0.01)


def stop(program):
    program.terminate()
    try:
        program.wait(10)
    except subprocess.TimeoutExpired:
        program.kill()


def finish():
    print(f"{len(failures)} failed" if failures else "all checks passed")
    sys.exit(1 if failures else 0)
