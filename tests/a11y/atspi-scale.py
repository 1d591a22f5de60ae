#!/usr/bin/python3
"""At twice the scale (QT_SCALE_FACTOR=2), a magnifier finds the editor and its characters where
the screen shows them: the editor's extents and its characters' extents, read over AT-SPI in
screen coordinates, are checked against the screen read back from the X server (the editor's
white inside, each letter's ink), and a point on a character gives back its offset. Run by
run-atspi.sh, on a display and buses of the test's own."""
import os
import subprocess
import sys
import time

import pyatspi

from atspi_common import WINDOW, check, finish, pump, stop

EDITOR = "Skriv din vobrin her"


def editor_of(program):
    end = time.monotonic() + 30
    while time.monotonic() < end:
        if program.poll() is not None:
            sys.exit(f"the program ended with {program.returncode} before its window showed")
        for app in pyatspi.Registry.getDesktop(0):
            for window in app or []:
                if window is None or window.name != WINDOW:
                    continue
                queue = [window]
                while queue:
                    node = queue.pop(0)
                    if node is None:
                        continue
                    if node.getRole() == pyatspi.ROLE_TEXT and node.name == EDITOR:
                        return node
                    queue.extend(node)
        pump(0.2)
    sys.exit(f"no editor named {EDITOR} on the accessibility bus within 30 s")


def screen():
    """The screen as the X server shows it: (width, height, pixel(x, y) -> (r, g, b))."""
    xwd = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True).stdout
    ppm = subprocess.run(["xwdtopnm"], input=xwd, capture_output=True, check=True).stdout
    fields, at = [], 0
    while len(fields) < 4:  # P6, width, height, maximum; blanks between
        while ppm[at:at + 1].isspace():
            at += 1
        start = at
        while not ppm[at:at + 1].isspace():
            at += 1
        fields.append(ppm[start:at])
    data = ppm[at + 1:]
    width, height = int(fields[1]), int(fields[2])
    size = 2 if int(fields[3]) > 255 else 1  # a sample of two bytes, the high one first

    def pixel(x, y):
        at = 3 * size * (y * width + x)
        return tuple(data[at + size * channel] for channel in range(3))

    return width, height, pixel


def dark(rgb):
    return sum(rgb) < 3 * 100


def white(rgb):
    return min(rgb) > 250


environment = dict(os.environ, QT_SCALE_FACTOR="2", CUPS_SERVER=os.path.join(os.environ["HOME"], "no-cups"),
                   ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
program = subprocess.Popen(sys.argv[1:], env=environment)
try:
    editor = editor_of(program)
    # The window manager frames the window and the window places itself again: the editor's
    # extents stand still for a while once that is over.
    box, still, end = None, 0, time.monotonic() + 30
    while still < 5 and time.monotonic() < end:
        pump(0.3)
        now = editor.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        now = (now.x, now.y, now.width, now.height)
        still = still + 1 if now == box else 0
        box = now
    check(still >= 5, "the window stood still within 30 s")
    box = editor.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    width, height, pixel = screen()
    print(f"the editor at {box.x},{box.y} {box.width}x{box.height} on a screen of {width}x{height}")
    inside = [(x, y) for x in range(box.x + 4, box.x + box.width - 4, 3)
              for y in range(box.y + 4, box.y + box.height - 4, 3) if 0 <= x < width and 0 <= y < height]
    paper = [p for p in inside if white(pixel(*p)) or dark(pixel(*p))]
    check(inside and len(paper) >= 0.9 * len(inside),
          f"the editor's extents hold its white page and black text ({len(paper)} of {len(inside)})")
    text = editor.queryText()
    line = text.getText(0, 24)
    for offset, character in enumerate(line):
        x, y, w, h = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
        if character.isspace():
            continue
        ink = [(px, py) for px in range(x, x + w) for py in range(y, y + h)
               if 0 <= px < width and 0 <= py < height and dark(pixel(px, py))]
        check(bool(ink), f"{character!r} at {offset}: its extents {x},{y} {w}x{h} hold its ink")
        found = text.getOffsetAtPoint(x + (w - 1) // 4, y + h // 2, pyatspi.DESKTOP_COORDS)
        check(found == offset, f"{character!r} at {offset}: a point on it gives {found}")
finally:
    stop(program)

finish()
