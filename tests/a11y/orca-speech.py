#!/usr/bin/python3
"""What Orca says while the keyboard task is done in the real window: start, set the count,
preview, zoom, fill the page, print, quit. Orca runs on the test's own buses and display, with
settings of the test's own: its speech goes to a log (orca_speech_log.py), read step by step.
A step fails when a thing it must say is missing or said more than once, when it says a thing
it must not, or when it says nothing. Run by run-atspi.sh, on a display and buses of the
test's own. VOBRIN_ORCA_DEBUG=FILE keeps Orca's own debug log."""
import json
import os
import re
import subprocess
import sys
import time

from atspi_common import WINDOW, check, finish, pump, stop

speech_log = os.path.join(os.environ["HOME"], "speech.log")


class Speech:
    """What Orca has said since the last look, a line per utterance."""

    def __init__(self):
        self.offset = 0

    def said(self):
        if not os.path.exists(speech_log):
            return []
        with open(speech_log, encoding="utf-8") as f:
            f.seek(self.offset)
            text = f.read()
            self.offset = f.tell()
        return text.splitlines()


speech = Speech()


def settle(quiet=1.5, within=30):
    """Waits up to `within` seconds for Orca to speak, then until it has said nothing new for
    `quiet` seconds; returns what it said."""
    lines = []
    end = time.monotonic() + within
    last = None
    while time.monotonic() < end:
        pump(0.2)
        new = speech.said()
        if new:
            lines += new
            last = time.monotonic()
        elif last is not None and time.monotonic() - last >= quiet:
            break
    return lines


def press(key):
    """Types `key`, a chord's modifiers held down apart: Orca sees each key before the program
    does, and a chord typed at once can reach the program as its keys one by one."""
    *modifiers, last = key.split("+")
    for modifier in modifiers:
        subprocess.run(["xdotool", "keydown", modifier], check=True)
        pump(0.2)
    subprocess.run(["xdotool", "key", last], check=True)
    pump(0.2)
    for modifier in reversed(modifiers):
        subprocess.run(["xdotool", "keyup", modifier], check=True)
    pump(0.3)


def report(what, lines):
    print(f"{what}:")
    for line in lines:
        print(f"    {line!r}")


def said_once(words, lines):
    """Whether `words` are said once in all of `lines`, counted in each line."""
    return sum(line.count(words) for line in lines) == 1


def step(what, keys, expect, forbid=()):
    """Types `keys`; each pattern in `expect` must match exactly one spoken line, none in
    `forbid` any, and something must be said."""
    speech.said()
    for key in keys:
        press(key)
    lines = settle()
    report(f"{what}, {' '.join(keys)}", lines)
    check(bool(lines), f"{what}: something is said")
    for pattern in expect:
        hits = [line for line in lines if re.search(pattern, line)]
        check(len(hits) == 1, f"{what}: {pattern!r} said once ({len(hits)})")
    for pattern in forbid:
        hits = [line for line in lines if re.search(pattern, line)]
        check(not hits, f"{what}: {pattern!r} not said ({hits})")
    return lines


# Orca's settings of the test's own: speech to the log only, no braille display to look for.
prefs = os.path.join(os.environ["HOME"], "orca")
os.makedirs(prefs)
with open(os.path.join(prefs, "user-settings.conf"), "w") as f:
    json.dump({"general": {}, "pronunciations": {}, "keybindings": {},
               "profiles": {"default": {"profile": ["Default", "default"], "enableBraille": False, "enableKeyEcho": False,
                                        "speechServerFactory": "orca_speech_log",
                                        "speechFactoryModules": ["orca_speech_log"]}}}, f)
os.environ["PYTHONPATH"] = os.path.dirname(os.path.abspath(__file__))
os.environ["VOBRIN_SPEECH_LOG"] = speech_log
debug = ["--debug-file", os.environ["VOBRIN_ORCA_DEBUG"]] if os.environ.get("VOBRIN_ORCA_DEBUG") else []
# Orca will not start while any other Orca of the same user runs anywhere on the machine (another
# test's, say): it runs in a process namespace of its own, where it is the only one. It ends when
# the namespace's first process ends.
own_processes = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
if os.geteuid() != 0:
    own_processes[1:1] = ["--user", "--map-root-user"]
