#!/usr/bin/env bash
# Installs what is missing, builds the release in build-package/ for the /usr prefix and makes the Debian
# package there; prints its path. Install it with `sudo apt install ./build-package/frostwarden_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DFW_BUILD_TESTS=OFF >/dev/null
cmake --build build-package --parallel "$(nproc)"
(cd build-package && cpack >/dev/null)
ls "$PWD"/build-package/frostwarden_*.deb
