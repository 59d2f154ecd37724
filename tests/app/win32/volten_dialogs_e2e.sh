#!/usr/bin/env bash
# End to end: the settings dialogs opened from the running Windows program as
# a user opens them, under Wine on an Xvfb of its own with trayer as the tray.
# One run: "设置(&S)..." from the tray menu shows the main window; a click on
# the "省电设置" tab brings the settings panel forward; then
#   - the energy plan dialog, opened by a click on "节能方案设置", acts out a
#     case of the dialog tests and is closed as that case closes it;
#   - the brightness dialog, opened with Tab to "屏幕省电设置" and Enter, takes
#     the track bar keys of the dialog tests and is closed with Esc;
#   - the general settings dialog, opened with Tab to "常规设置" and Space,
#     takes the typed ratings of the dialog tests and is closed as its close
#     box closes it (Alt+F4: no window manager here draws the box);
#   - the task list editor, opened by a click on "定 时 器", shows its clock
#     picture, has its task switched off with Space and is on screen when
#     "退出" from the tray ends the program, which stores the list.
# After each dialog its keys are read back from config.dll as GBK and
# compared with the dialog tests' expectations (window_probe.exe prints them
# from the shared case tables); Task.dat is still GBK with its task after the
# end, its task switched off. Controls are found, and the keyboard focus read, by window_probe.exe in
# the same prefix; every click and key is real X input.
# Usage: volten_dialogs_e2e.sh volten.exe window_probe.exe PREFIX_DIR
set -euo pipefail

EXE=${1:?usage: volten_dialogs_e2e.sh volten.exe window_probe.exe PREFIX_DIR}
PROBE_EXE=${2:?usage: volten_dialogs_e2e.sh volten.exe window_probe.exe PREFIX_DIR}
export WINEPREFIX=${3:?usage: volten_dialogs_e2e.sh volten.exe window_probe.exe PREFIX_DIR}
export LC_ALL=zh_CN.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# shellcheck source=tests/app/win32/e2e_common.sh
. "$(dirname "$0")/e2e_common.sh"

MAIN="沃腾星(Volten)"
PLAN_CASE="高 then 休眠 ends on 自"
cp "$PROBE_EXE" "$ROOT/window_probe.exe"

probe() { wine "$ROOT/window_probe.exe" "$@" 2>/dev/null | tr -d '\r'; }

# centre TITLE [TEXT]: the screen centre of a control (or the window).
centre() {
    local x y w h
    read -r x y w h < <(probe rect "$@") || return 1
    [ -n "$h" ] || return 1
    echo "$((x + w / 2)) $((y + h / 2))"
}
centre_of_id() {
    local x y w h
    read -r x y w h < <(probe rect-id "$@") || return 1
    [ -n "$h" ] || return 1
    echo "$((x + w / 2)) $((y + h / 2))"
}

# click TITLE TEXT: a mouse click on the control captioned TEXT.
click() {
    local xy
    xy=$(centre "$1" "$2") || fail "no \"$2\" in \"$1\""
    # shellcheck disable=SC2086
    xdotool mousemove $xy click 1
}

# tab_to TITLE TEXT: Tab in the window until the control captioned TEXT has
# the focus (at most 40 presses).
tab_to() {
    for _ in $(seq 40); do
        [ "$(probe focus "$1")" != "$2" ] || return 0
        xdotool windowfocus --sync "$(window "$1")" key Tab 2>/dev/null || true
    done
    fail "Tab never reaches \"$2\" in \"$1\" (the focus is on \"$(probe focus "$1")\")"
}

# keys_in FILE LINE...: each KEY=VALUE line is in the GBK file; a value of
# "(none)" means the key is not there.
keys_in() {
    local file=$1 text line
    shift
    text=$(iconv -f GBK -t UTF-8 "$file") || return 1
    text=${text//$'\r'/}
    for line in "$@"; do
        if [ "${line#*=}" = "(none)" ]; then
            ! grep -q "^${line%%=*}=" <<<"$text" || return 1
        else
            grep -qxF "$line" <<<"$text" || return 1
        fi
    done
}
# keys_stored FILE LINE...: the same, waited for: the program stores a file
# by replacing it, and under Wine the old one goes before the new one comes.
keys_stored() {
    local end=$((SECONDS + 10))
    until keys_in "$@"; do
        if [ $SECONDS -ge $end ]; then
            fail "$(basename "$1") as GBK lacks one of: ${*:2}"$'\n'"$(iconv -f GBK -t UTF-8 "$1" 2>&1)"
        fi
        sleep 0.3
    done
}

# --- The program, over a settings file the cases start from. ---
RUN=$ROOT/run
mkdir -p "$RUN"
cp "$EXE" "$RUN/volten.exe"
{
    printf '%s\r\n' '[Options]' 'NoSplash=1' 'WebServer=http://127.0.0.1:9' 'wCPU=250' 'rate=0' '[Monitor]' \
        'Brightness=128' '[Leave]'
    probe plan-case "$PLAN_CASE" stored
} | iconv -f UTF-8 -t GBK >"$RUN/config.dll"
printf '%s\r\n' '[2026-1-2 3:04:05]' 'Enabled=1' 'mode=0' 'type=2' 'time=2026-1-2 3:04:00' 'content=记得关灯' |
    iconv -f UTF-8 -t GBK >"$RUN/Task.dat"
start_volten "$RUN"
PID=$(cat "$RUN/pid")
wait_for 60 "the icon docks in the tray" icon_centre

# 设置(&S)... from the tray menu shows the main window.
visible_windows >"$ROOT/before-menu"
# shellcheck disable=SC2046
xdotool mousemove $(icon_centre) click 3
wait_for 10 "the tray menu" menu_shown
xdotool key s
wait_for 10 "设置 from the tray shows the main window" shown "$MAIN"
click "$MAIN" "省电设置"
wait_for 10 "the settings panel comes forward" centre "$MAIN" "节能方案设置"
echo "main window from the tray, settings panel in front"

# --- The energy plan dialog: by mouse, a case of the dialog tests. ---
PLAN="节能方案设置"
click "$MAIN" "$PLAN"
wait_for 10 "the energy plan dialog" shown "$PLAN"
STEPS=$(probe plan-case "$PLAN_CASE" steps) || fail "the plan case \"$PLAN_CASE\" cannot be acted out"
while read -r action arg; do
    case "$action" in
        open) OPENED=$arg ;;
        end) ENDED=$arg ;;
        choose)
            # The plan list by the keyboard: Tab to it (it shows the plan in force), then Home/End.
            for _ in $(seq 20); do
                probe focus "$PLAN" | grep -q ' -- ' && break
                xdotool windowfocus --sync "$(window "$PLAN")" key Tab
            done
            case "$arg" in
                0) xdotool key Home ;;
                3) xdotool key End ;;
                *)
                    xdotool key Home
                    for _ in $(seq "$arg"); do xdotool key Down; done
                    ;;
            esac
            ;;
        click) click "$PLAN" "$arg" ;;
        close)
            if [ "$arg" = ok ]; then
                press "$PLAN" Return
            else
                press "$PLAN" alt+F4
            fi
            ;;
    esac
