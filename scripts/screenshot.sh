#!/usr/bin/env bash
# Pictures of the station's windows on the demo station under a virtual screen (Xvfb): the main window
# with readings in alarm and in error, the thermometer window, the journal window, the about box, the
# chart's print preview, each page of the options dialog and each page of the sensor manager.
# Usage: scripts/screenshot.sh [OUTPUT_FOLDER]   (default build/screenshots)
#   LANGUAGE_NAME   the interface language, a file name of resources/lang (default: the demo's, Русский)
set -euo pipefail
cd "$(dirname "$0")/.."

build="${BUILD_DIR:-build}"
out="$(realpath -m "${1:-$build/screenshots}")"
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --parallel 2 --target frostwarden frostwarden-cli

station="$(mktemp -d)/station"
trap 'rm -rf "$(dirname "$station")"' EXIT
"$build/cli/frostwarden-cli" demo "$station" >/dev/null
# The shipped languages, as an installed station finds them.
cp -r resources/lang "$station/Lang"
if [ -n "${LANGUAGE_NAME:-}" ]; then
  lang="$(printf '%s' "$LANGUAGE_NAME" | iconv -t cp1251)"
  sed -i "s/^\[Startup\]\r\?\$/&\nLang=${lang}\r/" "$station/Frostwarden.INI"
fi
mkdir -p "$out"
# A private runtime folder, so that a station running on this desktop does not count as a first instance.
runtime="$(dirname "$station")/runtime"
mkdir -m 0700 "$runtime"
FROSTWARDEN_HOME="$station" XDG_RUNTIME_DIR="$runtime" FROSTWARDEN_SCREENSHOTS="$out" \
  FROSTWARDEN_SCREENSHOT_CYCLES="${CYCLES:-4}" \
  timeout 120 xvfb-run -a -s "-screen 0 1280x900x24" "$build/app/frostwarden"
ls -1 "$out"/*.png