orca = subprocess.Popen(own_processes + ["orca", "--user-prefs", prefs] + debug,
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
program = None
try:
    # Orca is ready when it has said "Screen reader on."; on a loaded machine that takes long.
    end = time.monotonic() + 120
    while not speech.said():
        if orca.poll() is not None:
            sys.exit(f"Orca ended ({orca.returncode}) before it said anything")
        if time.monotonic() > end:
            sys.exit("Orca did not say it was on within 120 s")
        pump(0.2)
    # No print server: the print dialog offers the PDF file, written in the test's home. Leaks
    # are not looked for here: Qt's bridge holds each key until the reader has seen it, and
    # never frees one it holds for a window that has gone as the program ends.
    home = os.environ["HOME"]
    environment = dict(os.environ, CUPS_SERVER=os.path.join(home, "no-cups"),
                       ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
    program = subprocess.Popen([os.path.abspath(sys.argv[1])] + sys.argv[2:], cwd=home, env=environment)
    lines = []
    end = time.monotonic() + 90
    while not any(line.startswith("Hent standard push button") for line in lines) and time.monotonic() < end:
        lines += settle()
    report("Start", lines)
    check([line for line in lines if line.startswith(WINDOW)] == [WINDOW + " frame."], "Start: the window is named once")
    check([line for line in lines if "push button" in line] == ["Hent standard push button."],
          "Start: the focused button is named once")

    window_hint = r"Alt\+understreget tegn"
    step("Where am I on the first button", ["KP_Enter"], [r"^Hent standard push button\.$", r"^Alt\+H$"])
    # A failure's box, and back: the control that had the focus is said again.
    step("Load the standard label, which is not there", ["space"], [r"^alert Vobrin\.$", r"^OK push button\.$"])
    step("Close the error box", ["Return"], [r"^Hent standard push button\.$"])

    # The count: Tab to it, type 12 over the selected 5, step up. Each control speaks its own
    # hint once; the size group's hint is said as the group is entered, not on each arrow.
    step("Tab into the editor", ["Tab"], [r"^Skriv din vobrin her text\.$"])
    # Word by word to the end of a text that ends in a digit: Orca asks the editor for the word
    # at the end, and the editor answers.
    press("ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "50", "Vejen 12"], check=True)
    settle()
    step("Back to the start", ["ctrl+Home"], [r"^Vejen 12$"])
    step("Two words on, to the end", ["ctrl+Right", "ctrl+Right"], [r"^12$"])
    step("Back a word", ["ctrl+Left"], [r"^12$"])
    size_hint = r"^3 pkt kun til meget små vobrinter m\. laserprinter\.$"
    # The group is named once as the focus comes into it, and not again from item to item.
    step("Tab onto the size", ["Tab"], [r"^Størrelse panel\.$", r"^4 pkt\.$", size_hint], forbid=[r"^Størrelse\.$"])
    # A change of the label font is told once, as the font the label now has, from the group
    # and from the menu alike.
    step("Arrow onto 3 pkt", ["Down"], [r"^3 pkt\.$", r"^notification Skrift Arial, 3 pkt, normal\.$"],
         forbid=[size_hint, r"Størrelse"])
    step("Arrow back onto 4 pkt", ["Up"], [r"^4 pkt\.$", r"^notification Skrift Arial, 4 pkt, normal\.$"],
         forbid=[size_hint, r"Størrelse"])
    step("Times from the menu", ["alt+i", "t"], [r"^notification Skrift Times Roman, 4 pkt, normal\.$"])
    step("3 pkt. from the menu", ["alt+i", "3"], [r"^notification Skrift Times Roman, 3 pkt, normal\.$"])
    step("4 pkt. from the menu", ["alt+i", "4"], [r"^notification Skrift Times Roman, 4 pkt, normal\.$"])
    # The save dialog offers its name selected: the name is said once, with the focused field.
    step("Open the save dialog", ["alt+f", "g"], [r"^Gem som dialog", r"^Filnavn: text\.$", r"^vobrin selected\.$"],
         forbid=[r"^vobrin$", r"^selected$"])
    # Leaving the name, the field's selection is not said to be let go.
    step("Tab off the name", ["Tab"], [r"combo box\.$"], forbid=[r"[Uu]nselected", r"vobrin"])
    step("Close the save dialog", ["Escape"], [r"^4 pkt\.$"])
    # The count is named by its label, once, at the focus and in where-am-I alike; its hint
    # is said once.
    count_hint = r"Vælg antal vobrinter"
    lines = step("Tab onto the count", ["Tab"], [r"^Antal vobrinter Vælg antal vobrinter 5 spin button\.$", count_hint],
                 forbid=[r"^5$", r"^selected$", r"^text$", window_hint])
    check(said_once("Antal vobrinter", lines), "Tab onto the count: its name said once")
    lines = step("Where am I on the count", ["KP_Enter"], [r"^Antal vobrinter spin button Vælg antal vobrinter 5\.$",
                                                           count_hint])
    check(said_once("Antal vobrinter", lines), "Where am I on the count: its name said once")
    step("Type 1 over the selected 5", ["1"], [r"^1$"], forbid=[r"[Ss]election", r"^5"])
    step("Type 2", ["2"], [r"^12$"], forbid=[r"[Ss]election"])
    step("Step up", ["Up"], [r"^13$"])
    step("Select the count", ["shift+Home"], [r"selected"])

    # The preview: Alt+F, V. The focus starts on the page, which tells its zoom.
    step("Open the file menu", ["alt+f"], [r"^Ny standard\.$"])
    step("Preview", ["v"], [r"^Forhåndsvis udskrift dialog", r"^Side image\.$", r"^Zoom \d+ %$"])
    step("Zoom in", ["ctrl+plus"], [r"^notification Zoom \d+ %$"], forbid=[r"dialog", r"Side"])
    # The fit commands are told with their state; fit the width announces the zoom the page
    # ends at, which the page then tells.
    step("Fit the page", ["ctrl+0"], [r"^notification Zoom \d+ %$"], forbid=[r"dialog", r"Side"])
    step("Back onto fit width", ["shift+Tab"] * 4, [r"^Tilpas bredde check box not checked\.$"])
    lines = step("Fit the width", ["space"], [r"^checked$", r"^notification Zoom \d+ %$"], forbid=[r"not checked"])
    zoom = next((line.split("notification ")[1] for line in lines if line.startswith("notification Zoom")), "?")
    lines = step("Tab onto the page", ["Tab"] * 4, [r"^Side image\.$"])
    check(lines[-2:] == ["Side image.", zoom], f"the page tells the zoom fit the width announced, {zoom!r}")
    step("Tab onto print", ["Tab"], [r"^Udskriv push button\.$"])
    step("Tab onto fill the page", ["Tab"], [r"^Fyld siden push button\.$"])
    step("Fill the page", ["space"], [r"^notification Alle (\d+) vobrinter er på siden\.$"], forbid=[r"dialog"])

    # Print from the preview to the PDF file the print dialog offers.
    step("Back onto print", ["shift+Tab"], [r"^Udskriv push button\.$"])
    step("Print", ["Return"], [r"^Udskriv dialog\.$"])
    # The output file is said once, whole, with its field: not as it is selected before its focus
    # is told, nor a character short.
    step("Tab onto the output file", ["Tab", "Tab"], [r"^Outputfil: text\.$", r"/print\.pdf selected\.$"],
         forbid=[r"print\.pd selected", r"^/.*print\.pdf$", r"^selected$"])
    step("Print to the file", ["Return"], [r"^" + re.escape(WINDOW) + r" frame\.$", r"^Antal vobrinter Vælg antal vobrinter \d+ spin button\.$"],
         forbid=[r"not valid", r"[Ff]ejl"])
    printed = [name for name in os.listdir(home) if name.endswith(".pdf")]
    check(len(printed) == 1, f"the label sheet was printed to a PDF file: {printed}")

    # The style buttons: a button without a hint of its own says none, and its font change is
    # told once, as the font the label now has.
    step("Tab onto Italic", ["Tab"] * 3, [r"^Italic push button\.$"], forbid=[window_hint])
    step("Italic", ["space"], [r"^notification Skrift Times Roman, 4 pkt, kursiv\.$"])
    step("Tab onto Bold", ["Tab"], [r"^Bold push button\.$"], forbid=[window_hint])
    step("Bold", ["space"], [r"^notification Skrift Times Roman, 4 pkt, fed\.$"])

    # Quit: Alt+F, E. The window goes; the program ends with 0.
    step("Open the file menu", ["alt+f"], [r"^Ny standard\.$"])
    press("e")
    try:
        code = program.wait(15)
    except subprocess.TimeoutExpired:
        code = None
    check(code == 0, f"Quit: the program ends with 0 ({code})")
finally:
    if program is not None and program.poll() is None:
        stop(program)
    stop(orca)

finish()
