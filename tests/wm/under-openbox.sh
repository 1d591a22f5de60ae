#!/usr/bin/env bash
# Runs a test program on its own Xvfb display under openbox, then stops both.
set -euo pipefail
# Xvfb picks a free display and writes its number once it is ready.
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
xvfb=$!
openbox=
trap 'kill $openbox $xvfb 2>/dev/null || true; rm -f "$number"' EXIT
for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
display=:$(head -1 "$number")
DISPLAY=$display openbox >/dev/null 2>&1 &
openbox=$!
# The window manager is up once it has set its check window on the root window.
for _ in $(seq 100); do
    DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
DISPLAY=$display QT_QPA_PLATFORM=xcb "$@"
