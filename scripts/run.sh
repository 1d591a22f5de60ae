#!/usr/bin/env bash
# Installs what is missing, builds both programs (no tests, no benchmarks), installs them with
# their menu entry, icons and manual pages into ~/.local, and starts the installed window.
# VOBRIN_BUILD_DIR names the build folder (build/run by default).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${VOBRIN_BUILD_DIR:-build/run}
cmake -S . -B "$build" -Wno-dev -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOBRIN_TESTS=OFF -DVOBRIN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
cmake --install "$build" --prefix "$HOME/.local" >/dev/null
exec "$HOME/.local/bin/vobrin"
