# Shared by the end-to-end scripts: each lane is the real program in a folder of
# its own, with its own Xvfb, a private bus standing in for both the system and
# the session bus, python-dbusmock's logind on it, HOME and runtime folder.
# The sourcing script sets ROOT (a fresh temporary folder), VOLTEN and LANES.
# shellcheck shell=bash
export LC_ALL=C.UTF-8  # windows are found by their Chinese titles, whatever the caller's locale
PY=/usr/bin/python3
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PIDS=()

cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    if [ "${KEEP:-0}" = 1 ]; then echo "kept $ROOT"; else rm -rf "$ROOT"; fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    local lane
    for lane in "${LANES[@]}"; do
        echo "--- lane $lane logind calls:" >&2
        cat "$ROOT/$lane/logind.log" >&2 2>/dev/null || true
        echo "--- lane $lane volten output:" >&2
        tail -n 40 "$ROOT/$lane/volten.out" >&2 2>/dev/null || true
    done
    exit 1
}

# wait_for SECONDS DESCRIPTION COMMAND...: polls the command until it succeeds.
wait_for() {
    local limit=$1 what=$2
    shift 2
    local end=$((SECONDS + limit))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $end ] || fail "$what (waited ${limit} s)"
        sleep 0.2
    done
}

# calls LANE METHOD: how many times logind was asked for METHOD.
calls() { grep -cE "^[0-9.]+ $2( |\$)" "$ROOT/$1/logind.log" 2>/dev/null || true; }
# window LANE TITLE: the visible windows of that title.
window() { DISPLAY=$(cat "$ROOT/$1/display") xdotool search --onlyvisible --name "$2"; }

# start_desktop LANE: the lane's X server, bus and logind with the caller's
# session (under the id the environment names and as "auto").
start_desktop() {
    local lane=$1 dir=$ROOT/$1
    mkdir -p "$dir/app" "$dir/home" "$dir/run" "$dir/tmp"
    chmod 700 "$dir/run"

    # X server on a display number of its own choosing.
    Xvfb -displayfd 9 -screen 0 1280x800x24 -nolisten tcp 9>"$dir/displayfd" >"$dir/xvfb.out" 2>&1 &
    PIDS+=($!)
    wait_for 20 "Xvfb of lane $lane" test -s "$dir/displayfd"
    echo ":$(head -n1 "$dir/displayfd")" >"$dir/display"

    dbus-daemon --session --nofork --address="unix:path=$dir/bus_socket" >"$dir/bus.out" 2>&1 &
    PIDS+=($!)
    wait_for 20 "bus of lane $lane" test -S "$dir/bus_socket"
    local bus="unix:path=$dir/bus_socket"
    echo "$bus" >"$dir/bus"
    DBUS_SYSTEM_BUS_ADDRESS=$bus "$PY" -m dbusmock --system -t logind -l "$dir/logind.log" >"$dir/mock.out" 2>&1 &
    PIDS+=($!)
    wait_for 30 "logind mock of lane $lane" dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.login1 \
        /org/freedesktop/login1 org.freedesktop.login1.Manager.CanSuspend
    local id
    for id in c1 auto; do
        dbus-send --bus="$bus" --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 \
            org.freedesktop.DBus.Mock.AddSession string:$id string:seat0 uint32:"$(id -u)" \
            string:"$(id -un)" boolean:true >/dev/null
    done
}

# start_volten LANE CONFIG_LINES...: the program beside a config.dll of these
# lines after "[Options] NoSplash=1" and a web server on loopback that nobody
# serves (no fetch ever leaves the machine), started after one input (the idle time
# counts from the last input). LANE_ENV, when set, adds its NAME=VALUE words to the
# program's environment.
start_volten() {
    local lane=$1 dir=$ROOT/$1
    shift
    local display bus
    display=$(cat "$dir/display")
    bus=$(cat "$dir/bus")
    cp "$VOLTEN" "$dir/app/volten"
    printf '%s\r\n' '[Options]' 'NoSplash=1' 'WebServer=http://127.0.0.1:9' "$@" >"$dir/app/config.dll"
    DISPLAY=$display xdotool mousemove 5 5 mousemove 6 6
    (
        cd "$dir/app"
        exec env DISPLAY="$display" QT_QPA_PLATFORM=xcb DBUS_SYSTEM_BUS_ADDRESS="$bus" \
            DBUS_SESSION_BUS_ADDRESS="$bus" XDG_SESSION_ID=c1 HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" \
            TMPDIR="$dir/tmp" ${LANE_ENV:+$LANE_ENV} ./volten
    ) >"$dir/volten.out" 2>&1 &
    PIDS+=($!)
    echo $! >"$dir/volten.pid"
}
