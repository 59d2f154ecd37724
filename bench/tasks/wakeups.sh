#!/usr/bin/env bash
# Measures the running program under Xvfb with 0, 100 and 1000 armed tasks:
# CPU time per minute (utime + stime from /proc/<pid>/stat, and the
# nanosecond run time from /proc/<pid>/schedstat) and wakeups per second
# (voluntary context switches from /proc/<pid>/status).
#   bench/tasks/wakeups.sh [seconds per run, default 60] [task counts, default "0 100 1000"]
# VOLTEN_BIN picks the program (default: build-bench, else build).
set -euo pipefail
cd "$(dirname "$0")/../.."
SECONDS_PER_RUN=${1:-60}
COUNTS=${2:-"0 100 1000"}
BIN=${VOLTEN_BIN:-}
if [ -z "$BIN" ]; then
    for b in build-bench/src/app/volten build/src/app/volten; do
        [ -x "$b" ] && BIN=$b && break
    done
fi
[ -n "$BIN" ] || { echo "volten is not built" >&2; exit 1; }
TICK=$(getconf CLK_TCK)

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 >/dev/null 2>&1 3>"$work/display" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
export XDG_RUNTIME_DIR="$work"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
run_ns() { awk '{print $1}' "/proc/$1/schedstat"; }
vcsw() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"; }

printf "%-6s %16s %18s %16s\n" tasks "cpu ms/min(stat)" "cpu ms/min(sched)" "wakeups/s"
for n in $COUNTS; do
    # The program keeps Task.dat and config.dll beside itself: give it a folder of its own.
    dir="$work/run$n"
    mkdir -p "$dir"
    cp "$BIN" "$dir/volten"
    /usr/bin/python3 bench/tasks/make_task_file.py "$dir/Task.dat" "$n"
    "$dir/volten" >"$dir/log" 2>&1 &
    app_pid=$!
    # Settled: loading done, the CPU time stops growing between two looks a second apart.
    prev=-1
    for _ in $(seq 120); do
        sleep 1
        now=$(cpu_ticks "$app_pid")
        [ "$now" = "$prev" ] && break
        prev=$now
    done
    sleep 2
    t0=$(date +%s.%N); c0=$(cpu_ticks "$app_pid"); r0=$(run_ns "$app_pid"); w0=$(vcsw "$app_pid")
    sleep "$SECONDS_PER_RUN"
    t1=$(date +%s.%N); c1=$(cpu_ticks "$app_pid"); r1=$(run_ns "$app_pid"); w1=$(vcsw "$app_pid")
    kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=""
    awk -v n="$n" -v t0="$t0" -v t1="$t1" -v c0="$c0" -v c1="$c1" -v r0="$r0" -v r1="$r1" -v w0="$w0" -v w1="$w1" \
        -v tick="$TICK" 'BEGIN {
            s = t1 - t0
            printf "%-6d %16.1f %18.1f %16.2f\n", n, (c1 - c0) * 1000 / tick * 60 / s, (r1 - r0) / 1e6 * 60 / s, (w1 - w0) / s
        }'
done
