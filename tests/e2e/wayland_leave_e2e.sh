#!/usr/bin/env bash
# End to end in a Wayland session: the real volten with LeaveTime=1 and
# CloseWindowsTime=2 (standby), its idle time from a headless compositor
# (WAYLAND_DISPLAY), its windows on an Xvfb standing in for Xwayland and
# python-dbusmock's logind on a private bus. Two lanes side by side, each with
# its own compositor, X server, bus and folders:
#   lane A: after a minute without input the session lock is requested; the
#           countdown window "沃腾星 - 进入离开状态" appears near 105 s; a key
#           typed into the compositor closes it, and no Suspend call ever arrives;
#   lane B: left alone, exactly one Suspend call arrives.
# The compositor is sway (idle notifications over Wayland; the key from wtype),
# kwin (ext-idle-notify-v1 on KWin's virtual backend; the key through KWin's
# fake input, by the fake_input_key program given as the third argument) or
# mutter (GNOME's idle monitor on a session bus of Mutter's own, which the
# program is given; the key through Mutter's remote desktop). None runs as
# root: as root the tests run it as nobody. About two minutes.
# Usage: wayland_leave_e2e.sh /path/to/volten [sway|kwin|mutter] [fake_input_key]
set -euo pipefail

VOLTEN=${1:?usage: wayland_leave_e2e.sh /path/to/volten [sway|kwin|mutter] [fake_input_key]}
COMPOSITOR=${2:-sway}
FAKE_INPUT_KEY=${3:-}
TITLE="沃腾星 - 进入离开状态"
ROOT=$(mktemp -d "${TMPDIR:-/tmp}/volten-wl-e2e-XXXXXX")
LANES=(A B)
# shellcheck source=lanes.sh
. "$(dirname "$0")/lanes.sh"
# Process groups (a compositor with its own bus) ended as a whole, before the lanes.
GROUPS_TO_END=()
end_groups() {
    local group
    for group in "${GROUPS_TO_END[@]}"; do kill -- "-$group" 2>/dev/null || true; done
}
trap 'end_groups; cleanup' EXIT

has_call() { [ "$(calls "$1" "$2")" -ge 1 ]; }
locked() { has_call "$1" 'Lock' || has_call "$1" 'LockSession' || has_call "$1" 'LockSessions'; }
no_window() { ! window "$1" "$TITLE"; }
alive() { kill -0 "$(cat "$ROOT/$1/volten.pid")"; }
# The lane's compositor socket, by its absolute path (libwayland takes one).
wayland_socket() { find "$ROOT/$1/wl" -maxdepth 1 -type s -name 'wayland-*' | head -n1; }
has_socket() { [ -n "$(wayland_socket "$1")" ]; }
# as_nobody COMMAND... &: the command in place of the background shell, as
# nobody when the script runs as root.
as_nobody() {
    if [ "$(id -u)" = 0 ]; then
        exec setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
    else
        exec "$@"
    fi
}
# The lane's compositor folder, which nobody owns when the script runs as root.
compositor_dir() {
    local dir=$ROOT/$1
    mkdir -p "$dir/wl"
    chmod 700 "$dir/wl"
    if [ "$(id -u)" = 0 ]; then
        # nobody passes through the lane's folders to its own
        chmod o+x "$ROOT" "$dir"
        chown 65534:65534 "$dir/wl"
    fi
}

start_sway() {
    local lane=$1 dir=$ROOT/$1
    compositor_dir "$lane"
    printf 'xwayland disable\n' >"$dir/wl/sway.cfg"
    as_nobody env -u WAYLAND_DISPLAY -u DISPLAY XDG_RUNTIME_DIR="$dir/wl" HOME="$dir/wl" WLR_BACKENDS=headless \
        WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$dir/wl/sway.cfg" >"$dir/sway.out" 2>&1 &
    PIDS+=($!)
    wait_for 30 "sway of lane $lane" has_socket "$lane"
    LANE_ENV="WAYLAND_DISPLAY=$(wayland_socket "$lane")"
}

# KWin on its virtual backend, from a copy of its program: Debian gives
# kwin_wayland a file capability that a container's bounding set may lack, and
# the kernel then refuses to run the file itself. A session bus of its own; fake
# input for every client of its user (the key is pressed as that user).
# wayland-info lists its globals once its seat is up (it opens the socket first).
kwin_ready() {
    XDG_RUNTIME_DIR="$ROOT/$1/wl" WAYLAND_DISPLAY=wayland-volten wayland-info 2>/dev/null | grep -q ext_idle_notifier_v1
}
start_kwin() {
    local lane=$1 dir=$ROOT/$1
    compositor_dir "$lane"
    [ -n "$FAKE_INPUT_KEY" ] || fail "kwin needs the fake_input_key program"
    cp /usr/bin/kwin_wayland "$dir/wl/kwin_wayland"
    # In a session of its own: dbus-run-session leaves its bus and KWin running
    # when it is ended, so the end stops the whole group.
    as_nobody setsid env -u WAYLAND_DISPLAY -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u QT_QPA_PLATFORM \
        XDG_RUNTIME_DIR="$dir/wl" HOME="$dir/wl" KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
        dbus-run-session -- "$dir/wl/kwin_wayland" --virtual --socket wayland-volten --no-lockscreen \
        >"$dir/kwin.out" 2>&1 &
    GROUPS_TO_END+=($!)
    wait_for 60 "KWin of lane $lane" has_socket "$lane"
    wait_for 60 "KWin's globals of lane $lane" kwin_ready "$lane"
    LANE_ENV="WAYLAND_DISPLAY=$(wayland_socket "$lane")"
}

