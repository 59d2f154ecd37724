#!/usr/bin/env bash
# End to end in a Wayland session: the real volten with LeaveTime=1 and
# CloseWindowsTime=2 (standby), its idle time from a headless sway
# (WAYLAND_DISPLAY), its windows on an Xvfb standing in for Xwayland and
# python-dbusmock's logind on a private bus. Two lanes side by side, each with
# its own sway, X server, bus and folders:
#   lane A: after a minute without input the session lock is requested; the
#           countdown window "沃腾星 - 进入离开状态" appears near 105 s; a key
#           typed into sway (wtype) closes it, and no Suspend call ever arrives;
#   lane B: left alone, exactly one Suspend call arrives.
# Sway refuses to run as root: as root the tests run it as nobody. About two
# minutes. Usage: wayland_leave_e2e.sh /path/to/volten
set -euo pipefail

VOLTEN=${1:?usage: wayland_leave_e2e.sh /path/to/volten}
TITLE="沃腾星 - 进入离开状态"
ROOT=$(mktemp -d "${TMPDIR:-/tmp}/volten-wl-e2e-XXXXXX")
LANES=(A B)
# shellcheck source=lanes.sh
. "$(dirname "$0")/lanes.sh"

has_call() { [ "$(calls "$1" "$2")" -ge 1 ]; }
locked() { has_call "$1" 'Lock' || has_call "$1" 'LockSession' || has_call "$1" 'LockSessions'; }
no_window() { ! window "$1" "$TITLE"; }
alive() { kill -0 "$(cat "$ROOT/$1/volten.pid")"; }
# The lane's sway socket, by its absolute path (libwayland takes one).
wayland_socket() { find "$ROOT/$1/sway" -maxdepth 1 -type s -name 'wayland-*' | head -n1; }
has_socket() { [ -n "$(wayland_socket "$1")" ]; }

start_sway() {
    local lane=$1 dir=$ROOT/$1 run=(sway -c "$ROOT/$1/sway.cfg")
    mkdir -p "$dir/sway"
    chmod 700 "$dir/sway"
    printf 'xwayland disable\n' >"$dir/sway.cfg"
    if [ "$(id -u)" = 0 ]; then
        # nobody passes through the lane's folders to its own
        chmod o+x "$ROOT" "$dir"
        chown 65534:65534 "$dir/sway" "$dir/sway.cfg"
        run=(setpriv --reuid=65534 --regid=65534 --clear-groups "${run[@]}")
    fi
    env -u WAYLAND_DISPLAY -u DISPLAY XDG_RUNTIME_DIR="$dir/sway" HOME="$dir/sway" WLR_BACKENDS=headless \
        WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman "${run[@]}" >"$dir/sway.out" 2>&1 &
    PIDS+=($!)
    wait_for 30 "sway of lane $lane" has_socket "$lane"
}

start_lane() {
    start_desktop "$1"
    start_sway "$1"
    LANE_ENV="WAYLAND_DISPLAY=$(wayland_socket "$1")" start_volten "$1" '[Leave]' 'LeaveTime=1' \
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
XDG_RUNTIME_DIR="$ROOT/A/sway" WAYLAND_DISPLAY="$(wayland_socket A)" wtype x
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
