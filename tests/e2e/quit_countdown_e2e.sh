#!/usr/bin/env bash
# End to end: the real volten quits while a countdown is on screen, and the
# countdown's action never happens. Each lane has its own Xvfb, private bus
# (standing in for both the system and the session bus) with python-dbusmock's
# logind, folder, HOME and runtime folder; the lanes run side by side:
#   leave-TERM: LeaveTime=1, CloseWindowsTime=1 (standby): near 46 s the window
#               "沃腾星 - 进入离开状态" appears; SIGTERM;
#   task-INT:   a daily standby task due this minute in Task.dat: the window
#               "沃腾星 - 定时任务倒计时" appears at once; SIGINT;
#   task-HUP:   the same with SIGHUP;
#   task-exit:  the same with the tray host of tray_host.py: the tray menu
#               opened by the panel's right click, "退出(&C)" chosen, its
#               question answered Yes.
# In every lane the program ends, logind gets no Suspend and config.dll gets no
# StandbyWindowTime marker. Takes about a minute.
# Usage: quit_countdown_e2e.sh /path/to/volten
set -euo pipefail
export LC_ALL=C.UTF-8

VOLTEN=${1:?usage: quit_countdown_e2e.sh /path/to/volten}
HERE=$(cd "$(dirname "$0")" && pwd)
PY=/usr/bin/python3
LEAVE_TITLE="沃腾星 - 进入离开状态"
TASK_TITLE="沃腾星 - 定时任务倒计时"
ROOT=$(mktemp -d "${TMPDIR:-/tmp}/volten-quit-XXXXXX")
PIDS=()
LANES=(leave-TERM task-INT task-HUP task-exit)

cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    if [ "${KEEP:-0}" = 1 ]; then echo "kept $ROOT"; else rm -rf "$ROOT"; fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for lane in "${LANES[@]}"; do
        echo "--- lane $lane logind calls:" >&2
        cat "$ROOT/$lane/logind.log" >&2 2>/dev/null || true
        echo "--- lane $lane volten output:" >&2
        tail -n 40 "$ROOT/$lane/volten.out" >&2 2>/dev/null || true
    done
    exit 1
}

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
window() { DISPLAY=$(cat "$ROOT/$1/display") xdotool search --onlyvisible --name "$2"; }
ended() { ! kill -0 "$(cat "$ROOT/$1/volten.pid")" 2>/dev/null; }

