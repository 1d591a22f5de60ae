#!/usr/bin/env bash
# Starts the program given, waits for its window, closes it with Alt+F4 as a user would (the
# window manager asks the window to close) and ends with the program's exit code. Run it on a
# display with a window manager: scripts/under-openbox.sh scripts/start-and-close.sh PROGRAM.
set -euo pipefail
HOME=$(mktemp -d) "$1" &
program=$!
window=
for _ in $(seq 100); do
    window=$(xdotool search --name "Vobrinprogram" 2>/dev/null | tail -1) || true
    [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    kill $program 2>/dev/null || true
    echo "start-and-close: $1 showed no window" >&2
    exit 1
fi
xdotool windowactivate --sync "$window" key alt+F4
for _ in $(seq 100); do
    kill -0 $program 2>/dev/null || break
    sleep 0.1
done
if kill -0 $program 2>/dev/null; then
    kill $program
    echo "start-and-close: $1 did not end when its window was closed" >&2
    exit 1
fi
wait $program
