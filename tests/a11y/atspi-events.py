#!/usr/bin/python3
"""What a screen reader hears, event by event, while the window is used from the keyboard alone:
each row of the table is a key sequence typed into the real window (xdotool, on the X display
of the test's own) and the AT-SPI events it must bring, each with its source. Every event any
object sends is logged; a row fails on an event it does not expect from a control that has
the focus or from the copy count's field, and on a missing one. So the copy count is one
object, focused once; the preview's page is named and tells its zoom; "Fyld siden" tells the
new count. Run by run-atspi.sh, on a display and buses of the test's own."""
import os
import subprocess
import sys
import time

import pyatspi

from atspi_common import WINDOW, called, check, find, finish, pump, stop

heard = []

# The events a screen reader speaks from.
KINDS = ("object:state-changed:focused", "object:text-changed", "object:text-caret-moved",
         "object:text-selection-changed", "object:property-change:accessible-value",
         "object:property-change:accessible-description", "object:property-change:accessible-name",
         "object:state-changed:showing", "object:state-changed:checked")


def describe(node):
    try:
        return node.getRoleName(), called(node)
    except Exception:  # the object went away with its window
        return "gone", ""


def listen(event):
    role, name = describe(event.source)
    parent_role = describe(event.source.parent)[0] if role != "gone" and event.source.parent else ""
    detail = event.any_data if isinstance(event.any_data, (str, int)) else ""
    heard.append((event.type, role, name, event.detail1, parent_role, detail))


def keys(*sequence):
    for key in sequence:
        subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
        pump(0.15)
    pump(0.8)


def find_window(program, name=None, role=pyatspi.ROLE_FRAME, within=30):
    end = time.monotonic() + within
    while time.monotonic() < end:
        if program.poll() is not None:
            sys.exit(f"the program ended with {program.returncode}")
        for app in pyatspi.Registry.getDesktop(0):
            if app is None:
                continue
            for window in app:
                if window is not None and window.getRole() == role and (name is None or window.name == name):
                    return window
        pump(0.2)
    seen = [(w.getRoleName(), w.name) for app in pyatspi.Registry.getDesktop(0) if app for w in app if w]
    sys.exit(f"no {pyatspi.Role(role)} {name!r} on the accessibility bus within {within} s: {seen}")


def row(what, sequence, expect, forbid=()):
    """Types `sequence`; `expect` is a list of (kind, role, name, detail1 or None, check of the
    event's data or None) that must each come exactly once; `forbid` lists (kind, role) that
    must not come at all. Events from the copy count's field are always forbidden."""
    heard.clear()
    keys(*sequence)
    events = [e for e in heard if e[0].startswith(KINDS)]
    print(f"{what}: {' '.join(sequence) or '(no keys)'}")
    for e in events:
        print(f"    {e[0]:48} {e[1]} {e[2]!r} {e[3]} {e[5]!r}")
    for kind, role, name, detail, data in expect:
        matching = [e for e in events if e[0].startswith(kind) and e[1] == role and e[2] == name
                    and (detail is None or e[3] == detail) and (data is None or data(e[5]))]
        check(len(matching) == 1, f"{what}: {kind} from {role} {name!r} once ({len(matching)})")
    field = [e for e in events if e[1] in ("text", "entry") and e[4] == "spin button"]
    check(not field, f"{what}: nothing from the copy count's field ({field})")
    for kind, role in forbid:
        bad = [e for e in events if e[0].startswith(kind) and e[1] == role]
        check(not bad, f"{what}: no {kind} from a {role} ({bad})")
    focused = [e for e in events if e[0] == "object:state-changed:focused" and e[3] == 1]
    check(len(focused) <= 1, f"{what}: one object takes the focus ({focused})")
    return events