# start_lane LANE CONFIG_LINES... : X, bus, logind, then the program.
start_lane() {
    local lane=$1 dir=$ROOT/$1
    shift
    mkdir -p "$dir/app" "$dir/home" "$dir/run" "$dir/tmp"
    chmod 700 "$dir/run"

    Xvfb -displayfd 9 -screen 0 1280x800x24 -nolisten tcp 9>"$dir/displayfd" >"$dir/xvfb.out" 2>&1 &
    PIDS+=($!)
    wait_for 20 "Xvfb of lane $lane" test -s "$dir/displayfd"
    echo ":$(head -n1 "$dir/displayfd")" >"$dir/display"

    dbus-daemon --session --nofork --address="unix:path=$dir/bus_socket" >"$dir/bus.out" 2>&1 &
    PIDS+=($!)
    wait_for 20 "bus of lane $lane" test -S "$dir/bus_socket"
    local bus="unix:path=$dir/bus_socket"
    echo "$bus" >"$dir/bus"
    DBUS_SYSTEM_BUS_ADDRESS=$bus "$PY" -m dbusmock --system -t logind -l "$dir/logind.log" >"$dir/mock.out" 2>&1 &
    PIDS+=($!)
    wait_for 30 "logind mock of lane $lane" dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.login1 \
        /org/freedesktop/login1 org.freedesktop.login1.Manager.CanSuspend
    for id in c1 auto; do
        dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 \
            org.freedesktop.DBus.Mock.AddSession string:$id string:seat0 uint32:"$(id -u)" \
            string:"$(id -un)" boolean:true >/dev/null
    done

    if [ "$lane" = task-exit ]; then
        # The desktop's tray: a StatusNotifierWatcher; its stdin stays open.
        mkfifo "$dir/host.in"
        DBUS_SESSION_BUS_ADDRESS=$bus "$PY" "$HERE/../support/tray_host.py" <"$dir/host.in" >"$dir/host.out" 2>&1 &
        PIDS+=($!)
        exec {hostfd}<>"$dir/host.in"
        wait_for 20 "tray host of lane $lane" grep -q '^ready' "$dir/host.out"
    fi

    cp "$VOLTEN" "$dir/app/volten"
    printf '%s\r\n' '[Options]' 'NoSplash=1' 'WebServer=http://127.0.0.1:9' "$@" >"$dir/app/config.dll"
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

# A daily standby task (kind 2, recurrence 2) due in the current minute; late in
# a minute, wait for the next one so that the program starts within it.
while [ "$(date +%-S)" -ge 45 ]; do sleep 1; done
TASK_TIME=$(date '+%Y-%-m-%-d %-H:%M:00')
NO_LEAVE=('[Leave]' 'LeaveTime=0' 'CloseWindowsTime=0' 'UD_LeaveTime=0' 'UD_CloseWindowsTime=0' 'NoSound=0')
for lane in task-INT task-HUP task-exit; do
    mkdir -p "$ROOT/$lane/app"
    printf '%s\r\n' "[$TASK_TIME]" 'Enabled=1' 'mode=2' 'type=2' "time=$TASK_TIME" 'content=计算机进入待机状态' \
        >"$ROOT/$lane/app/Task.dat"
done
for lane in task-INT task-HUP task-exit; do start_lane "$lane" "${NO_LEAVE[@]}"; done
start_lane leave-TERM '[Leave]' 'LeaveTime=1' 'CloseWindowsTime=1' 'ColseSystemMode=0' 'UD_LeaveTime=1' \
    'UD_CloseWindowsTime=1' 'UD_ColseSystemMode=0' 'NoSound=0'
echo "lanes started"

# check_lane LANE: the program ended, no Suspend, no marker.
check_lane() {
    wait_for 20 "lane $1: the program ends" ended "$1"
    [ "$(calls "$1" Suspend)" = 0 ] || fail "lane $1: Suspend requested by a countdown ended by quitting"
    if grep -q '^StandbyWindowTime=' "$ROOT/$1/app/config.dll"; then fail "lane $1: marker written"; fi
    echo "lane $1: nothing performed"
}

wait_for 30 "lane task-INT: countdown window" window task-INT "$TASK_TITLE"
kill -INT "$(cat "$ROOT/task-INT/volten.pid")"
check_lane task-INT

wait_for 30 "lane task-HUP: countdown window" window task-HUP "$TASK_TITLE"
kill -HUP "$(cat "$ROOT/task-HUP/volten.pid")"
check_lane task-HUP

# The tray menu's exit item, clicked as a desktop's tray does it.
wait_for 30 "lane task-exit: tray item registered" grep -q '^item ' "$ROOT/task-exit/host.out"
wait_for 30 "lane task-exit: countdown window" window task-exit "$TASK_TITLE"
ITEM=$(grep -m1 '^item ' "$ROOT/task-exit/host.out" | cut -d' ' -f2)
# The panel's right click opens the menu at the pointer's x, its bottom on the
# screen's bottom edge: "退出(&C)", the last item, lies just above that edge.
# Repeated until its question "沃腾星 - 退出" is up, in case the click comes
# before the menu; then Return answers the question's default, Yes.
open_exit_question() {
    local display
    display=$(cat "$ROOT/task-exit/display")
    DISPLAY=$display xdotool mousemove 300 500
    dbus-send --bus="$(cat "$ROOT/task-exit/bus")" --print-reply --dest="$ITEM" /StatusNotifierItem \
        org.kde.StatusNotifierItem.ContextMenu int32:1000 int32:760
    DISPLAY=$display xdotool sleep 0.3 mousemove 340 790 sleep 0.1 click 1
    window task-exit "沃腾星 - 退出"
}
answer_yes() {
    local id
    id=$(window task-exit "沃腾星 - 退出" | head -n1)
    [ -z "$id" ] || DISPLAY=$(cat "$ROOT/task-exit/display") xdotool windowfocus "$id" sleep 0.2 key --window "$id" Return
    ended task-exit
}
wait_for 20 "lane task-exit: the exit item asks" open_exit_question
[ "$(calls task-exit Suspend)" = 0 ] || fail "lane task-exit: Suspend before the countdown ended"
wait_for 20 "lane task-exit: Yes ends the program" answer_yes
check_lane task-exit

wait_for 80 "lane leave-TERM: countdown window" window leave-TERM "$LEAVE_TITLE"
kill -TERM "$(cat "$ROOT/leave-TERM/volten.pid")"
check_lane leave-TERM
echo "PASS"
