#!/usr/bin/env bash
# Installs what is missing, builds, installs the program with its desktop entry into ~/.local,
# and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
cmake --install build/release --prefix "$HOME/.local" >/dev/null
exec build/release/app/vobrin
