#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need (run as root, or with sudo at hand).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libxlsxwriter-dev libzip-dev libusb-1.0-0-dev
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libqcustomplot-dev
  python3 python3-openpyxl python3-docx
  xvfb xauth
  appstream desktop-file-utils groff-base
  libmosquitto-dev mosquitto openssl
  digitemp owserver ow-shell
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
