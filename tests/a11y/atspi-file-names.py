#!/usr/bin/python3
"""The open and save dialogs' name field as a screen reader reads it over AT-SPI: the name the
dialog offers ("vobrin") is read whole. A reader asks for the text attribute run of each
character and reads the text the runs cover; each run must hold its character, so the runs
cover the whole name (Qt's own runs hold none, and Orca read "vobri"). The selection is the
whole name too. Run by run-atspi.sh, on a display and buses of the test's own."""
import os
import subprocess
import sys
import time

import pyatspi

from atspi_common import WINDOW, check, finish, pump, stop


def find(root, match, within=30):
    """The first node under `root` (breadth first) that `match` accepts, waiting for it."""
    end = time.monotonic() + within
    while time.monotonic() < end:
        queue = [root]
        while queue:
            node = queue.pop(0)
            if node is None:
                continue
            if match(node):
                return node
            queue.extend(child for child in node)
        pump(0.2)
    return None


def application(program):
    end = time.monotonic() + 30
    while time.monotonic() < end:
        if program.poll() is not None:
            sys.exit(f"the program ended with {program.returncode} before its window showed")
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and any(w is not None and w.name == WINDOW for w in app):
                return app
        pump(0.2)
    sys.exit("no window named " + WINDOW + " on the accessibility bus within 30 s")


def keys(*names):
    for name in names:
        subprocess.run(["xdotool", "key", name], check=True)
        pump(0.3)


home = os.environ["HOME"]
environment = dict(os.environ, CUPS_SERVER=os.path.join(home, "no-cups"),
                   ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
program = subprocess.Popen(sys.argv[1:], cwd=home, env=environment)
try:
    app = application(program)
    # The keys go to the window that has the focus: the window is made active first, and the test
    # waits until the window manager says it is (on a loaded machine that takes a while).
    subprocess.run(["xdotool", "search", "--sync", "--name", "^Vobrinprogram", "windowactivate", "--sync"],
                   check=True, stdout=subprocess.DEVNULL)
    pump(1.0)
    # What the name field tells as its dialog shows: its caret and selection only once its focus
    # is told (a reader speaks a selection wherever it is made, and would say the name twice).
    told = []

    def listen(event):
        if event.source is None or event.source.getRole() != pyatspi.ROLE_TEXT or event.source.name != "Filnavn:":
            return
        if event.type.startswith("object:state-changed:focused"):
            if event.detail1:
                told.append("focused")
        else:
            told.append(event.type.split(":")[1])

    pyatspi.Registry.registerEventListener(listen, "object:state-changed:focused", "object:text-caret-moved",
                                           "object:text-selection-changed")
    # "Hent vobrin" and "Gem vobrin" from the file menu: Alt+F, then H or G.
    for title, key in (("Åbn", "h"), ("Gem som", "g")):
        told.clear()
        # On a loaded machine the menu's letter can arrive before the menu shows, and is lost: the
        # dialog is asked for again, the menu given longer each time, until it shows (bounded).
        dialog = None
        for gap in (0.3, 2.0, 5.0):
            keys("alt+f")
            pump(gap)
            keys(key)
            dialog = find(app, lambda n: n.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME) and n.name == title,
                          within=20)
            if dialog is not None:
                break
            keys("Escape", "Escape")
        check(dialog is not None, f"{title}: the dialog shows")
        if dialog is None:
            continue
        field = find(dialog, lambda n: n.getRole() == pyatspi.ROLE_TEXT and n.name == "Filnavn:")
        check(field is not None, f"{title}: the name field is there")
        if field is None:
            keys("Escape")
            continue
        text = field.queryText()
        name = text.getText(0, -1)
        check(name == "vobrin", f"{title}: the field offers vobrin ({name!r})")
        runs = [text.getAttributeRun(offset, False)[1:] for offset in range(text.characterCount)]
        holding = [start <= offset < end for offset, (start, end) in enumerate(runs)]
        check(all(holding), f"{title}: each character's attribute run holds it ({runs})")
        covered = text.getText(min(s for s, _ in runs), max(e for _, e in runs)) if runs else ""
        check(covered == name, f"{title}: the runs cover the whole name ({covered!r})")
        selected = [text.getText(*text.getSelection(i)) for i in range(text.getNSelections())]
        check(selected == [name], f"{title}: the whole name is selected ({selected})")
        # The field's focus is told once the dialog is active, which on a loaded machine can come
        # after the checks above: wait for it (bounded), not for a fixed time.
        end = time.monotonic() + 30
        while "focused" not in told and time.monotonic() < end:
            pump(0.2)
        before = told[:told.index("focused")] if "focused" in told else told
        check("focused" in told and not before, f"{title}: the field tells its caret and selection after its focus ({told})")
        keys("Escape")
        pump(0.5)
finally:
    stop(program)

finish()
