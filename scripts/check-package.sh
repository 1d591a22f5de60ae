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
# The files are checked as the package holds them: a machine's dpkg may be set to leave some out
# (manual pages on slim images).
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
dpkg-deb -x "$deb" "$files"
bin=$files/usr/bin
if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive dpkg -i "$deb" >/dev/null
    bin=/usr/bin
fi
expected=(usr/bin/vobrin usr/bin/vobrin-batch usr/share/applications/vobrin.desktop
          usr/share/metainfo/dk.vobrin.Vobrin.metainfo.xml usr/share/man/man1/vobrin.1.gz
          usr/share/man/man1/vobrin-batch.1.gz usr/share/icons/hicolor/scalable/apps/vobrin.svg)
for size in 16 22 24 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/vobrin.png"); done
for f in "${expected[@]}"; do [ -f "$files/$f" ] || fail "missing /$f"; done
grep -qx "Exec=/usr/bin/vobrin" "$files/usr/share/applications/vobrin.desktop" || fail "the menu entry's Exec"
desktop-file-validate "$files/usr/share/applications/vobrin.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$files/usr/share/metainfo/dk.vobrin.Vobrin.metainfo.xml" >/dev/null ||
    fail "appstreamcli validate"
man -l "$files/usr/share/man/man1/vobrin.1.gz" 2>/dev/null | grep -q "print a sheet of identical small labels" ||
    fail "man -l"
man -l "$files/usr/share/man/man1/vobrin-batch.1.gz" 2>/dev/null | grep -q "without a window" ||
    fail "man -l vobrin-batch"
dpkg-deb -f "$deb" Depends | grep -q "fonts-liberation2" || fail "no fonts-liberation2 dependency"
dpkg-deb -f "$deb" Depends | grep -q "libqt6widgets6" || fail "library dependencies not computed"
scripts/under-openbox.sh scripts/start-and-close.sh "$bin/vobrin" || fail "the installed program did not start and end with 0"
# The batch printer prints without a display.
printf 'Vobrin\r\n' >"$files/label.vbr"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/vobrin-batch" -o "$files/sheet.pdf" "$files/label.vbr" ||
    fail "the installed vobrin-batch did not print"
pdftotext "$files/sheet.pdf" - | grep -q Vobrin || fail "vobrin-batch's PDF"
echo "check-package: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB) installs, validates and runs"
