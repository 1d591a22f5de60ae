#!/usr/bin/env bash
# Builds the Debian package build/package/vobrin_<version>_amd64.deb and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
source scripts/ccache-env.sh
# The run command's build type and flags (scripts/run.sh), so the two share compiled objects.
cmake -S . -B build/package -Wno-dev -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DVOBRIN_TESTS=OFF -DVOBRIN_BENCH=OFF "${ccache_flags[@]}" >/dev/null
cmake --build build/package -j "$(nproc)" --target vobrin >/dev/null
(cd build/package && cpack -G DEB >/dev/null)
ls "$PWD"/build/package/vobrin_*_amd64.deb
