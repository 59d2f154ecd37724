#!/usr/bin/env bash
# Takes the pictures of the splash and the about box in docs/: the program runs
# on a virtual X server with an XEmbed tray (trayer); the splash is caught in its
# first two seconds, the about box opened from the tray icon's menu.
# Needs: xvfb trayer imagemagick xdotool x11-utils.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/virtual_display.sh "$@"
export LANG=zh_CN.UTF-8
unset DBUS_SESSION_BUS_ADDRESS
trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 100); do xwininfo -root -tree 2>/dev/null | grep -q '"panel"' && break; sleep 0.1; done
"$work/volten" >/dev/null 2>&1 & pids+=($!)
win=""
for _ in $(seq 100); do win=$(xdotool search --onlyvisible --class 'volten' 2>/dev/null | head -n1 || true); [ -n "$win" ] && break; sleep 0.05; done
sleep 0.5
import -window root -crop 360x240+332+264 "$out/splash.png"
# The icon is embedded once the splash has gone and the main window was made.
icon=""
for _ in $(seq 100); do
    icon=$(xwininfo -root -tree | grep -A8 '"panel"' | awk '/\("volten"/{print $1; exit}')
    [ -n "$icon" ] && break; sleep 0.1
done
sleep 0.5
read -r ix iy < <(xwininfo -id "$icon" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
xdotool mousemove $((ix + 4)) $((iy + 4)) click 3
sleep 0.5
xdotool key a
sleep 1
import -window root -crop 360x240+332+264 "$out/about.png"
echo "Pictures in $out"
