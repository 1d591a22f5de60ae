#!/usr/bin/env bash
# Builds into build/<kind>: "release" for running, "sanitize" (ASan + UBSan) for the tests.
# Configures only when the folder has no cache yet; after that CMake itself re-configures
# when a build file changed. Compiles through ccache when it is there (scripts/ccache-env.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ccache-env.sh
kind=${1:-release}
case "$kind" in
    release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
    sanitize) flags=(-DCMAKE_BUILD_TYPE=Debug -DVOBRIN_SANITIZE=ON -DVOBRIN_BENCH=OFF) ;;
    *) echo "build.sh: unknown kind $kind" >&2; exit 2 ;;
esac
if [ ! -f "build/$kind/CMakeCache.txt" ]; then
    cmake -S . -B "build/$kind" -Wno-dev "${flags[@]}" "${ccache_flags[@]}" >/dev/null
fi
cmake --build "build/$kind" -j "$(nproc)"
