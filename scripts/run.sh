#!/usr/bin/env bash
# Installs what is missing, builds the program (and nothing else), installs it with its menu
# entry, icons and manual into ~/.local, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -Wno-dev -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target vobrin
cmake --install build/release --prefix "$HOME/.local" >/dev/null
exec build/release/app/vobrin
