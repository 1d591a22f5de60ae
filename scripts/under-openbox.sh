#!/usr/bin/env bash
# Runs a command on an X display of its own (Xvfb) under the openbox window manager, with
# DISPLAY and QT_QPA_PLATFORM=xcb set for it, then stops both. Used by the window tests and the
# package check. With --no-wm first, the display has no window manager: the command starts one
# itself when it wants one.
set -euo pipefail
wm=openbox
if [ "${1:-}" = --no-wm ]; then wm=; shift; fi
# Xvfb picks a free display and writes its number once it is ready.
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
xvfb=$!
openbox=
trap 'kill $openbox $xvfb 2>/dev/null || true; rm -f "$number"' EXIT
for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$number") QT_QPA_PLATFORM=xcb
if [ -n "$wm" ]; then
    openbox >/dev/null 2>&1 &
    openbox=$!
    # The window manager is up once it has set its check window on the root window.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
fi
"$@"
