#!/usr/bin/env bash
# Remakes the pictures of the README from the program as it is now built: docs/window.png (the
# window as it starts), docs/window-openbox.png (the same with openbox's frame) and
# docs/preview.png ("Vis udskrift" with 250 framed copies of the example jam label, Times 5 pkt).
# The program runs on an X server of its own under openbox (scripts/under-openbox.sh), in a fresh
# home folder, with no print server, so the page is the one a PDF file gets: A4. Keys are typed
# with xdotool as a user would type them; xwd takes the pictures.
# Builds the two programs as scripts/run.sh does, into VOBRIN_BUILD_DIR (build/run by default).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != --on-display ]; then
    scripts/install-deps.sh
    source scripts/ccache-env.sh
    build=${VOBRIN_BUILD_DIR:-build/run}
    cmake -S . -B "$build" -Wno-dev -DCMAKE_BUILD_TYPE=Release -DVOBRIN_TESTS=OFF -DVOBRIN_BENCH=OFF \
        "${ccache_flags[@]}" >/dev/null
    cmake --build "$build" -j "$(nproc)"
    exec scripts/under-openbox.sh "$0" --on-display "$build/app/vobrin"
fi
program=$2

home=$(mktemp -d)
trap 'kill $vobrin 2>/dev/null || true; rm -rf "$home"' EXIT
# The example label is the standard label, which "&Hent standard" (focused at the start) loads.
mkdir -p "$home/.local/share/Vobrin"
cp app/share/syltetoej.vbr "$home/.local/share/Vobrin/standard.vbr"
HOME=$home XDG_DATA_HOME=$home/.local/share CUPS_SERVER=$home/no-cups-server "$program" &
vobrin=$!

# The id of the shown window whose title is $1, waited for up to 20 s.
window_named() {
    local id
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) || true
        [ -n "$id" ] && { echo "$id"; return; }
        kill -0 $vobrin 2>/dev/null || break
        sleep 0.1
    done
    echo "pictures: no window \"$1\" showed" >&2
    exit 1
}
# The window manager's frame around window $1: its ancestor that is a child of the root window.
frame_of() {
    local id=$1 parent root
    root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
    while parent=$(xwininfo -tree -id "$id" | awk '/Parent window id:/ { print $4 }') &&
        [ -n "$parent" ] && [ "$((parent))" != "$((root))" ]; do
        id=$parent
    done
    echo "$id"
}
# The picture of a window as PNG.
picture() {
    local out=$1
    shift
    xwd -silent "$@" | xwdtopnm 2>/dev/null | pnmtopng >"$out"
    echo "pictures: $out ($(file -b "$out" | cut -d, -f2 | tr -d ' '))"
}
# Waits until nothing of the screen changes any more: the window has painted.
settle() {
    local last= now
    for _ in $(seq 50); do
        now=$(xwd -silent -root | md5sum)
        [ "$now" = "$last" ] && return
        last=$now
        sleep 0.2
    done
}

main=$(window_named "Vobrinprogram")
xdotool windowactivate --sync "$main"
settle
picture docs/window.png -id "$main"
picture docs/window-openbox.png -id "$(frame_of "$main")"

# The jam label (Enter on "&Hent standard"), Times (Alt+I, T), 5 pkt (Alt+5), framed (Alt+R,
# which leaves the focus on the check box), 250 typed over the count just before it in the tab
# order, then "Filer", "Vis udskrift".
xdotool key --delay 100 Return alt+i t alt+5 alt+r shift+Tab ctrl+a
xdotool type --delay 100 250
xdotool key --delay 100 alt+f v
preview=$(window_named "Forhåndsvis udskrift")
settle
picture docs/preview.png -id "$(frame_of "$preview")"
xdotool key --delay 100 Escape alt+F4
wait $vobrin
