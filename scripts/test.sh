#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/format.sh --check # the project's own style, as .clang-format gives it
scripts/build.sh sanitize
# The tests start and stop a CUPS server of their own (scripts/test-printer.sh, run by ctest);
# what runs after them reaches that server's address too, never the machine's own server.
CUPS_SERVER=$(cat build/sanitize/test-cups-server)
export CUPS_SERVER
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/sanitize --output-on-failure -j "$(nproc)"
scripts/fuzz.sh 20 # a short run of the load fuzzer; scripts/fuzz.sh 600 for a longer one
scripts/check-run.sh # the README's run command, on a clean build folder and home, shows the window
scripts/check-package.sh # the Debian package builds, installs, validates and runs
