#!/usr/bin/python3
"""The program used as a person and a screen reader use it: every window is
found and read over AT-SPI, every click and key press is real input from
xdotool, and what the program stored is read back from its files (GBK).

  acceptance.py SCENARIO VOLTEN
    tray-xembed  the main window opened from an XEmbed tray (double click, and
                 the right-click menu's "设置(&S)..." walked with the arrow keys
                 while the reader announces its items); every settings entry
                 reached by mouse and by keyboard, and Tab round each dialog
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
import faulthandler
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
        tree = rig.run(["xwininfo", "-root", "-tree"])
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
    w = screen.window(MAIN)
    check(w.role == "frame", "the main window reads as %s, not as a window" % w.role)
    return w


def hide_main_window():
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


def tab_through(d):
    """Tab goes round the dialog: every control that can take the focus gets
    it. Answers what the focus met, in order."""
    def focusable(n):
        # A list's rows and cells are reached with the arrow keys inside it.
        return n.takes_focus and n.role not in ("table cell", "list item", "menu item")

    def stop(n):
        # Radio buttons of one group are one stop; the arrow keys move among them.
        if n.role == "radio button":
            return ("radio group", n.acc.get_parent().get_name() or "")
        return (n.role, n.name)

    wanted = {stop(n) for n in d.find_all() if focusable(n)}
    met = []
    for _ in range(len(wanted) * 2 + 4):
        f = screen.focused(d)
        if f is not None:
            met.append(stop(f))
        if wanted <= set(met):
            return met
        screen.key("Tab")
        time.sleep(0.05)
    missed = sorted(wanted - set(met))
    raise Failure('Tab never reached %s in "%s" (it went %s)' % (missed, d.name, met))


def reach_entries_by_keyboard(w):
    # From the dashboard, as the window opens: Tab to the settings tab, Enter.
    back = w.find(role="page tab", name=DASHBOARD_TAB)
    if back is not None:
        screen.click(back)
    wait_for("the dashboard", lambda: w.find(role="page tab", name=SETTINGS_TAB), 10)
    tab_to(w, "page tab", SETTINGS_TAB)
    screen.key("Return")
    wait_for("the settings panel by keyboard", lambda: w.find(role="push button", name=GENERAL), 10)
    keys = ["Return", "space"]
    for i, (entry, title) in enumerate(ENTRIES):
        tab_to(w, "push button", entry)
        screen.key(keys[i % 2])
        d = screen.window(title)
        met = tab_through(d)
        say("  Tab in %s: %d controls" % (title, len(set(met))))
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
            hide_main_window()
    screen.activate(w)
    reach_entries_by_mouse(w)
    reach_entries_by_keyboard(w)


# --- the dialogs ----------------------------------------------------------------
def open_dialog(w, entry, title):
    show_settings_panel(w)
    screen.click(w.find(role="push button", name=entry))
    d = screen.window(title)
    screen.activate(d)
    return d


def type_into(d, role, name, text):
    """Clicks into a field, selects what it holds and types text over it."""
    field = screen.control(d, role, name)
    screen.click(field)
    screen.wait_focus(d, role, name)
    seen = []
    # xdotool types a character missing from the keyboard map by binding it to
    # a spare key for that key press; a program busy at that moment may read
    # the key before the new binding. The text is typed again then, up to
    # three times, as a person would on seeing it wrong.
    for _ in range(3):
        screen.key("ctrl+a")
        screen.type(text)
        try:
            wait_for("the text", lambda: field.text() == text, 5)
            return field
        except Failure:
            seen.append(field.text())
            say('%s "%s" read %r: typed again' % (role, name, seen[-1]))
    raise Failure('%s "%s" reads %r after typing %s three times' % (role, name, seen, text))


def close_dialog(d, way):
    """Closes a dialog as a person does: "close box" (the title bar's), "esc",
    or the name of its own button to click."""
    title = d.name
    if way == "close box":
        screen.close_box(d)
    elif way == "esc":
        screen.activate(d)
        screen.key("Escape")
    else:
        screen.click(screen.control(d, "push button", way))
    screen.gone(title)


def stored(rig, section, key):
    """What the settings file holds for that key, once the program has written it."""
    return value_of(rig.config(), section, key)


def expect_setting(rig, section, key, expected, how):
    try:
        wait_for("the setting", lambda: stored(rig, section, key) == expected, 10)
    except Failure:
        raise Failure("[%s] %s = %r after %s, expected %s" % (section, key, stored(rig, section, key), how, expected))


def expect_label(w, text, how):
    """The dashboard, brought to the front, reads that line."""
    tab = w.find(role="page tab", name=DASHBOARD_TAB)
    if tab is not None:
        screen.click(tab)
    wait_for('the main window reads "%s" after %s' % (text, how), lambda: w.find(role="label", name=text), 10)


def energy_plan_dialog(rig, w):
    # Each way of closing stores what was changed.
    d = open_dialog(w, PLAN, PLAN)
    # The introduction reads whole.
    screen.control(d, "label", "设置软件的节能方案，通过设定在计算机空闲时关闭某些硬件直至关机，延长这些硬件和计算机的"
                               "使用寿命，同时达到节省电能的目的。")
    type_into(d, "spin button", "进入离开状态前的空闲分钟数", "7")
    # Not one of the fixed plans' times: the list follows to the user's own plan.
    wait_for("the plan list reads the user's plan",
             lambda: d.find(role="combo box", name="自 -- 用户自定义方案"), 10)
    close_dialog(d, "确定")
    expect_setting(rig, "Leave", "LeaveTime", "7", "确定")
    expect_setting(rig, "Leave", "UD_LeaveTime", "7", "确定")
    expect_label(w, "空闲 7 分钟后关闭显示器进行节能", "确定")

    d = open_dialog(w, PLAN, PLAN)
    type_into(d, "spin button", "自动待机、休眠、关机前的空闲分钟数", "40")
    close_dialog(d, "close box")
    expect_setting(rig, "Leave", "CloseWindowsTime", "40", "the close box")

    d = open_dialog(w, PLAN, PLAN)
    sleep_mode = screen.control(d, "radio button", "计算机进入休眠状态")
    screen.click(sleep_mode)
    wait_for("the hibernate choice checked", lambda: sleep_mode.checked, 10)
    close_dialog(d, "esc")
    expect_setting(rig, "Leave", "ColseSystemMode", "1", "Esc")
    expect_label(w, "空闲 40 分钟后进入计算机休眠节能", "Esc")
    say("energy plan dialog: stored after 确定, the close box and Esc")


def general_settings_dialog(rig, w):
    d = open_dialog(w, GENERAL, GENERAL)
    type_into(d, "spin button", "CPU：功率(瓦)", "100")
    close_dialog(d, "确定")
    expect_setting(rig, "Options", "wCPU", "100", "确定")
    # The dashboard's total follows: 250 W with the CPU's 60 W, now 100 W.
    expect_label(w, "节能前 290 W", "确定")

    d = open_dialog(w, GENERAL, GENERAL)
    type_into(d, "spin button", "电费(元/度)", "0.85")
    close_dialog(d, "close box")
    wait_for("[Options] rate = 0.85 after the close box",
             lambda: (lambda v: v is not None and float(v) == 0.85)(stored(rig, "Options", "rate")), 10)

    d = open_dialog(w, GENERAL, GENERAL)
    type_into(d, "spin button", "其  它：内存、光驱、网卡、音箱等功率(瓦)", "50")
    close_dialog(d, "esc")
    expect_setting(rig, "Options", "wOthers", "50", "Esc")
    expect_label(w, "节能前 260 W", "Esc")
    say("general settings dialog: stored after 确定, the close box and Esc")


def brightness_dialog(rig, w):
    def slider_moved(d, keys):
        # A keyboard user's way: Tab to the slider, then the arrow or page keys.
        slider = tab_to(d, "slider", "屏幕亮度")
        before = slider.value()
        screen.key(*keys)
        after = wait_for("the slider moved by %s" % (keys,),
                         lambda: (lambda v: v if v is not None and v != before else None)(slider.value()), 10)
        return int(after)

    d = open_dialog(w, SCREEN, SCREEN)
    level = slider_moved(d, ["Left", "Left", "Left"])
    check(level == 125, "three steps left of 128 read %d" % level)
    close_dialog(d, "确定")
    expect_setting(rig, "Monitor", "Brightness", "125", "确定")

    d = open_dialog(w, SCREEN, SCREEN)
    level = slider_moved(d, ["Prior"])
    close_dialog(d, "close box")
    expect_setting(rig, "Monitor", "Brightness", str(level), "the close box")

    d = open_dialog(w, SCREEN, SCREEN)
    slider = screen.control(d, "slider", "屏幕亮度")
    screen.click(screen.control(d, "push button", "默认"))
    wait_for("the default level", lambda: slider.value() == 128, 10)
    close_dialog(d, "esc")
    expect_setting(rig, "Monitor", "Brightness", "128", "Esc")
    say("brightness dialog: stored after 确定, the close box and Esc")


TASK_SECTION = "2026-12-1 10:00:00"
TASKS = ["[%s]" % TASK_SECTION, "Enabled=1", "mode=0", "type=2", "time=%s" % TASK_SECTION, "content=测试提醒"]


def task_editor_dialog(rig, w):
    list_title = "定时器 - 任务列表"
    d = open_dialog(w, TIMER_ENTRY, list_title)
    # The task's row reads its kind, recurrence, time and text.
    for cell in ("显示文字", "每天一次", "每天10:00", "测试提醒"):
        screen.control(d, "table cell", cell)
    box = screen.control(d, "table cell", "")
    check(box.checked, "the enabled task's box reads unticked")
    screen.click(box)
    wait_for("the task's box unticked", lambda: not box.checked, 10)
    close_dialog(d, "close box")
    wait_for("Enabled = 0 after the close box", lambda: value_of(rig.tasks(), TASK_SECTION, "Enabled") == "0", 10)

    d = open_dialog(w, TIMER_ENTRY, list_title)
    # Add mode and back without a task ("取消"), then a reminder added.
    screen.click(screen.control(d, "push button", "添加任务"))
    d = screen.window("定时器 - 添加任务")
    screen.click(screen.control(d, "push button", "取消"))
    d = screen.window(list_title)
    screen.click(screen.control(d, "push button", "添加任务"))
    d = screen.window("定时器 - 添加任务")
    type_into(d, "text", "文字信息", "喝水提醒")
    screen.click(screen.control(d, "push button", "添加任务"))
    d = screen.window(list_title)
    screen.control(d, "table cell", "喝水提醒")
    close_dialog(d, "esc")
    tasks = wait_for("two tasks in Task.dat after Esc", lambda: (lambda t: t if len(t) == 2 else None)(rig.tasks()), 10)
    added = [s for s in tasks if s != TASK_SECTION][0]
    check(value_of(tasks, added, "content") == "喝水提醒", "the added task's text reads %r" %
          value_of(tasks, added, "content"))
    check(value_of(tasks, added, "mode") == "0" and value_of(tasks, added, "Enabled") == "1",
          "the added task is not an enabled reminder: %r" % tasks[added])
    check(value_of(tasks, TASK_SECTION, "Enabled") == "0", "the first task's box came back")
    say("task editor: stored after the close box and Esc; its add and cancel buttons")


def scenario_dialogs(rig):
    w = open_main_window(rig)
    energy_plan_dialog(rig, w)
    general_settings_dialog(rig, w)
    brightness_dialog(rig, w)
    task_editor_dialog(rig, w)


# --- the leave state ------------------------------------------------------------
LEAVE_CONFIG = ["[Leave]", "LeaveTime=1", "CloseWindowsTime=2", "ColseSystemMode=0", "UD_LeaveTime=1",
                "UD_CloseWindowsTime=2", "UD_ColseSystemMode=0", "NoSound=0"]


def locked(rig):
    return sum(rig.logind_calls(m) for m in ("Lock", "LockSession", "LockSessions"))


def scenario_leave(rig):
    # Nobody touches anything: after a minute the leave state locks the session,
    # and 15 s before the second minute ends the countdown comes up.
    wait_for("the session lock after a minute without input", lambda: locked(rig), 100, 0.5)
    say("leave state: the session lock was requested")
    check(rig.logind_calls("Suspend") == 0, "Suspend before the countdown")
    countdown = screen.window(LEAVE_COUNTDOWN, 90)
    # What a screen reader reads of it: the action, the time left running down.
    screen.control(countdown, "push button", "取  消")
    bar = screen.control(countdown, "progress bar", "剩余时间")
    first = bar.value()
    wait_for("the countdown runs (progress %s)" % first, lambda: bar.value() != first, 10)
    say("leave state: the countdown runs (progress %s, then %s)" % (first, bar.value()))
    check(rig.logind_calls("Suspend") == 0, "Suspend while the countdown runs")
    # Any input cancels it.
    rig.xdotool("mousemove", "300", "300", "mousemove", "320", "330")
    screen.gone(LEAVE_COUNTDOWN, 10)
    say("leave state: the mouse cancelled the countdown")
    # Watch past the moment the countdown would have ended (15 s): nothing
    # is performed, and the booking marker of a standby is never written.
    end = time.monotonic() + 20
    while time.monotonic() < end:
        check(rig.logind_calls("Suspend") == 0, "Suspend after the countdown was cancelled")
        check(screen.find_window(LEAVE_COUNTDOWN) is None, "the countdown came back")
        time.sleep(0.5)
    check(value_of(rig.config(), "Calculate", "StandbyWindowTime") is None,
          "a standby was booked for a cancelled countdown")
    say("leave state: no Suspend in the 20 s after")


# --- a reminder ------------------------------------------------------------------
def scenario_reminder(rig):
    w = open_main_window(rig)
    d = open_dialog(w, TIMER_ENTRY, "定时器 - 任务列表")
    # An add starts at the next whole minute; late in a minute the add could
    # outlast it, so it begins early in one.
    wait_for("an early second in the minute", lambda: time.localtime().tm_sec < 40, 30, 0.5)
    screen.click(screen.control(d, "push button", "添加任务"))
    d = screen.window("定时器 - 添加任务")
    check(screen.control(d, "radio button", "显示文字提醒信息").checked, "a new task is not a reminder")
    check(d.find(role="combo box", name="仅此一次") is not None, "a new task is not a one-off")
    due = screen.control(d, "spin button", "任务时间").text()
    type_into(d, "text", "文字信息", "开会了")
    screen.click(screen.control(d, "push button", "添加任务"))
    d = screen.window("定时器 - 任务列表")
    screen.control(d, "table cell", "开会了")
    close_dialog(d, "close box")
    tasks = rig.tasks()
    check(len(tasks) == 1, "Task.dat holds %d tasks" % len(tasks))
    name = next(iter(tasks))
    check(value_of(tasks, name, "content") == "开会了" and value_of(tasks, name, "type") == "0",
          "the stored task: %r" % tasks[name])
    say("reminder: added for %s" % due)
    reminder = screen.window(REMINDER, 100)
    memo = screen.control(reminder, "text", None)
    check(memo.text() == "开会了", "the reminder reads %r" % memo.text())
    check(reminder.find(role="label", where=lambda n: n.name.startswith("任务时间：") and n.name.endswith(" " + due)),
          "the reminder does not read its time %s" % due)
    screen.click(screen.control(reminder, "push button", "确定"))
    screen.gone(REMINDER)
    say("reminder: shown at %s and closed" % due)


SCENARIOS = {
    "tray-xembed": ("xembed", scenario_tray, {}),
    "tray-sni": ("sni", scenario_tray, {}),
    "dialogs": ("xembed", scenario_dialogs, {"tasks": TASKS}),
    "leave": ("sni", scenario_leave, {"config": LEAVE_CONFIG}),
    "reminder": ("sni", scenario_reminder, {}),
}


def main(argv):
    global screen
    faulthandler.enable()  # a crash in a library still tells where it was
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