program = subprocess.Popen(sys.argv[1:], cwd=os.environ["HOME"])  # a folder without a standard label
try:
    window = find_window(program, WINDOW)
    pyatspi.Registry.registerEventListener(listen, *KINDS)
    pump(1.0)
    subprocess.run(["xdotool", "search", "--sync", "--name", "^Vobrinprogram", "windowactivate", "--sync"],
                   check=True, stdout=subprocess.DEVNULL)
    pump(0.5)

    spin = find(window, pyatspi.ROLE_SPIN_BUTTON, "Antal vobrinter")
    memo = find(window, pyatspi.ROLE_TEXT, "Skriv din vobrin her")
    for control, label in ((spin, "Antal vobrinter"), (memo, "Skriv din vobrin her")):
        labels = [target for relation in control.getRelationSet()
                  if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
        check([(t.getRoleName(), t.name) for t in labels] == [("label", label)],
              f"{label!r}: its control is labelled by its label: {[(t.getRoleName(), t.name) for t in labels]}")
        named = [target for relation in (labels[0].getRelationSet() if labels else [])
                 if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR
                 for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
        check(named == [control], f"the label {label!r} is the label for its control")
    # Each underlined letter is told as its control's key, the push buttons' too; a button
    # without its own hint tells none: the window's hint is the window's.
    bindings = {n: find(window, role, n).queryAction().getKeyBinding(0) for role, n in (
        (pyatspi.ROLE_PUSH_BUTTON, "Udskriv vobrin"), (pyatspi.ROLE_PUSH_BUTTON, "Hent standard"),
        (pyatspi.ROLE_PUSH_BUTTON, "Afslut"), (pyatspi.ROLE_CHECK_BOX, "Med ramme"),
        (pyatspi.ROLE_RADIO_BUTTON, "6 pkt"))}
    check(bindings == {"Udskriv vobrin": "Alt+U", "Hent standard": "Alt+H", "Afslut": "Alt+A", "Med ramme": "Alt+R",
                       "6 pkt": "Alt+6"}, f"the controls tell their Alt keys: {bindings}")
    descriptions = {n: find(window, pyatspi.ROLE_PUSH_BUTTON, n).description for n in ("Italic", "Udskriv vobrin")}
    descriptions["count"] = spin.description
    check(descriptions == {"Italic": "", "Udskriv vobrin": "Udskriv vobrin til valgt printer",
                           "count": "Vælg antal vobrinter"}, f"each control tells its own hint: {descriptions}")
    attributes = memo.queryText().getAttributes(0)[0]
    if not isinstance(attributes, dict):
        attributes = dict(pair.split(":", 1) for pair in str(attributes).split(";") if ":" in pair)
    check(attributes.get("size") == "4", f"the editor's size in the label's pkt: {attributes}")

    # A failure's box: as it closes, the control that had the focus has it again, and says so.
    keys("space")  # "Hent standard" loads the standard label, which the folder does not hold
    box = find_window(program, "Vobrin", role=pyatspi.ROLE_ALERT, within=30)
    check(box is not None, "the error box shows")
    row("Close the error box", ["Return"], [("object:state-changed:focused", "push button", "Hent standard", 1, None)])

    value = lambda v: lambda data: True  # the value is read back below
    # The focus starts on "Hent standard"; Tab walks the window's order.
    row("Tab into the editor", ["Tab"], [("object:state-changed:focused", "text", "Skriv din vobrin her", 1, None)])
    row("Tab onto the size group", ["Tab"], [("object:state-changed:focused", "radio button", "4 pkt", 1, None)])
    # The group's hint is told by the item the focus comes into the group on, not by the next.
    size_hint = "3 pkt kun til meget små vobrinter m. laserprinter"
    sizes = {n: find(window, pyatspi.ROLE_RADIO_BUTTON, n) for n in ("4 pkt", "3 pkt")}
    check(sizes["4 pkt"].description == size_hint, f"entering the group tells its hint: {sizes['4 pkt'].description!r}")
    row("Arrow onto 3 pkt", ["Down"], [("object:state-changed:focused", "radio button", "3 pkt", 1, None)])
    check(sizes["3 pkt"].description == "", f"the next item tells no hint: {sizes['3 pkt'].description!r}")
    row("Arrow back onto 4 pkt", ["Up"], [("object:state-changed:focused", "radio button", "4 pkt", 1, None)])
    check(sizes["4 pkt"].description == "", f"nor the first as it comes back: {sizes['4 pkt'].description!r}")
    row("Tab onto the copy count", ["Tab"],
        [("object:state-changed:focused", "spin button", "Antal vobrinter", 1, None),
         ("object:state-changed:focused", "radio button", "4 pkt", 0, None)],
        forbid=[("object:text-changed", "spin button")])
    check(spin.getState().contains(pyatspi.STATE_FOCUSED), "the spin button is focused")
    events = row("Type 12 over the selected 5", ["1", "2"], [],
                 forbid=[("object:text-changed", "spin button")])
    changes = [e for e in events if e[0] == "object:property-change:accessible-value"]
    check([e[1:3] for e in changes] == [("spin button", "Antal vobrinter")] * 2,
          f"each typed digit changes the count once: {changes}")
    check(spin.queryValue().currentValue == 12, f"the count reads 12: {spin.queryValue().currentValue}")
    events = row("Step up", ["Up"], [("object:property-change:accessible-value", "spin button", "Antal vobrinter",
                                      None, None)])
    check(spin.queryValue().currentValue == 13, f"the count reads 13: {spin.queryValue().currentValue}")
    row("Tab onto the frame switch", ["Tab"],
        [("object:state-changed:focused", "check box", "Med ramme", 1, None),
         ("object:state-changed:focused", "spin button", "Antal vobrinter", 0, None)])
    row("Shift+Tab back to the copy count", ["shift+Tab"],
        [("object:state-changed:focused", "spin button", "Antal vobrinter", 1, None)])

    # The preview: Alt+F, V. The focus starts on the page, named, with its zoom.
    heard.clear()
    keys("alt+f")
    keys("v")
    dialog = find_window(program, role=pyatspi.ROLE_DIALOG, within=15)
    page = find(dialog, pyatspi.ROLE_IMAGE, "Side")
    check(page is not None, "the preview's page is an image named Side")
    focused = [e for e in heard if e[0] == "object:state-changed:focused" and e[3] == 1]
    check(focused[-1:] and focused[-1][1:3] == ("image", "Side"), f"the focus starts on the page: {focused}")
    zoom = page.description
    check(zoom.startswith("Zoom ") and zoom.endswith(" %"), f"the page tells its zoom: {zoom!r}")
    events = row("Zoom in from the page", ["ctrl+plus"],
                 [("object:property-change:accessible-description", "image", "Side", None, None)])
    check(page.description != zoom, f"the zoom told is the new one: {zoom!r} -> {page.description!r}")
    told = [e[2] for e in events if e[0] == "object:state-changed:showing" and e[1] == "notification" and e[3] == 1]
    check(told == [page.description], f"the new zoom is announced once: {told}")

    tools = [find(dialog, role, n) for role, n in (
        (pyatspi.ROLE_CHECK_BOX, "Tilpas bredde"), (pyatspi.ROLE_CHECK_BOX, "Tilpas side"),
        (pyatspi.ROLE_PUSH_BUTTON, "Zoom ind"), (pyatspi.ROLE_PUSH_BUTTON, "Zoom ud"))]
    names = [t.name for t in tools if t is not None]
    print(f"    zoom buttons: {names}")
    check(len(names) == 4, "the fit commands are check boxes, the zoom commands buttons")
    bindings = {t.name: t.queryAction().getKeyBinding(0) for t in tools if t is not None}
    check(all(bindings.get(n) for n in ("Tilpas side", "Zoom ind", "Zoom ud")),
          f"the zoom buttons tell their keys: {bindings}")

    # Fit the page, then the width from its button: each is told checked as it comes on, the
    # other unchecked, and the zoom announced is the one the page ends at, once the scroll bar
    # the wider page brings has narrowed the page area.
    fit_width, fit_page = tools[0], tools[1]
    row("Fit the page", ["ctrl+0"], [("object:state-changed:checked", "check box", "Tilpas side", 1, None)])
    check(not fit_width.getState().contains(pyatspi.STATE_CHECKED), "fit width is not on with fit page")
    keys("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
    events = row("Fit the width", ["space"],
                 [("object:state-changed:checked", "check box", "Tilpas bredde", 1, None),
                  ("object:state-changed:checked", "check box", "Tilpas side", 0, None)])
    check(fit_width.getState().contains(pyatspi.STATE_CHECKED), "fit width is told checked")
    settled = page.description
    end = time.monotonic() + 15
    while time.monotonic() < end:  # the page has settled once its zoom holds for a second
        pump(1.0)
        if page.description == settled:
            break
        settled = page.description
    told = [e[2] for e in events if e[0] == "object:state-changed:showing" and e[1] == "notification" and e[3] == 1]
    check(told == [settled], f"the zoom the page ends at is announced once: {told}, page {settled!r}")
    keys("Tab", "Tab", "Tab", "Tab")

    # Tab from the page: print, fill the page, close, then the zoom buttons and the page again.
    order = []
    for _ in range(8):
        heard.clear()
        keys("Tab")
        now = [e for e in heard if e[0] == "object:state-changed:focused" and e[3] == 1]
        order.append(now[-1][2] if now else "?")
    print(f"    Tab order: {order}")
    check(order[-1] == "Side" and order[0] == "Udskriv" and order[1] == "Fyld siden" and order[-5:-1] == names,
          f"Tab goes print, fill, close, the zoom buttons, the page: {order}")

    # "Fyld siden" from its button: the new count is announced.
    keys("Tab", "Tab")
    events = row("Fill the page", ["space"], [])
    told = [e for e in events if e[0] == "object:state-changed:showing" and e[1] == "notification" and e[3] == 1]
    count = str(int(spin.queryValue().currentValue))
    check(len(told) == 1 and f"Alle {count} vobrinter" in told[0][2],
          f"the count put into the field is announced once: {told}, field {count}")
    keys("Escape")
finally:
    stop(program)

finish()
