#!/usr/bin/env bash
# Installs what is missing, builds, creates a demo station on the built-in simulated network and opens the
# station's window on it; without a display the station runs headless for a few cycles.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFW_BUILD_TESTS=OFF >/dev/null
targets=(--target frostwarden-cli)
headless=1
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  headless=0
  targets+=(--target frostwarden)
fi
cmake --build build --parallel "$(nproc)" "${targets[@]}"

station="${DEMO_STATION:-build/demo-station}"
if [ ! -e "$station/Frostwarden.INI" ]; then
  ./build/cli/frostwarden-cli demo "$station"
  cp -r resources/lang "$station/Lang"  # the shipped languages, as an installed station finds them
fi
if [ "$headless" = 1 ]; then
  ./build/cli/frostwarden-cli monitor --home "$station" --cycles "${DEMO_CYCLES:-5}"
else
  FROSTWARDEN_HOME="$station" exec ./build/app/frostwarden
fi
