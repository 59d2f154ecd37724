#!/usr/bin/env bash
# What the program costs while nothing is due, side by side in one run under
# one Xvfb with an XEmbed tray (trayer): volten with no tasks, volten with 1,000
# armed tasks, a bare Qt 6 tray program with a one-second timer (BareTray.cpp)
# and xautolock. The notice list and the update file are served from site/ by
# a web server on 127.0.0.1, so the first minute's fetches (10 s and 60 s after
# the start) really fetch. A span with the user present (the pointer moves
# every 5 s; PRESENT seconds from just after the start, its first minute also
# counted on its own), then a span away (no input; SPAN seconds). Prints per
# program and span: wakeups per second (voluntary context switches, counted by
# perf over every thread and child process, short-lived ones included), CPU ms
# per minute (perf's task clock, the same); memory (private dirty, PSS,
# resident) after the present span, which holds the first fetch and the update
# check; and the start-to-tray time with NoSplash=1 (the median of 5 starts,
# from exec to the X server's report of the icon taken into the tray). Each figure is the median of
# RUNS runs, each run with fresh programs and folders; volten's rows give the
# ratio to the bare program beside each figure (private dirty as the
# difference).
#   bench/app/idle_bench.sh        PRESENT=seconds (default 600), SPAN=seconds away (default 60), RUNS (default 3)
# VOLTEN_EXE / BARE_TRAY pick the programs (default: build-bench, else build);
# the fetcher program volten-fetch is taken from beside VOLTEN_EXE.
set -euo pipefail
cd "$(dirname "$0")/../.."
SPAN=${SPAN:-60}
PRESENT=${PRESENT:-600}
[ "$PRESENT" -ge 60 ] || { echo "idle_bench: PRESENT must be at least 60 s" >&2; exit 2; }
RUNS=${RUNS:-3}
exe=${VOLTEN_EXE:-}
for c in build-bench/src/app/volten build/src/app/volten; do [ -z "$exe" ] && [ -x "$c" ] && exe=$c; done
[ -x "${exe:-}" ] || { echo "idle_bench: volten is not built" >&2; exit 1; }
fetcher="$(dirname "$exe")/volten-fetch"
for tool in Xvfb trayer xautolock xdotool xwininfo dbus-daemon perf; do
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

# Start-to-tray is timed from the X server's events (TrayWait.c), not by polling.
tray_wait=${TRAY_WAIT:-}
for c in build-bench/bench/app/tray_wait build/bench/app/tray_wait; do [ -z "$tray_wait" ] && [ -x "$c" ] && tray_wait=$c; done
if [ -z "$tray_wait" ]; then
    tray_wait=$work/tray_wait
    gcc -O2 -o "$tray_wait" bench/app/TrayWait.c $(pkg-config --cflags --libs x11)
fi
tray_wait=$(realpath "$tray_wait")

bench_start_xvfb 1024x768x24
# A session bus without a StatusNotifierWatcher: Qt uses the XEmbed tray.
bench_start_bus
bench_start_trayer 200
# The product web server: site/ on 127.0.0.1; it ends when its input closes.
coproc SITE { exec /usr/bin/python3 tests/support/http_server.py --root site --log "$work/site.log"; }
bench_pids+=($SITE_PID)
read -r _ port <&"${SITE[0]}"
web="http://127.0.0.1:$port"

# A folder per volten: its settings and tasks beside it, a runtime folder of its own.
prepare() {  # DIR TASKS
    rm -rf "$1"
    mkdir -p "$1/run" && chmod 700 "$1/run"
    cp "$exe" "$1/volten"
    [ -x "$fetcher" ] && cp "$fetcher" "$1/volten-fetch"
    printf '%s\r\n' '[Options]' 'NoSplash=1' "WebServer=$web" >"$1/config.dll"
    [ "$2" -gt 0 ] && /usr/bin/python3 bench/tasks/make_task_file.py "$1/Task.dat" "$2"
    return 0
}
cp "$bare" "$work/bare_tray"

