#!/usr/bin/env bash
# End to end: the real volten in a temporary folder whose config.dll sets
# LeaveTime=1 and CloseWindowsTime=2 (standby), on its own Xvfb, with
# python-dbusmock's logind on a private system bus. Two lanes run side by side,
# each with its own X server, bus, folder, HOME and runtime folder:
#   lane A: after a minute without input the session lock is requested; near
#           105 s the window "沃腾星 - 进入离开状态" appears; a mouse move from
#           xdotool cancels it, and no Suspend call ever arrives;
#   lane B: left alone, exactly one Suspend call arrives and [Calculate] holds
#           StandbyWindowTime.
# Lane B's Suspend (the end of its countdown) is also the point in time by which
# lane A's cancelled countdown would have gone ahead. Takes about two minutes.
# Usage: leave_e2e.sh /path/to/volten
set -euo pipefail
# The window is found by its Chinese title: search in a UTF-8 locale whatever
# the caller's locale is (a bare CI shell may have none).
export LC_ALL=C.UTF-8

VOLTEN=${1:?usage: leave_e2e.sh /path/to/volten}
PY=/usr/bin/python3
TITLE="沃腾星 - 进入离开状态"
ROOT=$(mktemp -d "${TMPDIR:-/tmp}/volten-e2e-XXXXXX")
PIDS=()

cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    if [ "${KEEP:-0}" = 1 ]; then echo "kept $ROOT"; else rm -rf "$ROOT"; fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for lane in A B; do
        echo "--- lane $lane logind calls:" >&2
        cat "$ROOT/$lane/logind.log" >&2 2>/dev/null || true
        echo "--- lane $lane volten output:" >&2
        tail -n 40 "$ROOT/$lane/volten.out" >&2 2>/dev/null || true
    done
    exit 1
}

# wait_for SECONDS DESCRIPTION COMMAND...: polls the command until it succeeds.
wait_for() {
    local limit=$1 what=$2
    shift 2
    local end=$((SECONDS + limit))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $end ] || fail "$what (waited ${limit} s)"
        sleep 0.2
    done
}

calls() { grep -cE "^[0-9.]+ $2( |\$)" "$ROOT/$1/logind.log" 2>/dev/null || true; }
has_call() { [ "$(calls "$1" "$2")" -ge 1 ]; }
locked() { has_call "$1" 'Lock' || has_call "$1" 'LockSession' || has_call "$1" 'LockSessions'; }
window() { DISPLAY=$(cat "$ROOT/$1/display") xdotool search --onlyvisible --name "$TITLE"; }
no_window() { ! window "$1"; }
alive() { kill -0 "$(cat "$ROOT/$1/volten.pid")"; }

start_lane() {
    local lane=$1 dir=$ROOT/$1
    mkdir -p "$dir/app" "$dir/home" "$dir/run" "$dir/tmp"
    chmod 700 "$dir/run"

    # X server on a display number of its own choosing.
    Xvfb -displayfd 9 -screen 0 1280x800x24 -nolisten tcp 9>"$dir/displayfd" >"$dir/xvfb.out" 2>&1 &
    PIDS+=($!)
    wait_for 20 "Xvfb of lane $lane" test -s "$dir/displayfd"
    echo ":$(head -n1 "$dir/displayfd")" >"$dir/display"

    # A private bus standing in for the system bus, and logind on it.
    dbus-daemon --session --nofork --address="unix:path=$dir/system_bus_socket" >"$dir/bus.out" 2>&1 &
    PIDS+=($!)
    wait_for 20 "bus of lane $lane" test -S "$dir/system_bus_socket"
    local bus="unix:path=$dir/system_bus_socket"
    DBUS_SYSTEM_BUS_ADDRESS=$bus "$PY" -m dbusmock --system -t logind -l "$dir/logind.log" >"$dir/mock.out" 2>&1 &
    PIDS+=($!)
    wait_for 30 "logind mock of lane $lane" dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.login1 \
        /org/freedesktop/login1 org.freedesktop.login1.Manager.CanSuspend
    # The caller's session, under the id the environment names and as "auto".
    for id in c1 auto; do
        dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 \
            org.freedesktop.DBus.Mock.AddSession string:$id string:seat0 uint32:"$(id -u)" \
            string:"$(id -un)" boolean:true >/dev/null
    done

    # The program beside its own settings file (the user-defined plan applies at
    # start, so its values are set too). No splash, nothing else to wait for.
    cp "$VOLTEN" "$dir/app/volten"
    printf '%s\r\n' '[Options]' 'NoSplash=1' 'WebServer=http://127.0.0.1:9' '[Leave]' 'LeaveTime=1' 'CloseWindowsTime=2' 'ColseSystemMode=0' \
        'UD_LeaveTime=1' 'UD_CloseWindowsTime=2' 'UD_ColseSystemMode=0' 'NoSound=0' >"$dir/app/config.dll"

    # The idle time counts from the last input: give one now.
    DISPLAY=$(cat "$dir/display") xdotool mousemove 5 5 mousemove 6 6
    (
        cd "$dir/app"
        exec env DISPLAY="$(cat "$dir/display")" QT_QPA_PLATFORM=xcb DBUS_SYSTEM_BUS_ADDRESS="$bus" \
            DBUS_SESSION_BUS_ADDRESS="$bus" XDG_SESSION_ID=c1 HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" \
            TMPDIR="$dir/tmp" ./volten
    ) >"$dir/volten.out" 2>&1 &
    PIDS+=($!)
    echo $! >"$dir/volten.pid"
}

start_lane A
start_lane B
echo "lanes started on $(cat "$ROOT/A/display") and $(cat "$ROOT/B/display")"

# After a minute without input the session lock is requested (both lanes).
wait_for 90 "lane A: lock requested after a minute" locked A
wait_for 10 "lane B: lock requested after a minute" locked B
alive A || fail "lane A: volten ended"
alive B || fail "lane B: volten ended (a second instance refused?)"
echo "locks requested"

# Near 105 s the countdown window appears; in lane A a mouse move cancels it.
wait_for 80 "lane A: countdown window" window A
[ "$(calls A Suspend)" = 0 ] || fail "lane A: Suspend before the countdown ended"
DISPLAY=$(cat "$ROOT/A/display") xdotool mousemove 400 300 mousemove 420 320
wait_for 10 "lane A: the mouse move closes the window" no_window A
echo "lane A: countdown cancelled"

# Lane B: left alone, its countdown runs out and standby is requested once.
wait_for 30 "lane B: countdown window" window B
wait_for 40 "lane B: Suspend requested" has_call B Suspend
wait_for 10 "lane B: window closed" no_window B
grep -q '^StandbyWindowTime=' "$ROOT/B/app/config.dll" || fail "lane B: no StandbyWindowTime in config.dll"
grep -qi '^\[Calculate\]' "$ROOT/B/app/config.dll" || fail "lane B: no [Calculate] section"

# By now lane A's cancelled countdown would have run out as well.
[ "$(calls A Suspend)" = 0 ] || fail "lane A: Suspend after a cancelled countdown"
grep -q '^StandbyWindowTime=' "$ROOT/A/app/config.dll" && fail "lane A: marker written for a cancelled countdown"
[ "$(calls B Suspend)" = 1 ] || fail "lane B: $(calls B Suspend) Suspend calls, expected one"
alive A || fail "lane A: volten ended"
alive B || fail "lane B: volten ended"
echo "PASS"
