#!/usr/bin/env bash
# Start-up and idle memory of the program on a virtual X server:
#  - milliseconds from starting the executable to its tray icon being
#    registered with a StatusNotifierWatcher on a private session bus, and to
#    its icon being embedded by an XEmbed tray (trayer), each the median of 5 starts;
#  - resident memory (VmRSS) after one minute idle (IDLE_SECONDS to change it).
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${VOLTEN_EXE:-build-bench/src/app/volten}
[ -x "$exe" ] || exe=build/src/app/volten
idle=${IDLE_SECONDS:-60}
. bench/lib.sh
bench_start_work
cp "$exe" "$work/volten"
# Its fetches run in the fetcher program beside it.
[ -x "$(dirname "$exe")/volten-fetch" ] && cp "$(dirname "$exe")/volten-fetch" "$work/"

bench_start_xvfb 1024x768x24
export XDG_RUNTIME_DIR="$work" LANG=zh_CN.UTF-8
bench_start_bus

now_ms() { date +%s%3N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# StatusNotifierItem: the host prints "item ..." when the icon registers.
mkfifo "$work/host.in"
/usr/bin/python3 tests/support/tray_host.py < "$work/host.in" > "$work/host.out" & pids+=($!)
exec 4> "$work/host.in"
for _ in $(seq 200); do grep -q ready "$work/host.out" && break; sleep 0.05; done
sni=()
for i in 1 2 3 4 5; do
    : > "$work/host.out"
    rm -f "$work/config.dll"
    t0=$(now_ms)
    "$work/volten" >/dev/null 2>&1 & v=$!
    for _ in $(seq 4000); do grep -q '^item ' "$work/host.out" && break; sleep 0.005; done
    sni+=($(( $(now_ms) - t0 )))
    kill $v; wait $v 2>/dev/null || true
done
exec 4>&-
kill "${pids[-1]}" 2>/dev/null || true; wait "${pids[-1]}" 2>/dev/null || true; unset 'pids[-1]'

# XEmbed: trayer owns the tray selection; the icon is embedded when a window of
# the program becomes a child of trayer's window.
bench_start_trayer 120
xembed=()
for i in 1 2 3 4 5; do
    rm -f "$work/config.dll"
    t0=$(now_ms)
    "$work/volten" >/dev/null 2>&1 & v=$!
    for _ in $(seq 4000); do
        xwininfo -root -tree 2>/dev/null | grep -A8 '"panel"' | grep -q '("volten"' && break; sleep 0.005
    done
    xembed+=($(( $(now_ms) - t0 )))
    kill $v; wait $v 2>/dev/null || true
done

# Idle memory: one copy left alone for a minute.
"$work/volten" >/dev/null 2>&1 & v=$! ; pids+=($v)
sleep "$idle"
rss=$(awk '/^VmRSS/{print $2, $3}' /proc/$v/status)

echo "tray icon registered (StatusNotifierItem): median $(printf '%s\n' "${sni[@]}" | median) ms of ${sni[*]}"
echo "tray icon embedded (XEmbed, trayer):       median $(printf '%s\n' "${xembed[@]}" | median) ms of ${xembed[*]}"
echo "resident memory after ${idle} s idle: $rss"
