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

ROOT=$(mktemp -d "${TMPDIR:-/tmp}/volten-bench-XXXXXX")
PIDS=()
cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$ROOT"
}
trap cleanup EXIT

Xvfb -displayfd 9 -screen 0 1280x800x24 -nolisten tcp 9>"$ROOT/displayfd" >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do [ -s "$ROOT/displayfd" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$ROOT/displayfd")"

# About 300 processes in all.
have=$(ls -d /proc/[0-9]* 2>/dev/null | wc -l)
extra=$((TARGET_PROCS > have ? TARGET_PROCS - have : 0))
for _ in $(seq "$extra"); do
    sleep 100000 &
    PIDS+=($!)
done

mkdir -p "$ROOT/app" "$ROOT/home" "$ROOT/run"
chmod 700 "$ROOT/run"
cp "$VOLTEN" "$ROOT/app/volten"
# Away after one minute, no final action, an exclusion list that never matches.
printf '%s\r\n' '[Options]' 'NoSplash=1' '[Leave]' 'LeaveTime=1' 'CloseWindowsTime=0' 'UD_LeaveTime=1' \
    'UD_CloseWindowsTime=0' 'NoSound=0' 'LockSystem=0' 'UnLeaveSoft=wmplayer.exe;realplay.exe' >"$ROOT/app/config.dll"

xdotool mousemove 5 5 mousemove 6 6
(cd "$ROOT/app" && exec env HOME="$ROOT/home" XDG_RUNTIME_DIR="$ROOT/run" QT_QPA_PLATFORM=xcb ./volten) \
    >"$ROOT/volten.out" 2>&1 &
VPID=$!
PIDS+=($VPID)
xautolock -time 1 -locker true -nocloseout -nocloseerr >/dev/null 2>&1 &
XPID=$!
PIDS+=($XPID)
sleep 3

# CPU milliseconds and voluntary context switches of all threads of a process:
# the scheduler's runtime (microsecond precision) where the kernel shows it,
# else user plus system time in clock ticks.
cpu_ms() {
    if [ -r "/proc/$1/sched" ]; then
        cat /proc/"$1"/task/*/sched 2>/dev/null | awk '/^se.sum_exec_runtime/ { s += $3 } END { printf "%.3f", s }'
    else
        awk -v hz="$HZ" '{ printf "%.3f", ($14 + $15) * 1000 / hz }' "/proc/$1/stat"
    fi
}
vcsw() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'; }

# measure NAME: runs one span and prints a row per program.
measure() {
    local phase=$1 t0 v0 x0 vc0 xc0 t1
    t0=$(date +%s.%N)
    v0=$(cpu_ms $VPID); x0=$(cpu_ms $XPID); vc0=$(vcsw $VPID); xc0=$(vcsw $XPID)
    local end=$((SECONDS + SPAN))
    while [ $SECONDS -lt $end ]; do
        [ "$phase" = present ] && xdotool mousemove_relative -- 1 1
        sleep 5
    done
    t1=$(date +%s.%N)
    local v1 x1 vc1 xc1
    v1=$(cpu_ms $VPID); x1=$(cpu_ms $XPID); vc1=$(vcsw $VPID); xc1=$(vcsw $XPID)
    awk -v p="$phase" -v t0="$t0" -v t1="$t1" -v v0="$v0" -v v1="$v1" -v x0="$x0" -v x1="$x1" \
        -v vc=$((vc1 - vc0)) -v xc=$((xc1 - xc0)) 'BEGIN {
        s = t1 - t0
        printf "%-8s %-10s %14.1f %16.2f\n", p, "volten", (v1 - v0) * 60 / s, vc / s
        printf "%-8s %-10s %14.1f %16.2f\n", p, "xautolock", (x1 - x0) * 60 / s, xc / s
    }'
}

echo "leave_bench: $(ls -d /proc/[0-9]* 2>/dev/null | wc -l) processes, span ${SPAN} s, volten $VOLTEN"
printf "%-8s %-10s %14s %16s\n" phase program "CPU ms/min" "vol. csw/s"
measure present
# Past both programs' one-minute idle time.
sleep 65
measure away
kill -0 $VPID 2>/dev/null || { echo "leave_bench: volten ended early" >&2; exit 1; }