done <<<"$STEPS"
wait_for 10 "the energy plan dialog closes" gone "$PLAN"
# A plan other than the one in force is applied as its button's click
# applies it, and that brings the dashboard forward; the same plan leaves the
# settings panel in front.
if [ "$OPENED" = "$ENDED" ]; then
    centre "$MAIN" "$PLAN" >/dev/null || fail "the settings panel went back with the plan unchanged"
else
    wait_for 10 "a new plan brings the dashboard forward" centre "$MAIN" "省电设置"
    centre "$MAIN" "$PLAN" >/dev/null && fail "the settings panel stays in front under a new plan"
    click "$MAIN" "省电设置"
    wait_for 10 "the settings panel comes forward again" centre "$MAIN" "$PLAN"
fi
mapfile -t KEYS < <(probe plan-case "$PLAN_CASE" keys)
[ ${#KEYS[@]} -gt 0 ] || fail "no keys for the plan case"
keys_stored "$RUN/config.dll" "${KEYS[@]}"
echo "energy plan dialog: \"$PLAN_CASE\" stored ${KEYS[*]}"

# --- The brightness dialog: by the keyboard, closed with Esc. ---
SCREEN="屏幕省电设置"
tab_to "$MAIN" "$SCREEN"
xdotool key Return
wait_for 10 "the brightness dialog" shown "$SCREEN"
LEVEL=
while read -r key position; do
    xdotool windowfocus --sync "$(window "$SCREEN")" key "$key"
    LEVEL=$position
done < <(probe brightness-keys)
press "$SCREEN" Escape
keys_stored "$RUN/config.dll" "Brightness=$LEVEL"
echo "brightness dialog: Esc stored Brightness=$LEVEL"

# --- The general settings dialog: by Space, closed by the window's close command. ---
GENERAL="常规设置"
tab_to "$MAIN" "$GENERAL"
xdotool key space
wait_for 10 "the general settings dialog" shown "$GENERAL"
RATINGS=()
while read -r what arg text; do
    if [ "$what" = type ]; then
        # shellcheck disable=SC2046
        xdotool mousemove $(centre_of_id "$GENERAL" "$arg" || fail "no rating box $arg") click 1
        xdotool key End shift+Home BackSpace
        [ -z "$text" ] || xdotool type "$text"
        xdotool key Tab
    else
        RATINGS+=("$arg")
    fi
done < <(probe ratings)
press "$GENERAL" alt+F4
keys_stored "$RUN/config.dll" "${RATINGS[@]}"
echo "general settings dialog: Alt+F4 stored ${RATINGS[*]}"

# --- The task list editor: by a click, on screen at the end. ---
click "$MAIN" "定 时 器"
EDITOR="定时器 - 任务列表"
wait_for 10 "the task list editor" shown "$EDITOR"
# Its clock picture is drawn: the picture's square holds the artwork's many
# colours, not the plain face of an empty control.
read -r X Y W H < <(probe rect "$EDITOR" "定时器") || fail "no clock picture in the task list editor"
COLOURS=$(import -window root -crop "${W}x${H}+${X}+${Y}" +repage png:- | identify -format %k -)
[ "$COLOURS" -gt 16 ] || fail "the clock picture is not drawn (${COLOURS} colours)"
# The list has the focus as the editor opens: Home selects the task, Space
# clears its check (the task is switched off).
xdotool windowfocus --sync "$(window "$EDITOR")" key Home space
exit_from_tray
wait_for 30 "the program ends under the task list editor" ended "$PID"
keys_stored "$RUN/Task.dat" "content=记得关灯" "Enabled=0"
keys_stored "$RUN/config.dll" "${KEYS[@]}" "Brightness=$LEVEL" "${RATINGS[@]}"
echo "task list editor: clock picture drawn (${COLOURS} colours); 退出 from the tray ended the program, Task.dat still GBK"
echo PASS
