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

VOLTEN=${1:?usage: leave_e2e.sh /path/to/volten}
TITLE="沃腾星 - 进入离开状态"
ROOT=$(mktemp -d "${TMPDIR:-/tmp}/volten-e2e-XXXXXX")
LANES=(A B)
# shellcheck source=lanes.sh
. "$(dirname "$0")/lanes.sh"

has_call() { [ "$(calls "$1" "$2")" -ge 1 ]; }
locked() { has_call "$1" 'Lock' || has_call "$1" 'LockSession' || has_call "$1" 'LockSessions'; }
no_window() { ! window "$1" "$TITLE"; }
alive() { kill -0 "$(cat "$ROOT/$1/volten.pid")"; }

# The user-defined plan applies at start, so its values are set too.
start_lane() {
    start_desktop "$1"
    start_volten "$1" '[Leave]' 'LeaveTime=1' 'CloseWindowsTime=2' 'ColseSystemMode=0' 'UD_LeaveTime=1' \
        'UD_CloseWindowsTime=2' 'UD_ColseSystemMode=0' 'NoSound=0'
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
wait_for 80 "lane A: countdown window" window A "$TITLE"
[ "$(calls A Suspend)" = 0 ] || fail "lane A: Suspend before the countdown ended"
DISPLAY=$(cat "$ROOT/A/display") xdotool mousemove 400 300 mousemove 420 320
wait_for 10 "lane A: the mouse move closes the window" no_window A "$TITLE"
echo "lane A: countdown cancelled"

# Lane B: left alone, its countdown runs out and standby is requested once.
wait_for 30 "lane B: countdown window" window B "$TITLE"
wait_for 40 "lane B: Suspend requested" has_call B Suspend
wait_for 10 "lane B: window closed" no_window B "$TITLE"
grep -q '^StandbyWindowTime=' "$ROOT/B/app/config.dll" || fail "lane B: no StandbyWindowTime in config.dll"
grep -qi '^\[Calculate\]' "$ROOT/B/app/config.dll" || fail "lane B: no [Calculate] section"

# By now lane A's cancelled countdown would have run out as well.
[ "$(calls A Suspend)" = 0 ] || fail "lane A: Suspend after a cancelled countdown"
grep -q '^StandbyWindowTime=' "$ROOT/A/app/config.dll" && fail "lane A: marker written for a cancelled countdown"
[ "$(calls B Suspend)" = 1 ] || fail "lane B: $(calls B Suspend) Suspend calls, expected one"
alive A || fail "lane A: volten ended"
alive B || fail "lane B: volten ended"
echo "PASS"
