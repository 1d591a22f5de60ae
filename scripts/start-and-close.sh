#!/usr/bin/env bash
# Starts the program given, waits for its window, closes it with Alt+F4 as a user would (the
# window manager asks the window to close) and ends with the program's exit code. Run it on a
# display with a window manager: scripts/under-openbox.sh scripts/start-and-close.sh PROGRAM.
# The program runs in a fresh home folder, or with --keep-home in the one it is given.
# --wait SECONDS: how long the window may take to show (10 s by default). With VOBRIN_SHOWN_AT
# set, the time the window showed is written to that file.
set -euo pipefail
wait=10
own_home=
while true; do
    case "${1:-}" in
    --wait) wait=$2; shift 2 ;;
    --keep-home) own_home=$HOME; shift ;;
    *) break ;;
    esac
done
if [ -z "$own_home" ]; then
    own_home=$(mktemp -d)
    trap 'rm -rf "$own_home"' EXIT
fi
# In a process group of its own, so that giving up stops all of it (a build the command runs too).
HOME=$own_home setsid "$1" &
program=$!
window=
for _ in $(seq $((wait * 10))); do
    # Only a mapped window: the window exists, named, a little before it is shown (it asks the
    # window manager for its frame first), and a close sent to it then is lost.
    window=$(xdotool search --onlyvisible --name "Vobrinprogram" 2>/dev/null | tail -1) || true
    [ -n "$window" ] && break
    kill -0 $program 2>/dev/null || break
    sleep 0.1
done
if [ -z "$window" ]; then
    kill -- -$program 2>/dev/null || true
    echo "start-and-close: $1 showed no window" >&2
    exit 1
fi
[ -n "${VOBRIN_SHOWN_AT:-}" ] && date +%s.%N >"$VOBRIN_SHOWN_AT"
xdotool windowactivate --sync "$window" key alt+F4
for _ in $(seq 100); do
    kill -0 $program 2>/dev/null || break
    sleep 0.1
done
if kill -0 $program 2>/dev/null; then
    kill -- -$program
    echo "start-and-close: $1 did not end when its window was closed" >&2
    exit 1
fi
wait $program
