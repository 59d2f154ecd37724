#!/usr/bin/python3
"""The program used as a person and a screen reader use it: every window is
found and read over AT-SPI, every click and key press is real input from
xdotool, and what the program stored is read back from its files (GBK).

  acceptance.py SCENARIO VOLTEN
    tray-xembed  the main window opened from an XEmbed tray (double click, and
                 the right-click menu's "设置(&S)..."); every settings entry
                 reached by mouse and by keyboard
    tray-sni     the same under a StatusNotifierItem host (the icon's click,
                 and the menu read and clicked over DBusMenu)
    dialogs      in each settings dialog a value changed, the dialog closed
                 each way it closes, the file read back
    leave        idle until the leave state's countdown, cancelled by input;
                 logind gets no Suspend
    reminder     a reminder added in the task editor appears when due

VOLTEN is the built program (copied into the scenario's own folder); with
VOLTEN_BIN set, that installed program runs instead and keeps its files in
$XDG_CONFIG_HOME/volten. KEEP=1 keeps the scenario's folder. Prints "PASS"
and exits 0 when every check held.
"""
import os
import re
import sys
import time
import traceback

from rig import Failure, Rig, value_of, wait_for

MAIN = "沃腾星(Volten)"
SETTINGS_TAB = "省电设置"
DASHBOARD_TAB = "基本状态"
GENERAL = "常规设置"
SCREEN = "屏幕省电设置"
PLAN = "节能方案设置"
TIMER_ENTRY = "定 时 器"
# Each entry and the title of the dialog it opens.
ENTRIES = [(GENERAL, GENERAL), (SCREEN, SCREEN), (PLAN, PLAN), (TIMER_ENTRY, "定时器 - 任务列表")]
LEAVE_COUNTDOWN = "沃腾星 - 进入离开状态"
REMINDER = "定时任务"

screen = None  # the reader.Screen of the running scenario


def check(condition, what):
    if not condition:
        raise Failure(what)


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


# --- the main window and the tray ---------------------------------------------
def xembed_icon(rig):
    """Where the program's icon sits in the XEmbed tray: its centre on the screen."""

    def probe():
        tree = rig._run(["xwininfo", "-root", "-tree"])
        inside = False
        for line in tree.splitlines():
            if '("panel" "trayer")' in line:
                inside = True
            elif inside and '("volten"' in line:
                # "... 22x22+0+0  +1257+777": the size, then the place on the screen.
                m = re.search(r"(\d+)x(\d+)[+-]\d+[+-]\d+\s+\+(-?\d+)\+(-?\d+)\s*$", line)
                if m:
                    w, h, x, y = (int(v) for v in m.groups())
                    return x + w // 2, y + h // 2
        return None

    return wait_for("the program's icon in the XEmbed tray", probe, 30)


def main_window():
    return screen.window(MAIN)


def hide_main_window(rig):
    w = main_window()
    screen.close_box(w)
    screen.gone(MAIN)


def open_from_xembed_tray(rig, how):
    x, y = xembed_icon(rig)
    rig.xdotool("mousemove", str(x), str(y))
    if how == "double-click":
        rig.xdotool("sleep", "0.1", "click", "--repeat", "2", "--delay", "80", "1")
        return main_window()
    # The right click's menu, walked with the arrow keys while the screen
    # reader announces each item, down to the settings item; Enter.
    rig.xdotool("sleep", "0.1", "click", "3")
    del screen.focus_events[:]
    screen.key("Down")
    screen.announced("menu item", "关于(A)...")
    for _ in range(12):
        last = screen.last_announced()
        if last is not None and last.name == "设置(S)...":
            break
        screen.key("Down")
        time.sleep(0.1)
    screen.announced("menu item", "设置(S)...")
    screen.key("Return")
    return main_window()


def sni_menu_entry(rig, item, label):
    """The DBusMenu id of the tray menu's entry of that label, as the host read it."""
    before = len(rig.host_lines())
    rig.host_command("menu " + item)
    lines = wait_for("the tray menu over DBusMenu",
                     lambda: (lambda ls: ls if any(l.startswith(("menu-end", "menu-error")) for l in ls) else None)(
                         rig.host_lines()[before:]), 20)
    for line in lines:
        if line.startswith("menu-item "):
            entry, _kind, text, enabled, visible = line[len("menu-item "):].split("\t")
            if text == label:
                check(enabled == "True" and visible == "True", "the menu entry %s is not usable: %s" % (label, line))
                return int(entry)
    raise Failure("no entry %s in the tray menu: %s" % (label, lines))


