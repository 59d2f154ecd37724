#!/usr/bin/env bash
# Measures the running program under Xvfb with 0, 100 and 1000 armed tasks:
# CPU time per minute (utime + stime from /proc/<pid>/stat, and the
# nanosecond run time from /proc/<pid>/schedstat) and wakeups per second
# (voluntary context switches from /proc/<pid>/status). The programs run side
# by side over the same window, so a busy machine weighs on all of them alike.
# "start-up ms" is the CPU time spent until the program settled (loading the
# tasks included).
#   bench/tasks/wakeups.sh [seconds, default 60] [task counts, default "0 100 1000"]
# VOLTEN_BIN picks the program (default: build-bench, else build).
set -euo pipefail
cd "$(dirname "$0")/../.."
SECONDS_PER_RUN=${1:-60}
read -r -a COUNTS <<< "${2:-0 100 1000}"
BIN=${VOLTEN_BIN:-}
if [ -z "$BIN" ]; then
    for b in build-bench/src/app/volten build/src/app/volten; do
        [ -x "$b" ] && BIN=$b && break
    done
fi
[ -n "$BIN" ] || { echo "volten is not built" >&2; exit 1; }
TICK=$(getconf CLK_TCK)

. bench/lib.sh
bench_start_work
bench_start_xvfb 1024x768x24
export XDG_RUNTIME_DIR="$work"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
run_ns() { awk '{print $1}' "/proc/$1/schedstat"; }
vcsw() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"; }

for i in "${!COUNTS[@]}"; do
    # The program keeps Task.dat and config.dll beside itself: a folder of its own each.
    dir="$work/run$i"
    mkdir -p "$dir"
    cp "$BIN" "$dir/volten"
    # Its fetches run in the fetcher program beside it.
    [ -x "$(dirname "$BIN")/volten-fetch" ] && cp "$(dirname "$BIN")/volten-fetch" "$dir/"
    /usr/bin/python3 bench/tasks/make_task_file.py "$dir/Task.dat" "${COUNTS[$i]}"
    # A runtime folder each, so the one-copy-per-session lock lets them all run.
    mkdir -m 700 "$dir/runtime"
    XDG_RUNTIME_DIR="$dir/runtime" "$dir/volten" >"$dir/log" 2>&1 &
    pids+=($!)
done

# Settled: the CPU time of every program stops growing between two looks a second apart.
prev=""
for _ in $(seq 300); do
    sleep 1
    now=""
    for p in "${pids[@]}"; do now+="$(cpu_ticks "$p") "; done
    [ "$now" = "$prev" ] && break
    prev=$now
done
sleep 2

t0=$(date +%s.%N)
declare -a c0 r0 w0
for i in "${!pids[@]}"; do c0[$i]=$(cpu_ticks "${pids[$i]}"); r0[$i]=$(run_ns "${pids[$i]}"); w0[$i]=$(vcsw "${pids[$i]}"); done
sleep "$SECONDS_PER_RUN"
t1=$(date +%s.%N)
printf "%-6s %12s %16s %18s %10s\n" tasks "start-up ms" "cpu ms/min(stat)" "cpu ms/min(sched)" "wakeups/s"
for i in "${!pids[@]}"; do
    p=${pids[$i]}
    awk -v n="${COUNTS[$i]}" -v t0="$t0" -v t1="$t1" -v c0="${c0[$i]}" -v c1="$(cpu_ticks "$p")" -v r0="${r0[$i]}" \
        -v r1="$(run_ns "$p")" -v w0="${w0[$i]}" -v w1="$(vcsw "$p")" -v tick="$TICK" 'BEGIN {
            s = t1 - t0
            printf "%-6d %12.0f %16.1f %18.1f %10.2f\n", n, r0 / 1e6, (c1 - c0) * 1000 / tick * 60 / s,
                   (r1 - r0) / 1e6 * 60 / s, (w1 - w0) / s
        }'
done
