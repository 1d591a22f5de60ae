"""What the AT-SPI checks share: the window's title, the tally of checks, finding a control in
the tree by what a reader calls it, and letting the accessibility bus deliver its events."""
import subprocess
import sys
import time

import pyatspi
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


def called(node):
    """What a reader calls a control: its name, else the names of the labels it is labelled by
    (a control with a label of its own is named by it, as a reader reads it)."""
    if node.name:
        return node.name
    return " ".join(relation.getTarget(i).name for relation in node.getRelationSet()
                    if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                    for i in range(relation.getNTargets()))


def find(node, role, name=None):
    """The first control under `node` (depth first) of `role`, and called `name` when given."""
    for child in node:
        if child is None:
            continue
        if child.getRole() == role and (name is None or called(child) == name):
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
