#!/usr/bin/env bash
# Builds the package and checks it as a Debian user would meet it: installed with dpkg -i (or,
# without root, unpacked with dpkg-deb -x), its files in place, its menu entry and metadata
# valid, its manual page readable, and the installed program starting and ending with 0.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(scripts/package.sh | tail -1)
fail() {
    echo "check-package: $*" >&2
    exit 1
}
if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive dpkg -i "$deb" >/dev/null
    root=/
else
    root=$(mktemp -d)
    dpkg-deb -x "$deb" "$root"
fi
files=(usr/bin/vobrin usr/share/applications/vobrin.desktop usr/share/metainfo/dk.vobrin.Vobrin.metainfo.xml
       usr/share/man/man1/vobrin.1.gz usr/share/icons/hicolor/scalable/apps/vobrin.svg)
for size in 16 22 24 32 48 64 128 256; do files+=("usr/share/icons/hicolor/${size}x${size}/apps/vobrin.png"); done
for f in "${files[@]}"; do [ -f "$root/$f" ] || fail "missing /$f"; done
grep -qx "Exec=/usr/bin/vobrin" "$root/usr/share/applications/vobrin.desktop" || fail "the menu entry's Exec"
desktop-file-validate "$root/usr/share/applications/vobrin.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/dk.vobrin.Vobrin.metainfo.xml" >/dev/null ||
    fail "appstreamcli validate"
man -l "$root/usr/share/man/man1/vobrin.1.gz" 2>/dev/null | grep -q "print a sheet of identical small labels" ||
    fail "man -l"
dpkg-deb -f "$deb" Depends | grep -q "fonts-liberation2" || fail "no fonts-liberation2 dependency"
dpkg-deb -f "$deb" Depends | grep -q "libqt6widgets6" || fail "library dependencies not computed"

# The installed program starts under Xvfb with openbox, and closing its window ends it with 0.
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
for _ in $(seq 100); do
    DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
HOME=$(mktemp -d) DISPLAY=$display QT_QPA_PLATFORM=xcb "$root/usr/bin/vobrin" &
program=$!
window=
for _ in $(seq 100); do
    window=$(DISPLAY=$display xdotool search --name "Vobrinprogram" 2>/dev/null | tail -1) || true
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "the installed program showed no window"
# Alt+F4: openbox asks the window to close, as a user closing it would.
DISPLAY=$display xdotool windowactivate --sync "$window" key alt+F4
for _ in $(seq 100); do
    kill -0 $program 2>/dev/null || break
    sleep 0.1
done
if kill -0 $program 2>/dev/null; then
    kill $program
    fail "the installed program did not end when closed"
fi
status=0
wait $program || status=$?
[ "$status" -eq 0 ] || fail "the installed program ended with $status"
echo "check-package: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB) installs, validates and runs"
