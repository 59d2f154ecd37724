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

# What this run started, stopped at the end by its own ids: the Wine server
# through the prefix, the X server and the web server by pid.
XORG_PID=""
XORG_DIR=""
HTTP_PID=""
stop_all() {
    wineserver -k 2>/dev/null || true
    [ -z "$HTTP_PID" ] || kill "$HTTP_PID" 2>/dev/null || true
    [ -z "$XORG_PID" ] || kill "$XORG_PID" 2>/dev/null || true
    [ -z "$XORG_DIR" ] || rm -rf "$XORG_DIR"
}
trap stop_all EXIT

# An X server of this run's own: Wine makes windows only with a display (the
# backends' message-only and hidden windows, the monitor command's window,
# the message boxes), and sets gamma ramps only on a screen that has them:
# Xorg with the dummy video driver. Xorg picks a free display number and
# tells it. As root it runs as nobody, in a folder of its own for its log.
XORG_DIR=$(mktemp -d /tmp/volten-lane-xorg-XXXXXX)
cp scripts/lib/xorg-dummy.conf "$XORG_DIR/xorg.conf"
XORG_AS=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$XORG_DIR"
    XORG_AS=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
chmod 755 "$XORG_DIR"
mkfifo "$XORG_DIR/display"
"${XORG_AS[@]}" /usr/lib/xorg/Xorg -config "$XORG_DIR/xorg.conf" -noreset -nolisten tcp \
    -logfile "$XORG_DIR/Xorg.log" -displayfd 4 4>"$XORG_DIR/display" >/dev/null 2>&1 </dev/null &
XORG_PID=$!
read -r -t 30 XORG_DISPLAY <"$XORG_DIR/display"
export DISPLAY=":$XORG_DISPLAY"

# The loopback web server of the HTTP client's tests: it serves
# build-windows/http-root and logs each request to http-requests.log; the
# tests reach both through Wine's drive Z: (the whole file system).
HTTP_ROOT="$(cd "$BUILD_DIR" && pwd)/http-root"
HTTP_LOG="$(cd "$BUILD_DIR" && pwd)/http-requests.log"
rm -rf "$HTTP_ROOT" "$HTTP_LOG"
mkdir -p "$HTTP_ROOT"
HTTP_PORT_FILE="$BUILD_DIR/http-port"
# Its standard input is a pipe this script holds: it ends with the script at
# the latest.
exec 3> >(exec /usr/bin/python3 tests/support/http_server.py --root "$HTTP_ROOT" --log "$HTTP_LOG" \
    >"$HTTP_PORT_FILE" 2>"$BUILD_DIR/http-server.log")
HTTP_PID=$!
for _ in $(seq 300); do grep -q '^PORT ' "$HTTP_PORT_FILE" 2>/dev/null && break; sleep 0.1; done
HTTP_PORT=$(sed -n 's/^PORT //p' "$HTTP_PORT_FILE")
export VOLTEN_HTTP_BASE="http://127.0.0.1:$HTTP_PORT" VOLTEN_HTTP_ROOT="Z:$HTTP_ROOT" VOLTEN_HTTP_LOG="Z:$HTTP_LOG"
# The loopback server is reached directly, never through a proxy.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY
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
