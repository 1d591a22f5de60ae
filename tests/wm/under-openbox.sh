#!/usr/bin/env bash
# Runs a test program on its own Xvfb display under openbox, then stops both.
set -euo pipefail
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $openbox $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
DISPLAY=$display openbox >/dev/null 2>&1 &
openbox=$!
sleep 0.5
DISPLAY=$display QT_QPA_PLATFORM=xcb "$@"
