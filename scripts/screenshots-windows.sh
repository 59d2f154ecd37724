#!/usr/bin/env bash
# Takes the pictures of the Windows program in docs/: volten.exe under Wine on
# a virtual X server with a window manager (openbox) and trayer as the tray,
# in a Wine prefix of its own in the build folder. The tray icon is double
# clicked and right clicked with xdotool, as a person would.
# Needs: scripts/build-windows.sh first; xvfb openbox trayer imagemagick xdotool wine.
# Usage: scripts/screenshots-windows.sh [volten.exe] [picture folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${WINDOWS_BUILD_DIR:-build-windows}
exe=${1:-$BUILD_DIR/src/app/win32/volten.exe}
out=${2:-docs}
work=$(mktemp -d)
export WINEPREFIX
WINEPREFIX="$(cd "$BUILD_DIR" && pwd)/shots-wineprefix"
export LC_ALL=zh_CN.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
pids=()
server=0
cleanup() {
    [ "$server" = 0 ] || wineserver -k 2>/dev/null || true
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
# until SECONDS COMMAND...: polls the command until it succeeds.
until_ok() {
    local end=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $end ] || { echo "gave up waiting for: $*" >&2; exit 1; }
        sleep 0.2
    done
}

exec 3<>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
until_ok 20 test -s "$work/displayfd"
export DISPLAY=":$(head -n1 "$work/displayfd")"
openbox >/dev/null 2>&1 &
pids+=($!)
trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true >/dev/null 2>&1 &
pids+=($!)
mkdir -p "$WINEPREFIX"
setsid wineserver -p >/dev/null 2>&1 </dev/null &
server=1
setsid wine wineboot --init >/dev/null 2>&1 </dev/null

mkdir -p "$work/app"
cp "$exe" "$work/app/volten.exe"
printf '%s\r\n' '[Options]' 'NoSplash=1' 'WebServer=http://127.0.0.1:9' >"$work/app/config.dll"
(cd "$work/app" && exec wine volten.exe) >/dev/null 2>&1 &
pids+=($!)

# The icon trayer embedded, by its centre.
icon() {
    local panel child
    panel=$(xdotool search --classname '^panel$' | head -n1)
    child=$(xwininfo -children -id "$panel" | awk '/^ +0x/ && $0 !~ / 1x1\+/ {print $1; exit}')
    [ -n "$child" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$child")"
    [ "$WIDTH" -gt 1 ] && echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
}
until_ok 60 icon
read -r IX IY <<<"$(icon)"
main() { xdotool search --onlyvisible --name '^沃腾星\(Volten\)$' | head -n1; }
main_shown() { [ -n "$(main)" ]; }
xdotool mousemove "$IX" "$IY" click --repeat 2 --delay 100 1
until_ok 20 main_shown
win=$(main)
shot() {
    # The frame is the window manager's parent of the client window.
    local frame
    frame=$(xwininfo -id "$1" -tree | awk '/Parent window id/{print $4}')
    import -window "$frame" "$2"
}
# The first paint settles once the window has drawn its panels.
sleep 1
shot "$win" "$out/windows-main-dashboard.png"
X=$(xwininfo -id "$win" | awk '/Absolute upper-left X/{print $4}')
Y=$(xwininfo -id "$win" | awk '/Absolute upper-left Y/{print $4}')
xdotool mousemove $((X + 79 + 36)) $((Y + 111 + 12)) click 1
sleep 1
shot "$win" "$out/windows-main-settings.png"
# The tray menu, with the tray under it: the bottom right of the screen.
xdotool mousemove "$IX" "$IY" click 3
sleep 1
import -window root -crop 260x260+764+508 +repage "$out/windows-tray-menu.png"
xdotool key Escape
echo "Pictures in $out"
