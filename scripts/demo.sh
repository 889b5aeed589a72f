#!/usr/bin/env bash
# Installs what is missing, builds, creates a demo station on the built-in simulated network and watches it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFW_BUILD_TESTS=OFF >/dev/null
cmake --build build --parallel "$(nproc)"

station="${DEMO_STATION:-build/demo-station}"
[ -e "$station/Frostwarden.INI" ] || ./build/cli/frostwarden-cli demo "$station"
./build/cli/frostwarden-cli monitor --home "$station" --cycles "${DEMO_CYCLES:-5}"
