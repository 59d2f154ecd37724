#!/usr/bin/env bash
# What the leave state's once-a-second tick costs: the real volten on its own
# Xvfb with about 300 processes running, measured for a span with the user
# present (input every few seconds) and a span away (past LeaveTime, so every
# tick takes a fresh process list), side by side in the same run with
# xautolock doing its own idle watch on the same display.
# Reports CPU time per minute and voluntary context switches per second.
# Usage: bench/leave_bench.sh [path/to/volten]   (SPAN=seconds, default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

VOLTEN=${1:-}
if [ -z "$VOLTEN" ]; then
    for v in build-bench/src/app/volten build/src/app/volten; do
        [ -x "$v" ] && VOLTEN=$v && break
    done
fi
[ -x "${VOLTEN:-}" ] || { echo "leave_bench: no volten executable found" >&2; exit 1; }
command -v xautolock >/dev/null || { echo "leave_bench: xautolock is not installed" >&2; exit 1; }
SPAN=${SPAN:-60}
TARGET_PROCS=${PROCS:-300}
HZ=$(getconf CLK_TCK)

. bench/lib.sh
bench_start_work
ROOT=$work
bench_start_xvfb 1280x800x24

# About 300 processes in all.
have=$(ls -d /proc/[0-9]* 2>/dev/null | wc -l)
extra=$((TARGET_PROCS > have ? TARGET_PROCS - have : 0))
for _ in $(seq "$extra"); do
    sleep 100000 &
    pids+=($!)
done

mkdir -p "$ROOT/app" "$ROOT/home" "$ROOT/run"
chmod 700 "$ROOT/run"
cp "$VOLTEN" "$ROOT/app/volten"
# Its fetches run in the fetcher program beside it.
[ -x "$(dirname "$VOLTEN")/volten-fetch" ] && cp "$(dirname "$VOLTEN")/volten-fetch" "$ROOT/app/"
# Away after one minute, no final action, an exclusion list that never matches.
printf '%s\r\n' '[Options]' 'NoSplash=1' 'WebServer=http://127.0.0.1:9' '[Leave]' 'LeaveTime=1' 'CloseWindowsTime=0' 'UD_LeaveTime=1' \
    'UD_CloseWindowsTime=0' 'NoSound=0' 'LockSystem=0' 'UnLeaveSoft=wmplayer.exe;realplay.exe' >"$ROOT/app/config.dll"

xdotool mousemove 5 5 mousemove 6 6
(cd "$ROOT/app" && exec env HOME="$ROOT/home" XDG_RUNTIME_DIR="$ROOT/run" QT_QPA_PLATFORM=xcb ./volten) \
    >"$ROOT/volten.out" 2>&1 &
VPID=$!
pids+=($VPID)
xautolock -time 1 -locker true -nocloseout -nocloseerr >/dev/null 2>&1 &
XPID=$!
pids+=($XPID)
sleep 3

# Per-thread CPU milliseconds and voluntary context switches: "tid cpu_ms vcsw"
# lines. A span's cost is the sum of the per-thread differences, so a thread
# that ends during the span cannot make the figures go backwards; a thread born
# during it counts from zero.
snap() {
    local t tid c v
    for t in /proc/"$1"/task/*; do
        tid=${t##*/}
        if [ -r "$t/sched" ]; then
            c=$(awk '/^se.sum_exec_runtime/ { print $3 }' "$t/sched" 2>/dev/null)
        else
            c=$(awk -v hz="$HZ" '{ printf "%.3f", ($14 + $15) * 1000 / hz }' "$t/stat" 2>/dev/null)
        fi
        v=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status" 2>/dev/null)
        echo "$tid ${c:-0} ${v:-0}"
    done
}
# delta BEFORE AFTER: "cpu_ms vcsw" spent between two snapshots.
delta() {
    awk 'NR == FNR { c[$1] = $2; v[$1] = $3; next }
         { dc += $2 - (($1 in c) ? c[$1] : 0); dv += $3 - (($1 in v) ? v[$1] : 0) }
         END { printf "%.3f %d", dc, dv }' <(echo "$1") <(echo "$2")
}

# measure NAME: runs one span and prints a row per program.
measure() {
    local phase=$1 t0 t1 vs0 xs0 vs1 xs1
    t0=$(date +%s.%N)
    vs0=$(snap $VPID); xs0=$(snap $XPID)
    local end=$((SECONDS + SPAN))
    while [ $SECONDS -lt $end ]; do
        [ "$phase" = present ] && xdotool mousemove_relative -- 1 1
        sleep 5
    done
    t1=$(date +%s.%N)
    vs1=$(snap $VPID); xs1=$(snap $XPID)
    local vd xd
    vd=$(delta "$vs0" "$vs1"); xd=$(delta "$xs0" "$xs1")
    awk -v p="$phase" -v t0="$t0" -v t1="$t1" -v vd="$vd" -v xd="$xd" 'BEGIN {
        s = t1 - t0
        split(vd, a, " "); split(xd, b, " ")
        printf "%-8s %-10s %14.1f %16.2f\n", p, "volten", a[1] * 60 / s, a[2] / s
        printf "%-8s %-10s %14.1f %16.2f\n", p, "xautolock", b[1] * 60 / s, b[2] / s
    }'
}

echo "leave_bench: $(ls -d /proc/[0-9]* 2>/dev/null | wc -l) processes, span ${SPAN} s, volten $VOLTEN"
printf "%-8s %-10s %14s %16s\n" phase program "CPU ms/min" "vol. csw/s"
measure present
# Past both programs' one-minute idle time.
sleep 65
measure away
kill -0 $VPID 2>/dev/null || { echo "leave_bench: volten ended early" >&2; exit 1; }
