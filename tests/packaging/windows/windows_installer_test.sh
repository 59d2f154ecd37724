#!/usr/bin/env bash
# The Windows installer under Wine, in a Wine prefix of its own (made here,
# its server stopped at the end through the prefix): made by
# scripts/package-windows.sh around PROGRAM (the executable it packs),
# installed silently for the current user with the autostart value; the
# program started from its Start menu shortcut; then uninstalled silently:
# the program, its shortcut, its autostart value and its "Apps & features"
# entry go, the user's config.dll and Task.dat stay.
# The program runs on until it is told to end: a run is seen as the process
# of the installed volten.exe in this prefix, and ended by its pid.
# Usage: windows_installer_test.sh PROGRAM WORK_DIR   (needs DISPLAY)
set -euo pipefail
program=$(realpath "$1")
work=$(realpath -m "$2")
src=$(cd "$(dirname "$0")/../../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
# Waits up to 60 s for a command to succeed.
wait_for() {
    local i
    for i in $(seq 600); do "$@" && return 0; sleep 0.1; done
    return 1
}

# The pid of the program running from the installed folder in this prefix
# (Wine names the process by its Windows path).
installed_pid() {
    local pid
    for pid in $(pgrep -f 'Programs.Volten.volten\.exe' || true); do
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
            echo "$pid"
            return 0
        fi
    done
    return 1
}
# end_installed PID: ends the program that was started and waits until it is gone.
end_installed() {
    kill "$1" 2>/dev/null || true
    wait_for sh -c "! kill -0 $1 2>/dev/null" || fail "the program did not end"
}

rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true' EXIT
setsid wineserver -p >"$work/wineserver.log" 2>&1 </dev/null &
setsid wine wineboot --init >"$work/wineboot.log" 2>&1 </dev/null

setup=$(VOLTEN_EXE="$program" "$src/scripts/package-windows.sh" "$work" 2>"$work/package.log")
[ -f "$setup" ] || fail "no installer: $(tail -5 "$work/package.log")"

users="$WINEPREFIX/drive_c/users/$(id -un)"
installed="$users/AppData/Local/Programs/Volten"
shortcut="$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/沃腾星.lnk"

# Through its pages: Enter on each takes the default (for me alone, the
# proposed folder, no autostart, install), and on the last one, with
# "运行 沃腾星" ticked, finishes and starts the program. A key that comes while
# the files are being copied changes nothing: Enter until the program runs.
wine "$setup" >"$work/setup-pages.log" 2>&1 </dev/null &
pages=$!
wait_for sh -c 'xdotool search --name "^沃腾星" >/dev/null 2>&1' || fail "the installer's window did not show"
for _ in $(seq 30); do
    installed_pid >/dev/null && break
    xdotool key Return
    for _ in $(seq 20); do installed_pid >/dev/null && break; sleep 0.1; done
done
started=$(installed_pid) || fail "the installer's last page did not start the program"
wait "$pages" || true
[ -f "$installed/volten.exe" ] || fail "the pages installed no volten.exe"
end_installed "$started"
wine "$installed/uninstall.exe" /S /CurrentUser >"$work/uninstall-pages.log" 2>&1 </dev/null
wait_for test ! -e "$installed/volten.exe" || fail "the program installed through the pages stays"

# Silently, with the autostart value.
wine "$setup" /S /CurrentUser /autostart >"$work/setup.log" 2>&1 </dev/null
[ -f "$installed/volten.exe" ] || fail "volten.exe is not in the user's programs folder"
cmp -s "$program" "$installed/volten.exe" || fail "the installed program is not the one packed"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
[ -f "$shortcut" ] || fail "no Start menu entry"
# A string value of the registry, read from an export (UTF-16: the console
# would lose what the ANSI code page lacks); empty when absent.
reg_value() {
    local file="$work/export.reg"
    rm -f "$file"
    wine reg export "$1" "$(winepath -w "$file")" /y >/dev/null 2>&1 </dev/null || return 0
    iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' | sed -n "s/^\"$2\"=\"\(.*\)\"\$/\1/p" | sed 's/\\\\/\\/g; s/\\"/"/g'
}
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Volten'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
[ "$(reg_value "$uninstall_key" DisplayName)" = "沃腾星 (Volten)" ] || fail "no Apps & features entry"
case "$(reg_value "$uninstall_key" UninstallString)" in
*uninstall.exe*/CurrentUser) ;;
*) fail "the uninstall command is not the per-user one" ;;
esac
case "$(reg_value "$run_key" Volten)" in
*volten.exe*) ;;
*) fail "no autostart value" ;;
esac

# Started from its Start menu entry, the program runs from where it was installed.
wine start "$(winepath -w "$shortcut")" >/dev/null 2>&1 </dev/null
wait_for installed_pid >/dev/null || fail "the Start menu entry did not start the installed program"
end_installed "$(installed_pid)"

# The user's files beside the program stay when it is uninstalled.
printf '[Options]\r\nrate=0.6\r\n' >"$installed/config.dll"
printf '[t]\r\nmode=2\r\n' >"$installed/Task.dat"
wine "$installed/uninstall.exe" /S /CurrentUser >"$work/uninstall.log" 2>&1 </dev/null
# The uninstaller runs on from a copy of itself: wait for its work.
wait_for test ! -e "$installed/uninstall.exe" || fail "the uninstaller left itself"
wait_for test ! -e "$shortcut" || fail "the Start menu entry stays"
[ ! -e "$installed/volten.exe" ] || fail "the program stays"
[ -f "$installed/config.dll" ] && [ -f "$installed/Task.dat" ] || fail "the user's files went"
wait_for sh -c "! wine reg query '$uninstall_key' >/dev/null 2>&1" || fail "the Apps & features entry stays"
[ -z "$(reg_value "$run_key" Volten)" ] || fail "the autostart value stays"
echo "PASS"
