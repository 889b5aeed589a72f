#!/usr/bin/env bash
# Installs what is missing, builds, and runs the station on the built-in simulated network.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFW_BUILD_TESTS=OFF >/dev/null
cmake --build build --parallel "$(nproc)"

./build/cli/frostwarden-cli read --port "simulator:resources/demo/simnet.ini"
