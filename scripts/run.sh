#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests), and starts
# Volten. Without a display it starts a virtual desktop (Xvfb with a window
# manager and a tray), says how to look at it and how to stop it, and runs the
# program there until you stop it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
BUILD_TARGETS=volten BUILD_DIR="$BUILD_DIR" scripts/setup.sh
exe="$BUILD_DIR/src/app/volten"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$exe"
fi

# A free display number: no X socket and no lock file for it.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
pids=()
stop() {
    trap - EXIT INT TERM
    # The program first, so that it stores its figures while its desktop still runs.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; wait "${pids[i]}" 2>/dev/null || true; done
}
trap stop EXIT INT TERM

# The desktop runs in sessions of its own, so that Ctrl+C reaches only the
# program (which then stores its figures) and this script, which ends the rest.
setsid Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "The virtual X server on $DISPLAY did not start." >&2; exit 1; }
setsid openbox >/dev/null 2>&1 & pids+=($!)
setsid trayer --edge bottom --align right --widthtype pixel --width 200 --height 24 >/dev/null 2>&1 & pids+=($!)

cat <<MSG
No display found: Volten runs on a virtual X server, display $DISPLAY (1280x800), with a window
manager and a tray at the bottom right.
  Look at it:  import -display $DISPLAY -window root volten-screen.png   (a picture of the screen)
               x11vnc -display $DISPLAY -localhost   (then a VNC viewer on localhost:5900, if x11vnc is installed)
  Use it:      DISPLAY=$DISPLAY xdotool ...   (keys and clicks)
  Stop it:     Ctrl+C here (or kill $$); the program stores its figures and the virtual desktop goes with it.
MSG
"$exe" & pids+=($!)
wait "${pids[-1]}" || true
