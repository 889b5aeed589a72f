#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs one: scripts/fuzz.sh TARGET [SECONDS]
# Crash inputs land in fuzz/crashes/TARGET/; keep each as a regression test.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh TARGET [SECONDS]}
seconds=${2:-600}

bash scripts/deps.sh
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed"; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DFW_FUZZ=ON -DFW_BUILD_TESTS=OFF -DFW_BUILD_GUI=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target "$target"

corpus="build-fuzz/corpus-$target"
crashes="fuzz/crashes/$target"
mkdir -p "$corpus" "$crashes"
seeds=()
[ -d "fuzz/seeds/$target" ] && seeds=("fuzz/seeds/$target")
"build-fuzz/fuzz/$target" -max_total_time="$seconds" -artifact_prefix="$crashes/" "$corpus" "${seeds[@]}"
