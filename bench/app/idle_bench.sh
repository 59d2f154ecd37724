#!/usr/bin/env bash
# What the program costs while nothing is due, side by side in one run under
# one Xvfb with an XEmbed tray (trayer): volten with no tasks, volten with 1,000
# armed tasks, a bare Qt 6 tray program with a one-second timer (BareTray.cpp)
# and xautolock. A span with the user present (the pointer moves every 5 s),
# then a span away (no input). Prints per program and span: wakeups per second
# over all threads, CPU ms per minute; memory (private dirty, PSS, resident)
# after the present span; and the start-to-tray time with NoSplash=1 (the
# median of 3 starts, from exec to the icon embedded in the tray).
#   bench/app/idle_bench.sh        SPAN=seconds per span (default 60)
# VOLTEN_EXE / BARE_TRAY pick the programs (default: build-bench, else build).
set -euo pipefail
cd "$(dirname "$0")/../.."
SPAN=${SPAN:-60}
exe=${VOLTEN_EXE:-}
for c in build-bench/src/app/volten build/src/app/volten; do [ -z "$exe" ] && [ -x "$c" ] && exe=$c; done
[ -x "${exe:-}" ] || { echo "idle_bench: volten is not built" >&2; exit 1; }
for tool in Xvfb trayer xautolock xdotool xwininfo dbus-daemon; do
    command -v $tool >/dev/null || { echo "idle_bench: $tool is not installed" >&2; exit 1; }
done
. bench/lib.sh
bench_start_work

bare=${BARE_TRAY:-}
for c in build-bench/bench/app/bare_tray build/bench/app/bare_tray; do [ -z "$bare" ] && [ -x "$c" ] && bare=$c; done
if [ -z "$bare" ]; then
    bare=$work/bare_tray.built
    g++ -O2 -fPIC -o "$bare" bench/app/BareTray.cpp $(pkg-config --cflags --libs Qt6Widgets)
fi

bench_start_xvfb 1024x768x24
# A session bus without a StatusNotifierWatcher: Qt uses the XEmbed tray.
bench_start_bus
bench_start_trayer 200

# A folder per volten: its settings and tasks beside it, a runtime folder of its own.
prepare() {  # DIR TASKS
    mkdir -p "$1/run" && chmod 700 "$1/run"
    cp "$exe" "$1/volten"
    printf '%s\r\n' '[Options]' 'NoSplash=1' >"$1/config.dll"
    [ "$2" -gt 0 ] && /usr/bin/python3 bench/tasks/make_task_file.py "$1/Task.dat" "$2"
    return 0
}
prepare "$work/v0" 0
prepare "$work/v1000" 1000
cp "$bare" "$work/bare_tray"

now_ms() { date +%s%3N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
embedded() {  # CLASS: a window of that class is a child of the tray's window
    xwininfo -root -tree 2>/dev/null | grep -A30 '"panel"' | grep -q "(\"$1\""
}
# start_to_tray NAME COMMAND...: prints the median of 3 starts in ms.
start_to_tray() {
    local cls=$1 dir=$2 t0 p times=()
    shift 2
    for _ in 1 2 3; do
        t0=$(now_ms)
        (cd "$dir" && XDG_RUNTIME_DIR="$dir/run" exec "$@") >/dev/null 2>&1 & p=$!
        for _ in $(seq 4000); do embedded "$cls" && break; sleep 0.005; done
        times+=($(( $(now_ms) - t0 )))
        kill $p; wait $p 2>/dev/null || true
        for _ in $(seq 400); do embedded "$cls" || break; sleep 0.005; done
    done
    printf '%s\n' "${times[@]}" | median
}
mkdir -p "$work/b/run" && chmod 700 "$work/b/run"
st_v0=$(start_to_tray volten "$work/v0" ./volten)
st_v1000=$(start_to_tray volten "$work/v1000" ./volten)
st_bare=$(start_to_tray bare_tray "$work/b" "$work/bare_tray")

xdotool mousemove 100 100
start() {  # DIR COMMAND...
    local dir=$1
    shift
    (cd "$dir" && XDG_RUNTIME_DIR="$dir/run" exec "$@") >/dev/null 2>&1 &
}
start "$work/v0" ./volten; v0=$!; pids+=($v0)
start "$work/v1000" ./volten; v1000=$!; pids+=($v1000)
start "$work/b" "$work/bare_tray"; b=$!; pids+=($b)
xautolock -time 10 -locker true -nocloseout -nocloseerr >/dev/null 2>&1 & xa=$!; pids+=($xa)
# Settled: every icon in the tray and a few quiet seconds.
for _ in $(seq 600); do [ "$(xwininfo -root -tree | grep -A30 '"panel"' | grep -c '("volten"\|("bare_tray"')" -ge 3 ] && break; sleep 0.1; done
sleep 5

sample() { /usr/bin/python3 bench/app/sample.py "$SPAN" "volten_0=$v0" "volten_1000=$v1000" "bare_tray=$b" "xautolock=$xa"; }
( while :; do xdotool mousemove_relative -- 1 1; sleep 5; done ) & mover=$!
present=$(sample)
kill $mover; wait $mover 2>/dev/null || true
mem() {  # PID: private dirty, PSS, resident in MiB
    awk '/^Private_Dirty/ {d = $2} /^Pss:/ {p = $2} /^Rss/ {r = $2}
         END {printf "%.1f %.1f %.1f", d / 1024, p / 1024, r / 1024}' "/proc/$1/smaps_rollup"
}
m_v0=$(mem $v0); m_v1000=$(mem $v1000); m_b=$(mem $b); m_xa=$(mem $xa)
away=$(sample)
for p in $v0 $v1000 $b $xa; do kill -0 $p 2>/dev/null || { echo "idle_bench: a program ended early" >&2; exit 1; }; done

echo "idle_bench: span ${SPAN} s present, then ${SPAN} s away; one Xvfb, XEmbed tray (trayer); volten $exe"
printf "%-12s %11s %11s %11s %11s %10s %8s %8s %12s\n" program "wakeups/s" "CPU ms/min" "wakeups/s" "CPU ms/min" \
    "priv.dirty" PSS RSS "start-to-tray"
printf "%-12s %11s %11s %11s %11s %10s %8s %8s %12s\n" "" "(present)" "(present)" "(away)" "(away)" MiB MiB MiB ms
for row in "volten_0:$m_v0:$st_v0" "volten_1000:$m_v1000:$st_v1000" "bare_tray:$m_b:$st_bare" "xautolock:$m_xa:-"; do
    IFS=: read -r name m st <<<"$row"
    read -r _ pw pc _ < <(grep "^$name " <<<"$present")
    read -r _ aw ac _ < <(grep "^$name " <<<"$away")
    read -r md mp mr <<<"$m"
    printf "%-12s %11s %11s %11s %11s %10s %8s %8s %12s\n" "$name" "$pw" "$pc" "$aw" "$ac" "$md" "$mp" "$mr" "$st"
done
