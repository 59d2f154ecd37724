#!/usr/bin/env bash
# End to end: the Windows program under Wine on an Xvfb of its own, with
# trayer as the desktop's XEmbed tray (Wine docks its tray icons there), in a
# Wine prefix of its own. Two runs, each from a fresh folder:
#   run 1: config.dll with LeaveTime=1, CloseWindowsTime=2 (standby) and a
#          GBK text; Task.dat with a text reminder and a task that opens a
#          batch file, both due within the next minutes. The icon docks; a
#          second copy shows "沃腾星 - 重复运行" and leaves; a double click on
#          the icon opens the main window; the reminder "定时任务" comes and
#          is closed with Enter; the task's countdown runs out and the batch
#          file runs; the leave countdown "沃腾星 - 进入离开状态" comes ~105 s
#          after the last input and a mouse move over it cancels it; "退出"
#          from the tray menu, answered Yes, ends the program, and config.dll
#          as the program wrote it is GBK.
#   run 2: the same batch task; while its countdown is on screen "退出" ends
#          the program, and the batch file never runs;
#   run 3: the same, ended by the session's end (WM_QUERYENDSESSION and
#          WM_ENDSESSION from wineboot --end-session).
# Wine counts idle time from input into its own windows, so every input goes
# to a Wine window. Takes about five minutes.
# Usage: volten_exe_e2e.sh /path/to/volten.exe PREFIX_DIR
set -euo pipefail

EXE=${1:?usage: volten_exe_e2e.sh volten.exe PREFIX_DIR}
export WINEPREFIX=${2:?usage: volten_exe_e2e.sh volten.exe PREFIX_DIR}
export LC_ALL=zh_CN.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# shellcheck source=tests/app/win32/e2e_common.sh
. "$(dirname "$0")/e2e_common.sh"

# A daily task (mode: the kind, type: the recurrence) that opens a batch
# file, which leaves a mark beside it.
batch_task() {
    local dir=$1 name=$2 time=$3
    printf '@echo off\r\necho ran>"%s"\r\n' "Z:${dir//\//\\}\\$name.ran" >"$dir/$name.bat"
    printf '%s\r\n' "[$(date '+%Y-%-m-%-d %-H:%M:%S')]" 'Enabled=1' 'mode=1' 'type=2' "time=$time" \
        "content=Z:${dir//\//\\}\\$name.bat"
}

# A time in the task file's form, the next minute that begins at least 20 s
# from now (a daily task fires when its minute comes).
due_minute() {
    local now=$(($(date +%s) + 20))
    date -d "@$(((now / 60 + 1) * 60))" '+%Y-%-m-%-d %-H:%M:00'
}

# --- Run 1. ---
RUN1=$ROOT/run1
mkdir -p "$RUN1"
cp "$EXE" "$RUN1/volten.exe"
printf '%s\r\n' '[Options]' 'NoSplash=1' 'WebServer=http://127.0.0.1:9' '[Leave]' 'LeaveTime=1' 'CloseWindowsTime=2' \
    'ColseSystemMode=0' 'UD_LeaveTime=1' 'UD_CloseWindowsTime=2' 'UD_ColseSystemMode=0' 'NoSound=0' \
    '[Note]' 'Name=沃腾星节能' | iconv -f UTF-8 -t GBK >"$RUN1/config.dll"
DUE=$(due_minute)
{
    # Sections are named by the moment a task was made, each its own.
    printf '%s\r\n' "[$(date -d '-1 minute' '+%Y-%-m-%-d %-H:%M:%S')]" 'Enabled=1' 'mode=0' 'type=2' "time=$DUE" \
        'content=该休息一下了'
    batch_task "$RUN1" open "$DUE"
} | iconv -f UTF-8 -t GBK >"$RUN1/Task.dat"
start_volten "$RUN1"
FIRST=$(cat "$RUN1/pid")
wait_for 60 "run 1: the icon docks in the tray" icon_centre
echo "run 1: icon docked at $(icon_centre)"

