#!/usr/bin/env bash
# Formats every C++ source of the project with its .clang-format; with --check, changes nothing
# and fails when a file is off (the test command runs that).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = --check ]; then
    clang-format --dry-run -Werror "${sources[@]}"
else
    clang-format -i "${sources[@]}"
fi