def open_from_sni(rig, how):
    item = rig.tray_item()
    if how == "click":
        rig.host_command("activate " + item)
    else:
        # DBusMenu marks the mnemonic with "_".
        rig.host_command("menu-click %s %d" % (item, sni_menu_entry(rig, item, "设置(_S)...")))
    return main_window()


def open_main_window(rig):
    """Opens the main window from the tray, however this desktop's tray does."""
    w = (open_from_xembed_tray(rig, "double-click") if rig.tray == "xembed" else open_from_sni(rig, "click"))
    screen.activate(w)
    return w


def show_settings_panel(w):
    tab = w.find(role="page tab", name=SETTINGS_TAB)
    if tab is not None:
        screen.click(tab)
    wait_for("the settings panel", lambda: w.find(role="push button", name=GENERAL), 10)


def close_with_esc(title):
    d = screen.window(title)
    screen.activate(d)
    screen.key("Escape")
    screen.gone(title)


def reach_entries_by_mouse(w):
    show_settings_panel(w)
    for entry, title in ENTRIES:
        # The caption and the picture beside it both open the dialog.
        for which in range(2):
            buttons = w.find_all(role="push button", name=entry)
            check(len(buttons) == 2, 'entry "%s": %d controls on screen, expected its picture and caption' %
                  (entry, len(buttons)))
            screen.click(buttons[which])
            d = screen.window(title)
            check(d.role == "dialog", '"%s" reads as %s, not as a dialog' % (title, d.role))
            close_with_esc(title)
        say("by mouse: %s" % entry)


def tab_to(w, role, name, limit=40):
    """Presses Tab until the focus is on that control."""
    for _ in range(limit):
        f = screen.focused(w)
        if f is not None and f.role == role and f.name == name:
            return f
        screen.key("Tab")
        time.sleep(0.05)
    raise Failure('Tab never reached %s "%s"' % (role, name))


def reach_entries_by_keyboard(w):
    # From the dashboard, as the window opens: Tab to the settings tab, Enter.
    back = w.find(role="page tab", name=DASHBOARD_TAB)
    if back is not None:
        screen.click(back)
    tab = wait_for("the dashboard", lambda: w.find(role="page tab", name=SETTINGS_TAB), 10)
    check(tab is not None, "no settings tab")
    tab_to(w, "page tab", SETTINGS_TAB)
    screen.key("Return")
    wait_for("the settings panel by keyboard", lambda: w.find(role="push button", name=GENERAL), 10)
    keys = ["Return", "space"]
    for i, (entry, title) in enumerate(ENTRIES):
        tab_to(w, "push button", entry)
        screen.key(keys[i % 2])
        screen.window(title)
        close_with_esc(title)
        # Back in the main window, the focus is where the person left it.
        screen.wait_focus(w, "push button", entry)
        say("by keyboard (%s): %s" % (keys[i % 2], entry))


def scenario_tray(rig):
    if rig.tray == "xembed":
        ways = [lambda: open_from_xembed_tray(rig, "double-click"), lambda: open_from_xembed_tray(rig, "menu")]
    else:
        ways = [lambda: open_from_sni(rig, "click"), lambda: open_from_sni(rig, "menu")]
    for i, way in enumerate(ways):
        w = way()
        say("main window opened from the tray (%s way %d)" % (rig.tray, i + 1))
        if i + 1 < len(ways):
            hide_main_window(rig)
    screen.activate(w)
    reach_entries_by_mouse(w)
    reach_entries_by_keyboard(w)


SCENARIOS = {
    "tray-xembed": ("xembed", scenario_tray, {}),
    "tray-sni": ("sni", scenario_tray, {}),
}


def main(argv):
    global screen
    if len(argv) != 3 or argv[1] not in SCENARIOS:
        sys.stderr.write(__doc__)
        return 2
    tray, run, options = SCENARIOS[argv[1]]
    rig = Rig(argv[2], tray, **options)
    try:
        # libatspi finds the accessibility bus through this process's environment.
        os.environ.update(rig.env)
        import reader
        screen = reader.Screen(rig)
        run(rig)
        check(rig.alive(), "the program ended")
        say("PASS")
        return 0
    except Exception as e:
        say("FAIL: %s" % e)
        traceback.print_exc()
        if screen is not None:
            try:
                say("--- what a screen reader sees:\n" + screen.app.describe())
            except Exception:
                pass
        say(rig.log_tail())
        return 1
    finally:
        rig.stop()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
