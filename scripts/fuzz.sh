#!/usr/bin/env bash
# Builds the load fuzzer with clang (libFuzzer, ASan, UBSan) into build/fuzz and runs it for a
# bounded time: scripts/fuzz.sh [seconds, 60 by default]. Its corpus grows in build/fuzz/corpus;
# a finding is written to build/fuzz/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake -S . -B build/fuzz -Wno-dev -DVOBRIN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target load_fuzz >/dev/null
mkdir -p build/fuzz/corpus
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
status=0
build/fuzz/fuzz/load_fuzz -max_total_time="$seconds" -max_len=140000 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/ build/fuzz/corpus >build/fuzz/last-run.log 2>&1 || status=$?
grep -E "^Done|number_of_executed_units|ERROR|load fuzz:" build/fuzz/last-run.log || true
if [ "$status" -ne 0 ]; then
    echo "fuzz: the load fuzzer found a fault; see build/fuzz/last-run.log" >&2
    exit "$status"
fi
