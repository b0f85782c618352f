#!/usr/bin/env bash
# Makes the README's picture of the main window with a sample document from a
# real run of the program on a virtual screen:  scripts/screenshot.sh [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

build=${LV_BUILD_DIR:-build}
out=$(realpath -m "${1:-docs/screenshot.png}")
mkdir -p "$(dirname "$out")"
cmake -S . -B "$build" -G Ninja > /dev/null
cmake --build "$build" --target lumivexvelm e2e_tests
LV_E2E_SCREENSHOT="$out" "$build/tests/e2e/e2e_tests" --gtest_also_run_disabled_tests \
  --gtest_filter='ReadmeScreenshot.*'
echo "wrote $out"
