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
# Seeds at the editor's capacity (131 072 bytes as saved), so the fuzzer starts where the limits
# are: text of words, one-character lines, LF breaks that grow past it when made CR LF, one byte
# too many, a NUL just before the end.
seeds=build/fuzz/seeds
if [ ! -f "$seeds/nul-at-the-end" ]; then
    mkdir -p "$seeds"
    set +o pipefail # yes ends on SIGPIPE when head has enough
    capacity=131072
    yes $'Hindb\xe6rsyltet\xf8j, juli 2026, leg. 4 dage\r' | head -c $capacity >"$seeds/words"
    yes $'x\r' | head -c $capacity >"$seeds/one-character-lines"
    yes x | head -c $capacity >"$seeds/lf-breaks"
    yes $'ab\r' | head -c $((capacity + 1)) >"$seeds/one-too-many"
    { yes w | head -c $((capacity - 10)); printf 'before\0after'; } >"$seeds/nul-at-the-end"
    set -o pipefail
fi
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
status=0
build/fuzz/fuzz/load_fuzz -max_total_time="$seconds" -max_len=140000 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/ build/fuzz/corpus "$seeds" >build/fuzz/last-run.log 2>&1 || status=$?
grep -E "^Done|number_of_executed_units|ERROR|load fuzz:" build/fuzz/last-run.log || true
if [ "$status" -ne 0 ]; then
    echo "fuzz: the load fuzzer found a fault; see build/fuzz/last-run.log" >&2
    exit "$status"
fi
