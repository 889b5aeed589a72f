#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need (run as root, or with sudo at hand).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libxlsxwriter-dev libzip-dev libusb-1.0-0-dev
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libqcustomplot-dev
  python3 python3-openpyxl python3-docx
  xvfb xauth
  appstream desktop-file-utils groff-base lintian
  locales qt6-translations-l10n
  libmosquitto-dev mosquitto openssl
  digitemp owserver ow-shell owhttpd
)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run the window's paths under a Russian desktop's locale (decimal comma) too.
if ! locale -a | grep -qix 'ru_RU.utf8'; then
  $sudo localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
