#!/usr/bin/env bash
# Takes the pictures of the main window in docs/: the program runs on a virtual
# X server with a window manager and a tray host on a private session bus; the
# tray icon is activated as a desktop would, the settings tab clicked with xdotool.
# Needs: xvfb openbox imagemagick xdotool dbus python3-dbusmock (for dbus/gi).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/virtual_display.sh "$@"
eval "$(dbus-launch --sh-syntax)"; pids+=("$DBUS_SESSION_BUS_PID")
openbox >/dev/null 2>&1 & pids+=($!)
mkfifo "$work/host.in"
/usr/bin/python3 tests/support/tray_host.py < "$work/host.in" > "$work/host.out" & pids+=($!)
exec 4> "$work/host.in"
for _ in $(seq 100); do grep -q ready "$work/host.out" && break; sleep 0.1; done
# A month of savings in the history, for the 节能记录 window's picture.
/usr/bin/python3 - "$work/Savings.journal" <<'PY'
import datetime, sys, zlib
today = datetime.date.today()
causes = ["monitor", "devices", "off", "sleep", "dimming"]
with open(sys.argv[1], "w") as f:
    for back in range(45, -1, -1):
        day = today - datetime.timedelta(days=back)
        for i, cause in enumerate(causes):
            kwh = ((back * 7 + i * 3) % 11) / 20.0 * (1 if i != 2 or day.weekday() >= 5 else 0)
            if kwh <= 0:
                continue
            body = "%s %s %.9f" % (day.isoformat(), cause, kwh)
            f.write("%s %08x\n" % (body, zlib.crc32(body.encode())))
PY
LANG=zh_CN.UTF-8 "$work/volten" >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 100); do grep -q '^item ' "$work/host.out" && break; sleep 0.1; done
item=$(awk '/^item /{print $2; exit}' "$work/host.out")
dbus-send --session --type=method_call --dest="$item" /StatusNotifierItem org.kde.StatusNotifierItem.Activate int32:0 int32:0
win=""
for _ in $(seq 100); do win=$(xdotool search --onlyvisible --name 'Volten' 2>/dev/null | head -n1 || true); [ -n "$win" ] && break; sleep 0.1; done
sleep 1  # let the window manager finish mapping and the first paint settle
shot() {
    local id=$1 file=$2
    # The frame is the window manager's parent of the client window.
    local frame; frame=$(xwininfo -id "$id" -tree | awk '/Parent window id/{print $4}')
    import -window "$frame" "$file"
}
shot "$win" "$out/main-dashboard.png"
X=$(xwininfo -id "$win" | awk '/Absolute upper-left X/{print $4}')
Y=$(xwininfo -id "$win" | awk '/Absolute upper-left Y/{print $4}')
# The 节能记录 window from its link on the dashboard.
xdotool mousemove $((X + 166 + 28)) $((Y + 111 + 113 + 9)) click 1
rec=""
for _ in $(seq 100); do rec=$(xdotool search --onlyvisible --name '节能记录' 2>/dev/null | head -n1 || true); [ -n "$rec" ] && break; sleep 0.1; done
sleep 1
shot "$rec" "$out/savings-chart.png"
xdotool key --window "$rec" Escape
sleep 0.5
xdotool mousemove $((X + 79 + 36)) $((Y + 111 + 12)) click 1
sleep 0.5
shot "$win" "$out/main-settings.png"
# The energy plan dialog from its entry on the settings panel.
xdotool mousemove $((X + 91 + 30)) $((Y + 111 + 192 + 7)) click 1
dlg=""
for _ in $(seq 100); do dlg=$(xdotool search --onlyvisible --name '节能方案设置' 2>/dev/null | head -n1 || true); [ -n "$dlg" ] && break; sleep 0.1; done
sleep 1
shot "$dlg" "$out/energy-plan.png"
xdotool key --window "$dlg" alt+F4
sleep 0.5
xdotool mousemove $((X + 2 + 36)) $((Y + 111 + 12)) click 1
echo "Pictures in $out"
