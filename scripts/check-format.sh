#!/usr/bin/env bash
# Fails when a C++ source file of the repository does not follow the
# checked-in .clang-format; lists each such file with the first differences.
#   scripts/check-format.sh        check every tracked .cpp and .h file
#   scripts/check-format.sh -i     reformat them in place instead
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == "-i" ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run -Werror "${files[@]}"; then
  echo "check-format: files above differ from .clang-format (scripts/check-format.sh -i fixes them)" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format"
