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

VOLTEN=${1:?usage: quit_countdown_e2e.sh /path/to/volten}
LEAVE_TITLE="沃腾星 - 进入离开状态"
TASK_TITLE="沃腾星 - 定时任务倒计时"
ROOT=$(mktemp -d "${TMPDIR:-/tmp}/volten-quit-XXXXXX")
LANES=(leave-TERM task-INT task-HUP task-exit)
# shellcheck source=lanes.sh
. "$(dirname "$0")/lanes.sh"

ended() { ! kill -0 "$(cat "$ROOT/$1/volten.pid")" 2>/dev/null; }

# start_lane LANE CONFIG_LINES... : X, bus, logind, then the program.
start_lane() {
    local lane=$1 dir=$ROOT/$1
    start_desktop "$lane"
    if [ "$lane" = task-exit ]; then
        # The desktop's tray: a StatusNotifierWatcher; its stdin stays open.
        mkfifo "$dir/host.in"
        DBUS_SESSION_BUS_ADDRESS=$(cat "$dir/bus") "$PY" "$E2E_DIR/../support/tray_host.py" <"$dir/host.in" \
            >"$dir/host.out" 2>&1 &
        PIDS+=($!)
        exec {hostfd}<>"$dir/host.in"
        wait_for 20 "tray host of lane $lane" grep -q '^ready' "$dir/host.out"
    fi
    start_volten "$@"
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
