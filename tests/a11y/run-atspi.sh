#!/usr/bin/env bash
# Runs a check of tests/a11y (atspi-check.py, atspi-events.py: the first argument) against the
# program given, with everything a screen reader needs and nothing of the machine's own: a home
# and runtime folder in a temporary folder, a D-Bus session bus with its accessibility bus, and
# an X display under openbox.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scripts=$here/../../scripts
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/runtime"
export HOME=$home XDG_RUNTIME_DIR=$home/runtime XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_CACHE_HOME=$home/.cache
# Qt offers its accessibility tree when the bus says a screen reader listens.
exec dbus-run-session -- bash -c '
    set -euo pipefail
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null
    exec "$0" /usr/bin/python3 "$1" "${@:2}"
' "$scripts/under-openbox.sh" "$here/$1" "${@:2}"
