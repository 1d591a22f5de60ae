#!/usr/bin/env bash
# Builds the package and checks it as a Debian user would meet it: lintian finds no error or
# warning, installed with dpkg -i (or, without root, unpacked with dpkg-deb -x) its files are in
# place, its menu entry and metadata valid, its manual pages readable, its bash completion found,
# one version everywhere, and the installed program starting and ending with 0.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(scripts/package.sh | tail -1)
fail() {
    echo "check-package: $*" >&2
    exit 1
}
# Debian's checker: an error or a warning fails the check; the infos and pedantic notes are shown
# to be read, and a missing hardening flag fails it too.
lintian_status=0
lintian_report=$(lintian --fail-on error,warning --display-info --pedantic "$deb" 2>&1) || lintian_status=$?
lintian_report=$(grep -v "running with root privileges" <<<"$lintian_report" || true)
[ -z "$lintian_report" ] || echo "$lintian_report"
[ "$lintian_status" -eq 0 ] || fail "lintian found errors or warnings"
! grep -qE "hardening-no-|binary-has-unneeded-section" <<<"$lintian_report" || fail "lintian: the binaries are not hardened"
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
          usr/share/man/man1/vobrin-batch.1.gz usr/share/icons/hicolor/scalable/apps/vobrin.svg
          usr/share/doc/vobrin/copyright usr/share/doc/vobrin/changelog.gz
          usr/share/bash-completion/completions/vobrin-batch)
for size in 16 22 24 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/vobrin.png"); done
for f in "${expected[@]}"; do [ -f "$files/$f" ] || fail "missing /$f"; done
grep -qx "Exec=/usr/bin/vobrin" "$files/usr/share/applications/vobrin.desktop" || fail "the menu entry's Exec"
grep -qx "StartupNotify=true" "$files/usr/share/applications/vobrin.desktop" || fail "the menu entry's StartupNotify"
desktop-file-validate "$files/usr/share/applications/vobrin.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$files/usr/share/metainfo/dk.vobrin.Vobrin.metainfo.xml" >/dev/null ||
    fail "appstreamcli validate"
man -l "$files/usr/share/man/man1/vobrin.1.gz" 2>/dev/null | grep -q "print a sheet of identical small labels" ||
    fail "man -l"
man -l "$files/usr/share/man/man1/vobrin-batch.1.gz" 2>/dev/null | grep -q "without a window" ||
    fail "man -l vobrin-batch"
dpkg-deb -f "$deb" Depends | grep -q "fonts-liberation2" || fail "no fonts-liberation2 dependency"
dpkg-deb -f "$deb" Depends | grep -q "qt6-translations-l10n" || fail "no qt6-translations-l10n dependency"
dpkg-deb -f "$deb" Recommends | grep -qx "qt6-wayland" || fail "qt6-wayland is not recommended"
# One version: the package's, in the manual pages, the AppStream release, the changelog and
# vobrin-batch --version.
version=$(dpkg-deb -f "$deb" Version)
for page in vobrin vobrin-batch; do
    zcat "$files/usr/share/man/man1/$page.1.gz" | grep -q "^\.TH .* \"Vobrin $version\"" || fail "$page.1 is not $version"
done
grep -q "<release version=\"$version\"" "$files/usr/share/metainfo/dk.vobrin.Vobrin.metainfo.xml" ||
    fail "the AppStream release is not $version"
zcat "$files/usr/share/doc/vobrin/changelog.gz" | head -1 | grep -q "^vobrin ($version)" || fail "the changelog is not $version"
dpkg-deb -f "$deb" Depends | grep -q "libqt6widgets6" || fail "library dependencies not computed"
scripts/under-openbox.sh scripts/start-and-close.sh "$bin/vobrin" || fail "the installed program did not start and end with 0"
# The batch printer prints without a display.
printf 'Vobrin\r\n' >"$files/label.vbr"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/vobrin-batch" -o "$files/sheet.pdf" "$files/label.vbr" ||
    fail "the installed vobrin-batch did not print"
pdftotext "$files/sheet.pdf" - | grep -q Vobrin || fail "vobrin-batch's PDF"
[ "$("$bin/vobrin-batch" --version)" = "vobrin-batch $version" ] || fail "vobrin-batch --version is not $version"
# bash-completion finds the completion where the package put it.
share=/usr/share
[ "$bin" = /usr/bin ] || share=$files/usr/share
XDG_DATA_DIRS=$share bash -c 'source /usr/share/bash-completion/bash_completion &&
    __load_completion vobrin-batch && complete -p vobrin-batch' >/dev/null || fail "bash-completion does not find vobrin-batch's completion"
echo "check-package: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB) installs, validates and runs"
