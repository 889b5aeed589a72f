#!/usr/bin/env bash
# Installs what is missing, builds from scratch in build-test/ and runs every test, under the C locale and
# under ru_RU.UTF-8; then builds the same under AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs every test again there, with the fuzz targets replaying their stored inputs. Any
# sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen
# Every build goes through the compiler cache: a tree built once recompiles only what changed, whichever
# folder it was cloned into. The precompiled header needs the two sloppiness settings.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cache=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

SECONDS=0
rm -rf build-test
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFW_WERROR=ON "${cache[@]}"
cmake --build build-test --parallel "$jobs"
ctest --test-dir build-test --output-on-failure --parallel "$jobs"
echo "plain pass: ${SECONDS} s"

# Again on a Russian desktop's locale: a decimal comma, Cyrillic month names. Numbers meant for machines
# must not follow it.
SECONDS=0
LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 ctest --test-dir build-test --output-on-failure --parallel "$jobs"
echo "ru_RU pass: ${SECONDS} s"

# Warnings stay errors in the plain pass only: under the sanitizers' instrumentation GCC 12 reports
# uninitialised members inside the standard library's regex that are not there.
SECONDS=0
rm -rf build-asan
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFW_SANITIZE=ON "${cache[@]}"
cmake --build build-asan --parallel "$jobs"
ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_string_checks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt" ctest --test-dir build-asan --output-on-failure --parallel "$jobs"
echo "sanitized pass: ${SECONDS} s"
