#!/usr/bin/env bash
# Installs whatever the build, the program, the tests, the fuzzers and the
# benchmarks need and this machine lacks. Quick when everything is present;
# safe to run any number of times.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git
  libgtk2.0-dev libx11-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool libxtst-dev libxfixes-dev openbox icewm
  clang clang-format libclang-rt-14-dev libfuzzer-14-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup: installing ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
