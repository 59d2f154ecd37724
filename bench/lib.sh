# Shared by the benchmark scripts: a work folder, a virtual X server, a private
# session bus and an XEmbed tray, each waited for, and a cleanup that stops
# the script's own processes (those it put in pids), then these servers, the
# last started first, and removes the folder when the script ends. Source it from the repository's top folder:
#   . bench/lib.sh
#   bench_start_work          # work, pids (empty), the cleanup
#   bench_start_xvfb [WxHxD]  # DISPLAY
#   bench_start_bus           # DBUS_SESSION_BUS_ADDRESS (no StatusNotifierWatcher on it)
#   bench_start_trayer [width]
# shellcheck shell=bash

bench_start_work() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/volten-bench-XXXXXX")
    pids=()        # the script's programs
    bench_pids=()  # the servers started here
    trap bench_cleanup EXIT
}

bench_cleanup() {
    local all=("${pids[@]}") i
    for ((i = ${#bench_pids[@]} - 1; i >= 0; i--)); do all+=("${bench_pids[i]}"); done
    for i in "${all[@]}"; do kill "$i" 2>/dev/null || true; wait "$i" 2>/dev/null || true; done
    rm -rf "$work"
}

# Waits up to about 10 s for a command to succeed.
bench_wait_for() {
    local _
    for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done
    return 1
}

bench_start_xvfb() {
    : >"$work/displayfd"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp 3>"$work/displayfd" >/dev/null 2>&1 &
    bench_pids+=($!)
    bench_wait_for test -s "$work/displayfd" || { echo "Xvfb did not start" >&2; exit 1; }
    DISPLAY=":$(head -n1 "$work/displayfd")"
    export DISPLAY
}

bench_start_bus() {
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
    dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >/dev/null 2>&1 &
    bench_pids+=($!)
    bench_wait_for test -S "$work/bus" || { echo "dbus-daemon did not start" >&2; exit 1; }
}

bench_trayer_shown() { xwininfo -root -tree 2>/dev/null | grep -q '"panel"'; }

bench_start_trayer() {
    local try
    # Now and then trayer ends at once (its log says why): a second try.
    for try in 1 2 3; do
        trayer --edge bottom --align right --widthtype pixel --width "${1:-200}" --height 24 \
            >>"$work/trayer.log" 2>&1 &
        bench_pids+=($!)
        bench_wait_for bench_trayer_shown && return 0
        kill "${bench_pids[-1]}" 2>/dev/null || true
    done
    echo "trayer did not start: $(tail -n3 "$work/trayer.log")" >&2
    exit 1
}