# A second copy says so and leaves; the first goes on.
SECOND=$ROOT/second
mkdir -p "$SECOND"
cp "$EXE" "$SECOND/volten.exe"
cp "$RUN1/config.dll" "$SECOND/config.dll"
start_volten "$SECOND"
wait_for 30 "the second copy's box" shown "沃腾星 - 重复运行"
press "沃腾星 - 重复运行" Return
wait_for 20 "the second copy ends" ended "$(cat "$SECOND/pid")"
running "$FIRST" || fail "the first copy ended with the second"
echo "second copy: told and gone"

# A double click on the icon shows the main window.
# shellcheck disable=SC2046
xdotool mousemove $(icon_centre) click --repeat 2 --delay 100 1
wait_for 10 "run 1: the main window shows" shown "沃腾星(Volten)"
echo "run 1: main window shown"

# The reminder and the task's countdown come in the due minute (one over the
# other, in either order); the countdown, left alone, goes ahead.
countdown_or_ran() { shown "沃腾星 - 定时任务倒计时" || test -e "$RUN1/open.ran"; }
wait_for 100 "run 1: the reminder" shown "定时任务"
press "定时任务" Return
wait_for 10 "run 1: the reminder closes" gone "定时任务"
wait_for 80 "run 1: the task's countdown" countdown_or_ran
wait_for 30 "run 1: the countdown runs out and the batch file runs" test -e "$RUN1/open.ran"
echo "run 1: reminder closed, task performed"

# The leave countdown comes 105 s after the last input (the Enter above); a
# mouse move over it cancels it.
wait_for 150 "run 1: the leave countdown" shown "沃腾星 - 进入离开状态"
eval "$(xdotool getwindowgeometry --shell "$(window "沃腾星 - 进入离开状态")")"
xdotool mousemove $((X + 40)) $((Y + 40)) sleep 0.2 mousemove $((X + 60)) $((Y + 50))
wait_for 10 "run 1: input cancels the leave countdown" gone "沃腾星 - 进入离开状态"
running "$FIRST" || fail "run 1: the program ended"
echo "run 1: leave countdown cancelled"

exit_from_tray
wait_for 30 "run 1: the program ends" ended "$FIRST"
CONFIG=$(iconv -f GBK -t UTF-8 "$RUN1/config.dll") || fail "run 1: config.dll is not GBK"
# The program wrote the file (the plan's keys it adds), the Chinese text in it still GBK.
grep -q '^Name=沃腾星节能' <<<"$CONFIG" || fail "run 1: the GBK text did not come back"
grep -q '^CloseMonitor=' <<<"$CONFIG" || fail "run 1: config.dll was not written"
grep -q '^StandbyWindowTime=' <<<"$CONFIG" && fail "run 1: a standby marker after a cancelled countdown"
echo "run 1: ended from the tray, config.dll written in GBK"

# --- Runs 2 and 3: the program ends under a task's countdown, from the tray
# menu and by the session's end (wineboot's, as at logout). ---
# end_under_countdown RUN HOW...: the run's folder; HOW ends the program.
end_under_countdown() {
    local run=$ROOT/$1
    shift
    mkdir -p "$run"
    cp "$EXE" "$run/volten.exe"
    printf '%s\r\n' '[Options]' 'NoSplash=1' 'WebServer=http://127.0.0.1:9' >"$run/config.dll"
    local due
    due=$(due_minute)
    batch_task "$run" open "$due" | iconv -f UTF-8 -t GBK >"$run/Task.dat"
    start_volten "$run"
    wait_for 60 "$(basename "$run"): the icon docks" icon_centre
    wait_for 100 "$(basename "$run"): the task's countdown" shown "沃腾星 - 定时任务倒计时"
    "$@"
    wait_for 30 "$(basename "$run"): the program ends" ended "$(cat "$run/pid")"
    # Longer than the countdown had left: had it gone ahead, the mark would be there.
    sleep 16
    [ ! -e "$run/open.ran" ] || fail "$(basename "$run"): the task ran although the program ended under its countdown"
    echo "$(basename "$run"): ended under the countdown by $*, nothing performed"
}
end_under_countdown run2 exit_from_tray
end_under_countdown run3 wine wineboot --end-session
echo PASS
