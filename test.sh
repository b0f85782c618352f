#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test (GUI tests on a virtual
# X server). Fails when any test fails. A second run reuses the build folder.
#   LV_BUILD_DIR    build folder (default: build)
#   LV_CMAKE_ARGS   extra configure arguments, e.g. -DLV_SANITIZE=ON
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

build=${LV_BUILD_DIR:-build}
read -r -a extra <<< "${LV_CMAKE_ARGS:-}"
cmake -S . -B "$build" -G Ninja "${extra[@]}" > /dev/null
cmake --build "$build"
# A test without a time limit of its own is ended, and named, after 10 minutes.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$build" --output-on-failure --no-tests=error --timeout 600 -j "$(nproc)"
