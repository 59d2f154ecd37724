#!/usr/bin/env bash
# The Windows lane: installs what is missing, cross-builds the Windows build
# with mingw-w64 into build-windows/ (WINDOWS_BUILD_DIR), and runs its tests
# under Wine. Fails when any test fails.
#
# Wine runs in a prefix of this build's own (build-windows/wineprefix) with
# its own Wine server, started here and stopped at the end through the prefix:
# never Wine processes by name, as other jobs may run Wine on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/install.sh

install_packages scripts/windows-packages.txt
# The ANSI code page Wine gives a program follows the locale: 936 for the
# Chinese one (as on a Chinese Windows), 1252 for the German one.
generate_locales zh_CN.UTF-8 de_DE.UTF-8

BUILD_DIR=${WINDOWS_BUILD_DIR:-build-windows}
cmake -S . -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"

export WINEPREFIX
WINEPREFIX="$(cd "$BUILD_DIR" && pwd)/wineprefix"
export LC_ALL=zh_CN.UTF-8 WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installer would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"

stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT
# The server of this prefix, detached and kept until the end; then Wine's
# own services (started by wineboot, which also sets up a new prefix), with
# their output in a file: a service holding ctest's pipes would keep ctest
# waiting for their end.
setsid wineserver -p >"$BUILD_DIR/wineserver.log" 2>&1 </dev/null &
setsid wine wineboot --init >"$BUILD_DIR/wineboot.log" 2>&1 </dev/null

# A test program under Wine was once seen ending at its start, in 0.02 s and
# without a line of output (in one lane run of four; the same test run alone
# 25 times never did). A second run is allowed for that; a test that fails
# twice fails the lane.
ctest --test-dir "$BUILD_DIR" --output-on-failure -j2 --timeout 300 --repeat until-pass:2
