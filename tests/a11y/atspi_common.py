"""What the AT-SPI checks share: the window's title, the tally of checks, finding a control in
the tree, and letting the accessibility bus deliver its events."""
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


def find(node, role, name=None):
    """The first control under `node` (depth first) of `role`, and of `name` when given."""
    for child in node:
        if child is None:
            continue
        if child.getRole() == role and (name is None or child.name == name):
            return child
        found = find(child, role, name)
        if found is not None:
            return found
    return None


def stop(program):
    program.terminate()
    try:
        program.wait(10)
    except subprocess.TimeoutExpired:
        program.kill()


def finish():
    print(f"{len(failures)} failed" if failures else "all checks passed")
    sys.exit(1 if failures else 0)
