#!/usr/bin/env bash
# Builds into build/<kind>: "release" for running, "sanitize" (ASan + UBSan) for the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
case "$kind" in
    release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
    sanitize) flags=(-DCMAKE_BUILD_TYPE=Debug -DVOBRIN_SANITIZE=ON -DVOBRIN_BENCH=OFF) ;;
    *) echo "build.sh: unknown kind $kind" >&2; exit 2 ;;
esac
cmake -S . -B "build/$kind" -Wno-dev "${flags[@]}" >/dev/null
cmake --build "build/$kind" -j "$(nproc)"
