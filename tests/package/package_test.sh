#!/usr/bin/env bash
# Makes the Debian package from a built tree, unpacks it into a scratch root and runs the programs from
# there: they must find the languages and the demo network they brought, not the source tree's.
# usage: package_test.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >/dev/null)
deb=("$scratch"/out/frostwarden_*.deb)
[ -f "${deb[0]}" ] || { echo "no package made"; exit 1; }
echo "package: $(basename "${deb[0]}") ($(du -k "${deb[0]}" | cut -f1) KiB)"

depends="$(dpkg-deb -f "${deb[0]}" Depends)"
echo "Depends: $depends"
for library in libqt6widgets6 libqt6multimedia6 zlib1g libxlsxwriter libzip; do
  grep -q "$library" <<<"$depends" || { echo "Depends lacks $library"; exit 1; }
done

root="$scratch/root"
dpkg-deb -x "${deb[0]}" "$root"
for file in usr/bin/frostwarden usr/bin/frostwarden-cli usr/share/frostwarden/lang/English.lng \
  usr/share/frostwarden/demo/simnet.ini usr/share/applications/frostwarden.desktop \
  usr/share/icons/hicolor/scalable/apps/frostwarden.svg usr/share/icons/hicolor/48x48/apps/frostwarden.png \
  usr/share/metainfo/io.github.frostwarden.Frostwarden.metainfo.xml \
  usr/share/man/man1/frostwarden.1.gz usr/share/man/man1/frostwarden-cli.1.gz \
  usr/lib/systemd/user/frostwarden-monitor.service usr/share/doc/frostwarden/copyright \
  usr/share/doc/frostwarden/changelog.gz; do
  [ -e "$root/$file" ] || { echo "missing from the package: $file"; exit 1; }
done
grep -q '^ExecStart=frostwarden-cli monitor' "$root/usr/lib/systemd/user/frostwarden-monitor.service"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.frostwarden.Frostwarden.metainfo.xml" >/dev/null
desktop-file-validate "$root/usr/share/applications/frostwarden.desktop"
zcat "$root/usr/share/man/man1/frostwarden-cli.1.gz" | groff -man -Tutf8 -ww -z

# What Debian asks of a package. Description lines are one text, not a list shown with its separators.
if dpkg-deb -f "${deb[0]}" Description | grep '^ *;'; then echo "the description shows list separators"; exit 1; fi
version="$(dpkg-deb -f "${deb[0]}" Version)"
newest="$(zcat "$root/usr/share/doc/frostwarden/changelog.gz" | sed -n '1s/^frostwarden (\([^)]*\)).*/\1/p')"
[ "$newest" = "$version" ] || { echo "the changelog's newest entry is '$newest', the package is $version"; exit 1; }
# Lintian passes no error and no warning; a tag may only be silenced by an override with its reason in the
# comment right above it.
overrides="$root/usr/share/lintian/overrides/frostwarden"
if [ -e "$overrides" ]; then
  awk '/^#/ { reason = 1; next } /^[[:space:]]*$/ { next }
       !reason { print "lintian override without a reason: " $0; bad = 1 } { reason = 0 } END { exit bad }' \
    "$overrides"
fi
if ! report="$(lintian --fail-on error,warning "${deb[0]}" 2>&1)"; then
  printf '%s\nlintian refuses the package\n' "$report"
  exit 1
fi
echo "lintian: no error and no warning"

cli="$root/usr/bin/frostwarden-cli"
"$cli" --version | grep -q '^frostwarden-cli [0-9]'
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/.local/share"
unset FROSTWARDEN_HOME
station="$scratch/station"
"$cli" demo "$station" >/dev/null
# No Lang/ of its own: English can only come from the languages the package brought.
perl -pi -e 's/^Lang=[^\r\n]*/Lang=English/' "$station/Frostwarden.INI"
out="$("$cli" monitor --home "$station" --cycles 1)"
grep -q 'Server room: .* (High alarm)' <<<"$out" || { echo "monitor said: $out"; exit 1; }
echo "the unpacked package runs: $(wc -l <<<"$out") cycle line(s)"
