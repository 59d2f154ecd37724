# shellcheck shell=bash
# Shared by the end-to-end scripts of the Windows program: a temporary
# folder, an Xvfb of its own with trayer as the XEmbed tray, the Wine
# prefix's server, and the helpers that wait, find windows and press keys.
# Sourced after EXE and WINEPREFIX are set; everything it starts is stopped
# on exit.

ROOT=$(mktemp -d "${TMPDIR:-/tmp}/volten-win-e2e-XXXXXX")
PIDS=()
SERVER_UP=0

cleanup() {
    local pid
    [ "$SERVER_UP" = 0 ] || wineserver -k 2>/dev/null || true
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    if [ "${KEEP:-0}" = 1 ]; then echo "kept $ROOT"; else rm -rf "$ROOT"; fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -z "${DISPLAY:-}" ] || import -window root "$ROOT/failure.png" 2>/dev/null && echo "screen: $ROOT/failure.png" >&2
    KEEP=1
    exit 1
}

# wait_for SECONDS DESCRIPTION COMMAND...: polls the command until it succeeds.
wait_for() {
    local limit=$1 what=$2
    shift 2
    local end=$((SECONDS + limit))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $end ] || fail "$what (waited ${limit} s)"
        sleep 0.3
    done
}

# window TITLE: the visible window of exactly that title.
# (Nothing, and success, when there is none: a window that goes between two
# looks is not an error.)
window() { { xdotool search --onlyvisible --name "^$(sed 's/[][()\\.*+?{}|^$]/\\&/g' <<<"$1")\$" || true; } | head -n1; }
shown() { [ -n "$(window "$1")" ]; }
gone() { ! shown "$1"; }
ended() { ! kill -0 "$1" 2>/dev/null; }
running() { kill -0 "$1" 2>/dev/null; }

# The tray icon: the window trayer embedded, its centre on the screen.
icon_centre() {
    local panel child
    panel=$(xdotool search --classname '^panel$' | head -n1)
    [ -n "$panel" ] || return 1
    child=$(xwininfo -children -id "$panel" | awk '/^ +0x/ && $0 !~ / 1x1\+/ {print $1; exit}')
    [ -n "$child" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$child")"
    [ "$WIDTH" -gt 1 ] || return 1
    echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
}

# press TITLE KEY: the key to the window of that title until the window
# goes. No window manager gives the focus: the window takes it, and Wine
# may still be activating the window when the first key comes, so the key is
# sent again (at most five times) while the window stays.
press() {
    local w tries
    for tries in 1 2 3 4 5; do
        w=$(window "$1")
        [ -n "$w" ] || return 0
        xdotool windowfocus --sync "$w" key "$2" 2>/dev/null || true
        local end=$((SECONDS + 3))
        while [ $SECONDS -lt $end ]; do
            shown "$1" || return 0
            sleep 0.2
        done
    done
    fail "\"$1\" stays after $2"
}

# The visible windows, one id a line; the pop-up menu is the one that comes
# with the right click.
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }
menu_shown() { [ -n "$(comm -13 "$ROOT/before-menu" <(visible_windows))" ]; }

# exit_from_tray: the tray menu by a right click on the icon, 退出(&C), Yes.
exit_from_tray() {
    local xy
    xy=$(icon_centre) || fail "no tray icon to exit from"
    visible_windows >"$ROOT/before-menu"
    # shellcheck disable=SC2086
    xdotool mousemove $xy click 3
    wait_for 10 "the tray menu" menu_shown
    xdotool key c
    wait_for 10 "the exit question" shown "沃腾星 - 退出"
    press "沃腾星 - 退出" Return
}

# start_volten DIR: the program from DIR, its pid in DIR/pid.
start_volten() {
    (cd "$1" && exec wine volten.exe) >"$1/volten.out" 2>&1 &
    PIDS+=($!)
    echo $! >"$1/pid"
}

# --- The desktop: Xvfb, trayer at the bottom right, the prefix's server. ---
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$ROOT/displayfd" >"$ROOT/xvfb.out" 2>&1 &
PIDS+=($!)
wait_for 20 "Xvfb" test -s "$ROOT/displayfd"
export DISPLAY=":$(head -n1 "$ROOT/displayfd")"
trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true >"$ROOT/trayer.out" 2>&1 &
PIDS+=($!)
mkdir -p "$WINEPREFIX"
setsid wineserver -p >"$ROOT/wineserver.log" 2>&1 </dev/null &
SERVER_UP=1
setsid wine wineboot --init >"$ROOT/wineboot.log" 2>&1 </dev/null