# Mutter owns its services on a session bus of its own, which lets in every
# user (Mutter's and the program's); the program is given that bus.
start_mutter() {
    local lane=$1 dir=$ROOT/$1
    compositor_dir "$lane"
    sed "s|@SOCKET@|$dir/mutter_bus|" "$E2E_DIR/../support/mutter-bus.conf" >"$dir/mutter-bus.conf"
    dbus-daemon --nofork --config-file="$dir/mutter-bus.conf" >"$dir/mutter-bus.out" 2>&1 &
    PIDS+=($!)
    wait_for 20 "Mutter's bus of lane $lane" test -S "$dir/mutter_bus"
    as_nobody env -u WAYLAND_DISPLAY -u DISPLAY XDG_RUNTIME_DIR="$dir/wl" HOME="$dir/wl" \
        DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/mutter_bus" mutter --headless --wayland --no-x11 \
        --virtual-monitor 1024x768 >"$dir/mutter.out" 2>&1 &
    PIDS+=($!)
    wait_for 60 "Mutter of lane $lane" dbus-send --bus="unix:path=$dir/mutter_bus" --print-reply \
        --dest=org.gnome.Mutter.IdleMonitor /org/gnome/Mutter/IdleMonitor/Core \
        org.gnome.Mutter.IdleMonitor.GetIdletime
    wait_for 30 "Mutter's socket of lane $lane" has_socket "$lane"
    LANE_ENV="WAYLAND_DISPLAY=$(wayland_socket "$lane") DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/mutter_bus"
}

# press_key LANE: a person's key at the lane's compositor.
press_key() {
    local dir=$ROOT/$1
    case $COMPOSITOR in
    sway) XDG_RUNTIME_DIR="$dir/wl" WAYLAND_DISPLAY="$(wayland_socket "$1")" wtype x ;;
    kwin) (as_nobody env XDG_RUNTIME_DIR="$dir/wl" WAYLAND_DISPLAY="$(wayland_socket "$1")" "$FAKE_INPUT_KEY") ;;
    mutter)
        DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/mutter_bus" "$PY" "$E2E_DIR/../support/remote_desktop_key.py" ;;
    esac
}

start_lane() {
    start_desktop "$1"
    case $COMPOSITOR in
    sway) start_sway "$1" ;;
    kwin) start_kwin "$1" ;;
    mutter) start_mutter "$1" ;;
    *) fail "unknown compositor $COMPOSITOR" ;;
    esac
    start_volten "$1" '[Leave]' 'LeaveTime=1' \
        'CloseWindowsTime=2' 'ColseSystemMode=0' 'UD_LeaveTime=1' 'UD_CloseWindowsTime=2' 'UD_ColseSystemMode=0' \
        'NoSound=0'
}

start_lane A
start_lane B
echo "lanes started on $(wayland_socket A) and $(wayland_socket B)"

wait_for 90 "lane A: lock requested after a minute" locked A
wait_for 10 "lane B: lock requested after a minute" locked B
alive A || fail "lane A: volten ended"
alive B || fail "lane B: volten ended"
echo "locks requested"

# The countdown; in lane A a key typed into the compositor cancels it (the X
# server's own input would not count in a Wayland session).
wait_for 80 "lane A: countdown window" window A "$TITLE"
[ "$(calls A Suspend)" = 0 ] || fail "lane A: Suspend before the countdown ended"
press_key A
wait_for 10 "lane A: the key closes the window" no_window A "$TITLE"
echo "lane A: countdown cancelled"

wait_for 30 "lane B: countdown window" window B "$TITLE"
wait_for 40 "lane B: Suspend requested" has_call B Suspend
wait_for 10 "lane B: window closed" no_window B "$TITLE"

[ "$(calls A Suspend)" = 0 ] || fail "lane A: Suspend after a cancelled countdown"
[ "$(calls B Suspend)" = 1 ] || fail "lane B: $(calls B Suspend) Suspend calls, expected one"
alive A || fail "lane A: volten ended"
alive B || fail "lane B: volten ended"
echo "PASS"
