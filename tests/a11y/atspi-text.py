#!/usr/bin/python3
"""What a screen reader reads of the label editor's text through AT-SPI: the character, word,
sentence and line at, before and after every offset, the end included, of texts ending in a
letter, a digit, a blank, a line break, and the empty text. Each answer must be the one a plain
Qt editor with the same text gives (bare-editors, the second program given), and must come
within a bound: a question that is never answered fails the test instead of hanging it. Offsets
outside the text are asked too; the editor has no text there. Run by run-atspi.sh, on a display
and buses of the test's own."""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

from atspi_common import WINDOW, check, find, finish, pump, stop

# Each question is answered within 20 s, or the program is taken as frozen. A frozen program
# answers nothing more: it is asked no more.
ANSWER_MS = 20000
Atspi.set_timeout(ANSWER_MS, ANSWER_MS)

TEXTS = ["", "Vejen 12", "Hej med dig", "Vejen 12 ", "Vejen 12\n",
         "Kom nu. Hvor er du? Her!\nVejen 12\n\nSidste linje"]
BOUNDARIES = [("character", pyatspi.TEXT_BOUNDARY_CHAR), ("word start", pyatspi.TEXT_BOUNDARY_WORD_START),
              ("word end", pyatspi.TEXT_BOUNDARY_WORD_END), ("sentence start", pyatspi.TEXT_BOUNDARY_SENTENCE_START),
              ("sentence end", pyatspi.TEXT_BOUNDARY_SENTENCE_END), ("line start", pyatspi.TEXT_BOUNDARY_LINE_START),
              ("line end", pyatspi.TEXT_BOUNDARY_LINE_END)]
QUESTIONS = [("at", "getTextAtOffset"), ("before", "getTextBeforeOffset"), ("after", "getTextAfterOffset")]


class Frozen(Exception):
    pass


def ask(text, question, offset, boundary):
    started = time.monotonic()
    try:
        return tuple(getattr(text, question)(offset, boundary))
    except GLib.GError as error:
        raise Frozen(f"{question}({offset}, {boundary}) had no answer within "
                     f"{time.monotonic() - started:.1f} s: {error.message}")


def answers(text, length):
    """Every question of the table on the text of `length` characters: {(question, boundary,
    offset): (text, start, end)}."""
    table = {}
    for _, question in QUESTIONS:
        for _, boundary in BOUNDARIES:
            for offset in range(-1, length + 2):
                table[question, boundary, offset] = ask(text, question, offset, boundary)
    return table


def find_window(program, name, within=60):
    end = time.monotonic() + within
    while time.monotonic() < end:
        if program.poll() is not None:
            sys.exit(f"the program ended with {program.returncode} before its window {name!r} showed")
        for app in pyatspi.Registry.getDesktop(0):
            for window in (app or []):
                if window is not None and window.name == name:
                    return window
        pump(0.2)
    sys.exit(f"no window {name!r} on the accessibility bus within {within} s")


def wait_for(what, found, within=30):
    """Waits up to `within` seconds for `found()` to give something, and gives it."""
    end = time.monotonic() + within
    while time.monotonic() < end:
        thing = found()
        if thing:
            return thing
        pump(0.1)
    sys.exit(f"no {what} within {within} s")


def wait_for_text(text, expected, within=30):
    end = time.monotonic() + within
    while time.monotonic() < end:
        if text.getText(0, -1) == expected:
            return True
        pump(0.1)
    return False


def type_text(memo, expected):
    """Types `expected` into the editor over what it holds, and waits until it holds it."""
    text = memo.queryText()
    memo.queryComponent().grabFocus()
    end = time.monotonic() + 30
    while not memo.getState().contains(pyatspi.STATE_FOCUSED) and time.monotonic() < end:
        pump(0.1)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+a", "BackSpace"], check=True)
    if not wait_for_text(text, ""):
        return False
    for i, line in enumerate(expected.split("\n")):
        if i:
            subprocess.run(["xdotool", "key", "Return"], check=True)
        if line:
            subprocess.run(["xdotool", "type", "--delay", "20", line], check=True)
    return wait_for_text(text, expected)


home = os.environ["HOME"]
environment = dict(os.environ, CUPS_SERVER=os.path.join(home, "no-cups"))
program = subprocess.Popen([os.path.abspath(sys.argv[1])], cwd=home, env=environment)
bare = subprocess.Popen([os.path.abspath(sys.argv[2])] + TEXTS, cwd=home, env=environment)
try:
    window = find_window(program, WINDOW)
    memo = wait_for("label editor", lambda: find(window, pyatspi.ROLE_TEXT, "Skriv din vobrin her"))
    bare_window = find_window(bare, "Bare editors")
    subprocess.run(["xdotool", "search", "--sync", "--name", "^Vobrinprogram", "windowactivate", "--sync"],
                   check=True, stdout=subprocess.DEVNULL)
    for index, sample in enumerate(TEXTS):
        plain = wait_for(f"plain editor {index}", lambda: find(bare_window, pyatspi.ROLE_TEXT, f"text {index}"))
        plain = plain.queryText()
        check(plain.getText(0, -1) == sample, f"the plain editor holds {sample!r}")
        if not type_text(memo, sample):
            check(False, f"the editor holds {sample!r} once typed: {memo.queryText().getText(0, -1)!r}")
            continue
        expected = answers(plain, len(sample))
        try:
            got = answers(memo.queryText(), len(sample))
        except Frozen as frozen:
            check(False, f"{sample!r}: the editor answers every question ({frozen})")
            break
        for what, question in QUESTIONS:
            for name, boundary in BOUNDARIES:
                wrong = [(offset, got[question, boundary, offset], expected[question, boundary, offset])
                         for offset in range(0, len(sample) + 1)
                         if got[question, boundary, offset] != expected[question, boundary, offset]]
                outside = [(offset, got[question, boundary, offset]) for offset in (-1, len(sample) + 1)
                           if got[question, boundary, offset] != ("", -1, -1)]
                check(not wrong and not outside,
                      f"{sample!r}: the {name} {what} each offset is the plain editor's "
                      f"(offset, editor's, plain editor's: {wrong[:3]}; outside the text: {outside})")
finally:
    stop(bare)
    stop(program)

finish()
