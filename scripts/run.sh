#!/usr/bin/env bash
# Installs what is missing, builds both programs (no tests, no benchmarks), installs them with
# their menu entry, icons and manual pages into ~/.local, and starts the installed window.
# VOBRIN_BUILD_DIR names the build folder (build/run by default); one beside it (build/NAME)
# reuses through ccache what the other builds of the checkout compiled.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
source scripts/ccache-env.sh
build=${VOBRIN_BUILD_DIR:-build/run}
# The package's build type and flags (scripts/package.sh), so the two share compiled objects.
cmake -S . -B "$build" -Wno-dev -DCMAKE_BUILD_TYPE=Release -DVOBRIN_TESTS=OFF -DVOBRIN_BENCH=OFF \
    "${ccache_flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
cmake --install "$build" --prefix "$HOME/.local" >/dev/null
exec "$HOME/.local/bin/vobrin"
