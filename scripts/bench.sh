#!/usr/bin/env bash
# Builds the benchmarks in Release (in their own build folder) and runs them,
# the tree view parts and the commands through the main window on a virtual X
# server. It prints the document operations, start-up to the shown tree and the
# interactive commands per size, then their scaling. Arguments go to lv_bench:
#   scripts/bench.sh [--sizes=10000,100000,1000000] [--deep=100000] [--runs=5] [--dir=FOLDER] [--keep]
# (--sizes= with no size measures only the document 100,000 levels deep, --deep=0 leaves it out)
#   LV_BENCH_BUILD_DIR   build folder (default: build-bench)
#   LV_BENCH_BUILD_ONLY  when set, only builds (CI keeps the Release build compiling)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

build=${LV_BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_BUILD_TESTS=OFF \
  -DLV_BUILD_BENCH=ON > /dev/null
cmake --build "$build" --target lv_bench
[[ -z "${LV_BENCH_BUILD_ONLY:-}" ]] || exit 0
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/lv_bench" "$@"