now_ms() { date +%s%3N; }
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
embedded() {  # CLASS: a window of that class is a child of the tray's window
    xwininfo -root -tree 2>/dev/null | grep -A30 '"panel"' | grep -q "(\"$1\""
}
# start_to_tray CLASS DIR COMMAND...: prints the median of 5 starts in ms, each
# from just before the exec to the icon taken into the tray.
start_to_tray() {
    local cls=$1 dir=$2 p t times=()
    shift 2
    for _ in 1 2 3 4 5; do
        t=$(cd "$dir" && XDG_RUNTIME_DIR="$dir/run" "$tray_wait" "$cls" 20000 "$@" 2>"$work/started") || t=20000
        p=$(head -n1 "$work/started")
        times+=("$t")
        kill "$p" 2>/dev/null || true
        for _ in $(seq 400); do kill -0 "$p" 2>/dev/null || break; sleep 0.005; done
        for _ in $(seq 400); do embedded "$cls" || break; sleep 0.005; done
    done
    printf '%s\n' "${times[@]}" | median
}
start() {  # DIR COMMAND...
    local dir=$1
    shift
    (cd "$dir" && XDG_RUNTIME_DIR="$dir/run" exec "$@") >/dev/null 2>&1 &
}
# count TAG SECONDS NAME=PID...: per program "NAME wakeups/s cpu_ms/min" over
# the span, every thread and child process counted, those that end in it too.
count() {
    local tag=$1 span=$2 a name pid files=()
    shift 2
    for a in "$@"; do
        name=${a%%=*} pid=${a#*=}
        perf stat -x, -o "$work/perf.$tag.$name" -e task-clock -e sched:sched_switch --filter 'prev_state != 0' \
            -p "$pid" -- sleep "$span" >/dev/null 2>&1 &
        files+=($!)
    done
    wait "${files[@]}"
    for a in "$@"; do
        name=${a%%=*}
        awk -F, -v n="$name" -v s="$span" '
            $3 == "task-clock" {c = ($1 ~ /^[0-9.]+$/) ? $1 : 0}
            $3 == "sched:sched_switch" {w = ($1 ~ /^[0-9]+$/) ? $1 : 0}
            END {printf "%s %.2f %.1f\n", n, w / s, c * 60 / s}' "$work/perf.$tag.$name"
    done
}
mem() {  # PID: private dirty, PSS, resident in MiB
    awk '/^Private_Dirty/ {d = $2} /^Pss:/ {p = $2} /^Rss/ {r = $2}
         END {printf "%.2f %.2f %.1f", d / 1024, p / 1024, r / 1024}' "/proc/$1/smaps_rollup"
}

# One run: prints "name present_w present_c away_w away_c dirty pss rss start first_w first_c" per program.
one_run() {
    local st_v0 st_v1000 st_bare v0 v1000 b xa mover present first away m_v0 m_v1000 m_b m_xa progs
    prepare "$work/v0" 0
    prepare "$work/v1000" 1000
    mkdir -p "$work/b/run" && chmod 700 "$work/b/run"
    st_v0=$(start_to_tray volten "$work/v0" ./volten)
    st_v1000=$(start_to_tray volten "$work/v1000" ./volten)
    st_bare=$(start_to_tray bare_tray "$work/b" "$work/bare_tray")

    xdotool mousemove 100 100
    start "$work/v0" ./volten; v0=$!; pids+=($v0)
    start "$work/v1000" ./volten; v1000=$!; pids+=($v1000)
    start "$work/b" "$work/bare_tray"; b=$!; pids+=($b)
    xautolock -time 10 -locker true -nocloseout -nocloseerr >/dev/null 2>&1 & xa=$!; pids+=($xa)
    # Settled: every icon in the tray and a few quiet seconds.
    for _ in $(seq 600); do
        [ "$(xwininfo -root -tree | grep -A30 '"panel"' | grep -c '("volten"\|("bare_tray"')" -ge 3 ] && break
        sleep 0.1
    done
    sleep 5

    ( while :; do xdotool mousemove_relative -- 1 1; sleep 5; done ) & mover=$!
    progs=("volten_0=$v0" "volten_1000=$v1000" "bare_tray=$b" "xautolock=$xa")
    # The first minute on its own, and the whole present span, from the same moment.
    count first 60 "${progs[@]}" >"$work/first" &
    present=$(count present "$PRESENT" "${progs[@]}")
    wait $!
    first=$(cat "$work/first")
    kill $mover; wait $mover 2>/dev/null || true
    m_v0=$(mem $v0); m_v1000=$(mem $v1000); m_b=$(mem $b); m_xa=$(mem $xa)
    away=$(count away "$SPAN" "${progs[@]}")
    for p in $v0 $v1000 $b $xa; do kill -0 $p 2>/dev/null || { echo "idle_bench: a program ended early" >&2; exit 1; }; done
    for p in $v0 $v1000 $b $xa; do kill $p; wait $p 2>/dev/null || true; done
    pids=()
    for row in "volten_0:$m_v0:$st_v0" "volten_1000:$m_v1000:$st_v1000" "bare_tray:$m_b:$st_bare" "xautolock:$m_xa:-"; do
        IFS=: read -r name m st <<<"$row"
        read -r _ pw pc < <(grep "^$name " <<<"$present")
        read -r _ aw ac < <(grep "^$name " <<<"$away")
        read -r _ fw fc < <(grep "^$name " <<<"$first")
        echo "$name $pw $pc $aw $ac $m $st $fw $fc"
    done
}

for r in $(seq "$RUNS"); do
    one_run >"$work/run.$r"
    fetched=$(cat "$work/site.log" 2>/dev/null | grep -c 'GET /AD/list.txt\|GET /update.txt' || true)
    echo "idle_bench: run $r of $RUNS done ($fetched fetches served so far)" >&2
done

# The median of each figure over the runs, per program.
declare -A fig
for name in volten_0 volten_1000 bare_tray xautolock; do
    for col in 2 3 4 5 6 7 8 9 10 11; do
        fig[$name.$col]=$(awk -v n="$name" -v c="$col" '$1 == n {print $c}' "$work"/run.* | median)
    done
done
# FIGURE (RATIO): the ratio to the bare program, or the difference for private dirty.
with_ratio() {  # NAME COL
    local v=${fig[$1.$2]} base=${fig[bare_tray.$2]}
    if [ "$1" = bare_tray ] || [ "$1" = xautolock ] || [ "$v" = - ]; then
        echo "$v"
    elif [ "$2" = 6 ]; then
        awk -v v="$v" -v b="$base" 'BEGIN {printf "%s (%+.2f)", v, v - b}'
    else
        awk -v v="$v" -v b="$base" 'BEGIN {if (b > 0) printf "%s (%.2fx)", v, v / b; else printf "%s", v}'
    fi
}

echo "idle_bench: ${PRESENT} s present (its first minute also on its own), then ${SPAN} s away; median of $RUNS runs;" \
     "one Xvfb, XEmbed tray (trayer); notices from $web; volten $exe"
echo "In brackets: the ratio to bare_tray's figure (private dirty: the difference in MiB)."
fmt="%-12s %14s %14s %14s %14s %14s %14s %13s %14s %6s %15s\n"
printf "$fmt" program "wakeups/s" "CPU ms/min" "wakeups/s" "CPU ms/min" "wakeups/s" "CPU ms/min" "priv.dirty" PSS RSS \
    "start-to-tray"
printf "$fmt" "" "(1st minute)" "(1st minute)" "(present)" "(present)" "(away)" "(away)" MiB MiB MiB ms
for name in volten_0 volten_1000 bare_tray xautolock; do
    printf "$fmt" "$name" "$(with_ratio $name 10)" "$(with_ratio $name 11)" "$(with_ratio $name 2)" \
        "$(with_ratio $name 3)" "$(with_ratio $name 4)" "$(with_ratio $name 5)" "$(with_ratio $name 6)" \
        "$(with_ratio $name 7)" "${fig[$name.8]}" "$(with_ratio $name 9)"
done
