#!/usr/bin/env bash
# Wakeups per second over all threads of each program, side by side under one
# Xvfb: volten with no tasks and with 1,000 armed tasks (none due), the user
# present (no input for less than LeaveTime). A wakeup is a voluntary context
# switch; every thread is looked at once a second and its highest count kept,
# so threads that end mid-span still count. Also CPU ms per minute, from the
# nanosecond run time of every thread (/proc/<pid>/task/<tid>/schedstat).
# AWAY=1: LeaveTime 1 minute and no final action; the span starts once every
# program has been in the leave state for a while (the user away).
#   [AWAY=1] bench/app/wakeups_all_threads.sh [seconds, default 120] [program ...]
# Programs default to build/src/app/volten; several may be given (before/after).
set -euo pipefail
cd "$(dirname "$0")/../.."
SPAN=${1:-120}
shift || true
BINS=("$@")
[ ${#BINS[@]} -gt 0 ] || BINS=(build/src/app/volten)
COUNTS=(0 1000)

. bench/lib.sh
bench_start_work
bench_start_xvfb 1024x768x24

labels=()
for b in "${BINS[@]}"; do
    for n in "${COUNTS[@]}"; do
        dir="$work/run${#pids[@]}"
        mkdir -p "$dir/runtime"
        chmod 700 "$dir/runtime"
        cp "$b" "$dir/volten"
        # Its fetches run in the fetcher program beside it.
        [ -x "$(dirname "$b")/volten-fetch" ] && cp "$(dirname "$b")/volten-fetch" "$dir/"
        /usr/bin/python3 bench/tasks/make_task_file.py "$dir/Task.dat" "$n"
        if [ "${AWAY:-0}" = 1 ]; then
            printf '[Leave]\r\nLeaveTime=1\r\nCloseWindowsTime=0\r\nNoSound=0\r\nLockSystem=0\r\n' >"$dir/config.dll"
        fi
        XDG_RUNTIME_DIR="$dir/runtime" QT_QPA_PLATFORM=xcb "$dir/volten" >"$dir/log" 2>&1 &
        pids+=($!)
        labels+=("$b:$n")
    done
done

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# "tid wakeups runtime-ns" per line for every thread of pid.
thread_counts() {
    for d in /proc/"$1"/task/*; do
        local w r
        w=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$d/status" 2>/dev/null) || continue
        r=$(awk '{print $1}' "$d/schedstat" 2>/dev/null) || continue
        [ -n "$w" ] && [ -n "$r" ] && echo "${d##*/} $w $r"
    done
}

# Settled: CPU time stops growing between two looks a second apart.
prev=""
for _ in $(seq 300); do
    sleep 1
    now=""
    for p in "${pids[@]}"; do now+="$(cpu_ticks "$p") "; done
    [ "$now" = "$prev" ] && break
    prev=$now
done
sleep 2
# Away: past LeaveTime since the start (no input is ever made), with a margin.
[ "${AWAY:-0}" = 1 ] && sleep 70

declare -A first last firstNs lastNs
for i in "${!pids[@]}"; do
    while read -r tid c ns; do
        first[$i:$tid]=$c; last[$i:$tid]=$c; firstNs[$i:$tid]=$ns; lastNs[$i:$tid]=$ns
    done < <(thread_counts "${pids[$i]}")
done
t0=$(date +%s.%N)
for _ in $(seq "$SPAN"); do
    sleep 1
    for i in "${!pids[@]}"; do
        while read -r tid c ns; do
            if [ -z "${first[$i:$tid]+x}" ]; then first[$i:$tid]=0; firstNs[$i:$tid]=0; fi  # born during the span
            last[$i:$tid]=$c; lastNs[$i:$tid]=$ns
        done < <(thread_counts "${pids[$i]}")
    done
done
t1=$(date +%s.%N)
printf "%-40s %6s %12s %14s %8s %10s %8s\n" program tasks "wakeups/s" "cpu ms/min" threads "dirty KiB" "pss KiB"
for i in "${!pids[@]}"; do
    total=0; ns=0; threads=0
    for k in "${!last[@]}"; do
        [[ $k == "$i:"* ]] || continue
        total=$((total + last[$k] - first[$k]))
        ns=$((ns + lastNs[$k] - firstNs[$k]))
        threads=$((threads + 1))
    done
    dirty=$(awk '/^Private_Dirty/ {print $2}' "/proc/${pids[$i]}/smaps_rollup")
    pss=$(awk '/^Pss:/ {print $2}' "/proc/${pids[$i]}/smaps_rollup")
    awk -v l="${labels[$i]}" -v w="$total" -v t0="$t0" -v t1="$t1" -v ns="$ns" -v n="$threads" -v d="$dirty" -v p="$pss" 'BEGIN {
        s = t1 - t0; split(l, a, ":")
        printf "%-40s %6s %12.3f %14.2f %8d %10d %8d\n", a[1], a[2], w / s, ns / 1e6 * 60 / s, n, d, p
    }'
done
