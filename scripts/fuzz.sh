#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 60), as many
# at once as there are cores. Fails when any target finds a crash, a hang or
# a broken property.
#   scripts/fuzz.sh [SECONDS]
#   LV_FUZZ_BUILD_DIR   build folder (default: build-fuzz)
#   LV_FUZZ_BUILT=1     the folder is a clang build configured with
#                       -DLV_BUILD_FUZZ=ON and built already (CI's): only run
#   LV_FUZZ_TARGETS     names of the targets to run (default: all)
#   LV_FUZZ_JOBS        targets run at once (default: the number of cores)
# Each target keeps its corpus in <build>/fuzz/corpus/<name>; a crashing input
# is saved in <build>/fuzz/artifacts and the command that replays it is printed.
# The target tree_ops is the long form of the node tree's model-based unit test
# (whose own count LV_TREE_MODEL_SEQUENCES raises).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
./scripts/setup.sh

build=${LV_FUZZ_BUILD_DIR:-build-fuzz}
if [[ "${LV_FUZZ_BUILT:-}" != 1 ]]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DLV_BUILD_FUZZ=ON \
    -DLV_BUILD_TESTS=OFF -DLV_BUILD_BENCH=OFF > /dev/null
  cmake --build "$build"
fi
jobs=${LV_FUZZ_JOBS:-$(nproc)}

out="$build/fuzz"
mkdir -p "$out/corpus" "$out/artifacts" "$out/logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# Targets write their files in a private folder, never in the real home; on a
# memory file system when there is one, so the saves' fsync costs nothing.
shm=/dev/shm
[[ -d $shm && -w $shm ]] || shm=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$shm/lvfuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch" HOME="$scratch"

# Runs one target; its result line goes to $out/logs/<name>.result.
run_target() {
  local name=$1 globs=$2
  local corpus="$out/corpus/$name" seeds="$out/seeds/$name"
  rm -rf "$seeds"
  mkdir -p "$corpus" "$seeds"
  [[ -d "fuzz/seeds/$name" ]] && cp fuzz/seeds/"$name"/* "$seeds"/ 2> /dev/null || true
  for glob in $globs; do
    for f in $glob; do
      [[ -f "$f" ]] && cp "$f" "$seeds/$(echo "$f" | tr / _)"
    done
  done
  local log="$out/logs/$name.log" result="$out/logs/$name.result"
  local binary="$out/${name}_fuzz"
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/artifacts/$name-" "$corpus" "$seeds" > "$log" 2>&1; then
    local runs
    runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1 || true)
    echo "fuzz: $name ok (${runs:-no summary}, ${seconds}s)" > "$result"
  else
    {
      echo "fuzz: $name FAILED; log $log"
      tail -n 40 "$log"
      local artifact
      artifact=$(grep -o "$out/artifacts/$name-[^ ]*" "$log" | tail -1 || true)
      [[ -n "$artifact" ]] && echo "fuzz: replay with: $binary $artifact"
    } > "$result"
  fi
}

names=()
running=0
while read -r name globs; do
  [[ -n "$name" ]] || continue
  if [[ -n "${LV_FUZZ_TARGETS:-}" && " $LV_FUZZ_TARGETS " != *" $name "* ]]; then
    continue
  fi
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
  rm -f "$out/logs/$name.result"
  run_target "$name" "$globs" < /dev/null &
  running=$((running + 1))
  names+=("$name")
done < "$out/targets.txt"
wait

passed=0
failed=0
for name in "${names[@]}"; do
  result="$out/logs/$name.result"
  if [[ -f "$result" ]] && head -1 "$result" | grep -q ' ok '; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
  cat "$result" 2> /dev/null || echo "fuzz: $name FAILED; no result"
done

echo "fuzz: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
