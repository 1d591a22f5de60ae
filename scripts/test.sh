#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/format.sh --check # the project's own style, as .clang-format gives it
scripts/test-printer.sh
scripts/build.sh sanitize
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/sanitize --output-on-failure -j "$(nproc)"
scripts/fuzz.sh 20 # a short run of the load fuzzer; scripts/fuzz.sh 600 for a longer one
scripts/check-run.sh # the README's run command, on a clean build folder and home, shows the window
scripts/check-package.sh # the Debian package builds, installs, validates and runs
