#!/usr/bin/env bash
# Checks that every C++ file of the repository is laid out as .clang-format
# says, and names those that are not; with --fix, lays them out so.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh test
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.h.in')
if [ "${1:-}" = --fix ]; then
  clang-format-14 -i "${files[@]}"
else
  clang-format-14 --dry-run --Werror "${files[@]}"
  echo "check-format: ${#files[@]} files laid out as .clang-format says"
fi
