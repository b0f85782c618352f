#!/usr/bin/env bash
# Sets up what is missing, builds the program and starts it:  ./run.sh [FILE.znt]
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

build=${LV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja > /dev/null
cmake --build "$build" --target lumivexvelm
exec "$build/app/lumivexvelm" "$@"
