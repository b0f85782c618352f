#!/usr/bin/env bash
# Sets up what is missing, builds the program and starts it:  ./run.sh [FILE.znt]
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

build=${LV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja > /dev/null
program="$build/app/lumivexvelm"
if ! cmake --build "$build" --target lumivexvelm 2> /dev/null; then
  cmake --build "$build"
  echo "run.sh: built; the main window is not there yet, so there is nothing to start." >&2
  exit 0
fi
exec "$program" "$@"
