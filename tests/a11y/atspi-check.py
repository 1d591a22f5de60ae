#!/usr/bin/python3
"""What a screen reader (Orca, over AT-SPI) learns of the window of the program given: every
button, check box, radio item, the spin box and the editor have their names; the spin box its
value and bounds, and a change of its value is announced; the spin box, not its field, takes
the focus. Run by run-atspi.sh, on a display and buses of the test's own."""
import os
import re
import subprocess
import sys
import time

import pyatspi

from atspi_common import WINDOW, called, check, finish, pump, stop



def table_items():
    """The size and face items, from the program's own tables as vobrin-batch's help lists them
    ("[-f arial|times] [-s 6|5|4|3]"): a row added to a table is expected here at once."""
    batch = os.path.join(os.path.dirname(sys.argv[1]), "vobrin-batch")
    usage = subprocess.run([batch, "--help"], capture_output=True, text=True, check=True).stdout
    faces = re.search(r"\[-f ([a-z|]+)\]", usage).group(1).split("|")
    sizes = re.search(r"\[-s ([0-9|]+)\]", usage).group(1).split("|")
    return [f"{pkt} pkt" for pkt in sizes] + [face.capitalize() for face in faces]


def find_window(program):
    end = time.monotonic() + 30
    while time.monotonic() < end:
        if program.poll() is not None:
            sys.exit(f"the program ended with {program.returncode} before its window showed")
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            for window in app:
                if window is not None and window.name == WINDOW:
                    return window
        time.sleep(0.2)
    sys.exit("no window named " + WINDOW + " on the accessibility bus within 30 s")


def walk(node, depth=0, out=None):
    out = [] if out is None else out
    out.append((depth, node))
    for child in node:
        if child is not None:
            walk(child, depth + 1, out)
    return out


program = subprocess.Popen(sys.argv[1:])
try:
    window = find_window(program)
    pump(0.5)
    nodes = walk(window)
    print("The window as AT-SPI shows it:")
    for depth, node in nodes:
        value = ""
        if "Value" in pyatspi.listInterfaces(node):
            v = node.queryValue()
            value = f" value {v.currentValue:g} in {v.minimumValue:g}..{v.maximumValue:g}"
        print(f"  {'  ' * depth}{node.getRoleName()} {node.name!r}{value}"
              + (f" labelled {called(node)!r}" if not node.name and called(node) else ""))

    controls = [n for _, n in nodes if n.getRole() in (
        pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
        pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)]
    nameless = [n.getRoleName() for n in controls if not called(n).strip()]
    check(not nameless, f"every control has a name, its own or its label's (nameless: {nameless})")
    names = {(n.getRoleName(), called(n)) for n in controls}
    expected = {("push button", b) for b in (
        "Afslut", "Italic", "Udskriv vobrin", "Bold", "Normal.", "Gem vobrin", "Hent vobrin",
        "Gem standard", "Hent standard")}
    expected |= {("radio button", r) for r in table_items()}
    expected |= {("check box", "Med ramme"), ("spin button", "Antal vobrinter"),
                 ("text", "Skriv din vobrin her")}
    check(expected <= names, f"the controls by role and name (missing: {sorted(expected - names)})")
    check(len(controls) == len(expected), f"no control beyond the window's own ({len(controls)} found)")
    groups = sorted(n.name for _, n in nodes if n.getRole() == pyatspi.ROLE_PANEL and n.name)
    check(groups == ["Skrifttype", "Størrelse"], f"the radio groups are named without blanks: {groups}")

    spins = [n for n in controls if n.getRole() == pyatspi.ROLE_SPIN_BUTTON]
    check(len(spins) == 1, "one spin button")
    spin = spins[0]
    # Named by its label alone: a reader says a spin box's label and then its own name.
    check((spin.name, called(spin)) == ("", "Antal vobrinter"),
          f"the spin button is named by its label alone ({spin.name!r}, {called(spin)!r})")
    check(spin.childCount == 0, f"the spin button's field and arrows are its parts ({spin.childCount} children)")
    value = spin.queryValue()
    check((value.currentValue, value.minimumValue, value.maximumValue) == (5, 1, 250),
          f"the spin button's value and bounds: {value.currentValue:g} in "
          f"{value.minimumValue:g}..{value.maximumValue:g}")

    memo = next(n for n in controls if n.getRole() == pyatspi.ROLE_TEXT)
    attributes = memo.queryText().getAttributes(0)[0]
    size = attributes.get("size", "") if isinstance(attributes, dict) else str(attributes)
    check(size and not size.startswith("-"), f"the editor's font size: {attributes}")

    # A change of the count is announced; the focus, given to the spin box, is the spin box's.
    heard = []
    listener = lambda event: heard.append((event.type, event.source.getRoleName(), called(event.source), event.detail1))
    pyatspi.Registry.registerEventListener(listener, "object:property-change:accessible-value",
                                           "object:state-changed:focused")
    pump(1.0)
    spin.queryComponent().grabFocus()
    pump(1.0)
    value.currentValue = 17
    pump(1.0)
    check(spin.queryValue().currentValue == 17, "the count set through AT-SPI")
    check(any(e[0].startswith("object:property-change:accessible-value") and e[1] == "spin button" for e in heard),
          f"the spin button announces its new value: {heard}")
    focused = [e for e in heard if e[0].startswith("object:state-changed:focused") and e[3] == 1]
    check(focused and focused[-1][1:3] == ("spin button", "Antal vobrinter"),
          f"the spin button has the focus: {focused}")
finally:
    stop(program)

finish()
