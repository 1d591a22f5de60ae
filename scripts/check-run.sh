#!/usr/bin/env bash
# Proves the README's run command on a clean build folder and a fresh home folder: scripts/run.sh
# builds, installs into that home and starts the installed window, which must show on an X server
# of its own (Xvfb, openbox) and end with 0 when closed. Prints the time from the clean folder to
# the window.
set -euo pipefail
cd "$(dirname "$0")/.."
# The compiler cache is the checkout's usual one, named before HOME moves to the fresh home.
source scripts/ccache-env.sh
scratch=$(mktemp -d)
# The clean build folder stands beside the others (build/NAME): ccache then finds what the
# package's build, or an earlier run, compiled with the same flags.
mkdir -p build
build=$(mktemp -d "$PWD/build/check-run.XXXXXX")
trap 'rm -rf "$scratch" "$build"' EXIT
mkdir "$scratch/home"
start=$(date +%s.%N)
HOME=$scratch/home VOBRIN_BUILD_DIR=$build VOBRIN_SHOWN_AT=$scratch/shown \
    scripts/under-openbox.sh scripts/start-and-close.sh --keep-home --wait 1200 scripts/run.sh >"$scratch/log" 2>&1 || {
    cat "$scratch/log" >&2
    echo "check-run: scripts/run.sh did not show the window and end with 0" >&2
    exit 1
}
[ -x "$scratch/home/.local/bin/vobrin" ] || { echo "check-run: nothing installed in the home folder" >&2; exit 1; }
echo "check-run: scripts/run.sh from a clean build folder to the window in" \
    "$(awk -v a="$start" -v b="$(cat "$scratch/shown")" 'BEGIN { printf "%.0f", b - a }') s"
