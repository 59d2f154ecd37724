"""What a screen reader sees of the program: its windows and controls over
AT-SPI, read afresh at every look (nothing cached), and where they are on the
screen, so that real input (xdotool) can reach them.

Import it only after the rig has put DISPLAY and the session bus into this
process's environment: libatspi finds the accessibility bus through them.
"""
import re
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from rig import Failure, wait_for  # noqa: E402

S = Atspi.StateType


class Node:
    """One accessible object; every property is read when asked for."""

    def __init__(self, acc):
        self.acc = acc

    @property
    def role(self):
        return self.acc.get_role_name()

    @property
    def name(self):
        return self.acc.get_name() or ""

    def has(self, state):
        return self.acc.get_state_set().contains(state)

    @property
    def showing(self):
        return self.has(S.SHOWING) and self.has(S.VISIBLE)

    @property
    def focused(self):
        return self.has(S.FOCUSED)

    @property
    def checked(self):
        return self.has(S.CHECKED)

    @property
    def takes_focus(self):
        return self.has(S.FOCUSABLE) and self.has(S.ENABLED)

    def children(self):
        out = []
        try:
            count = self.acc.get_child_count()
        except Exception:
            return out
        for i in range(count):
            try:
                c = self.acc.get_child_at_index(i)
            except Exception:
                continue
            if c is not None:
                out.append(Node(c))
        return out

    def walk(self, depth=0, max_depth=30):
        yield self
        if depth < max_depth:
            for c in self.children():
                yield from c.walk(depth + 1, max_depth)

    def find(self, role=None, name=None, showing=True, where=None):
        """The first descendant (or self) of that role and name that is on screen."""
        for n in self.walk():
            try:
                if role is not None and n.role != role:
                    continue
                if name is not None and n.name != name:
                    continue
                if showing and not n.showing:
                    continue
                if where is not None and not where(n):
                    continue
                return n
            except Exception:  # gone while being read
                continue
        return None

    def find_all(self, role=None, name=None, showing=True):
        out = []
        for n in self.walk():
            try:
                if (role is None or n.role == role) and (name is None or n.name == name) and \
                        (not showing or n.showing):
                    out.append(n)
            except Exception:
                continue
        return out

    def extents(self):
        r = self.acc.get_extents(Atspi.CoordType.SCREEN)
        return r.x, r.y, r.width, r.height

    def centre(self):
        x, y, w, h = self.extents()
        return x + w // 2, y + h // 2

    def text(self):
        """The text a screen reader reads out of a text field or label."""
        t = self.acc.get_text_iface()
        if t is None:
            return self.name
        return t.get_text(0, t.get_character_count())

    def value(self):
        v = self.acc.get_value_iface()
        return None if v is None else v.get_current_value()

    def describe(self):
        lines = []
        for n in self.walk():
            try:
                lines.append("%s\t%s%s" % (n.role, n.name, "" if n.showing else "\t(hidden)"))
            except Exception:
                pass
        return "\n".join(lines)


def application(pid, seconds=40):
    """The program's application object on the accessibility bus."""

    def probe():
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    app.set_cache_mask(Atspi.Cache.NONE)
                    return Node(app)
            except Exception:
                continue
        return None

    return wait_for("the program on the accessibility bus", probe, seconds, 0.2)


class Screen:
    """The program as a person at the screen meets it: its windows read over
    AT-SPI, its controls reached with the mouse and the keyboard."""

    def __init__(self, rig):
        self.rig = rig
        self.app = application(rig.program.pid)
        # What a screen reader announces as the focus moves. Popup menus are no
        # application's children: the reader meets their items only this way.
        self.focus_events = []
        self._listener = Atspi.EventListener.new(self._on_focus)
        self._listener.register("object:state-changed:focused")

    def _on_focus(self, event):
        try:
            if event.detail1 == 1 and event.source.get_process_id() == self.rig.program.pid:
                self.focus_events.append(Node(event.source))
        except Exception:
            pass

    def announced(self, role, name, seconds=10):
        """Waits for the focus to come to a control of that role and name,
        however it got there, and answers that control."""

        def probe():
            while GLib.MainContext.default().iteration(False):
                pass
            for n in self.focus_events:
                try:
                    if n.role == role and n.name == name:
                        return n
                except Exception:
                    continue
            return None

        try:
            return wait_for('focus announced on %s "%s"' % (role, name), probe, seconds, 0.05)
        except Failure:
            seen = []
            for n in self.focus_events:
                try:
                    seen.append("%s %s" % (n.role, n.name))
                except Exception:
                    pass
            raise Failure('focus never announced on %s "%s"; announced: %s' % (role, name, seen))

    def last_announced(self):
        while GLib.MainContext.default().iteration(False):
            pass
        return self.focus_events[-1] if self.focus_events else None

    # --- reading ---------------------------------------------------------
    def window(self, title, seconds=30):
        """A shown top-level window of that title."""
        return wait_for('the window "%s"' % title, lambda: self.find_window(title), seconds)

    def find_window(self, title):
        for w in self.app.children():
            try:
                if w.name == title and w.showing:
                    return w
            except Exception:
                continue
        return None

    def gone(self, title, seconds=20):
        wait_for('the window "%s" closes' % title, lambda: self.find_window(title) is None, seconds)

    def control(self, window, role, name, seconds=15):
        return wait_for('%s "%s" in "%s"' % (role, name, window.name),
                        lambda: window.find(role=role, name=name), seconds)

    def focused(self, window):
        return window.find(where=lambda n: n.focused)

    def wait_focus(self, window, role, name, seconds=15):
        def probe():
            f = self.focused(window)
            return f if f is not None and f.role == role and f.name == name else None

        try:
            return wait_for("focus", probe, seconds)
        except Failure:
            f = self.focused(window)
            raise Failure('focus on %s "%s" in "%s"; it is on %s' % (
                role, name, window.name, "nothing" if f is None else '%s "%s"' % (f.role, f.name)))

    # --- input -------------------------------------------------------------
    def click(self, node, button="1"):
        x, y = node.centre()
        self.rig.xdotool("mousemove", str(x), str(y))
        # A short pause between the move and the press, as a hand makes.
        self.rig.xdotool("sleep", "0.1", "click", button)

    def key(self, *keys):
        for k in keys:
            self.rig.xdotool("key", "--delay", "60", k)

    def type(self, text):
        self.rig.xdotool("type", "--delay", "60", text)

    def x_window(self, window):
        """The X window showing that window (found by its title)."""
        ids = wait_for('an X window titled "%s"' % window.name, lambda: self.rig.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(window.name)]).split(), 10)
        return ids[0]

    def close_box(self, window):
        """Clicks the close button on the window manager's title bar, once the
        window manager has framed the window and it stands where the program
        says it is."""
        xid = self.x_window(window)

        def placed():
            extents = self.rig.run(["xprop", "-id", xid, "_NET_FRAME_EXTENTS"])
            info = self.rig.run(["xwininfo", "-id", xid])
            try:
                left, right, top, bottom = [int(v) for v in extents.split("=")[1].split(",")]
                x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
                y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
                w = int(re.search(r"Width:\s+(\d+)", info).group(1))
            except (IndexError, ValueError, AttributeError):
                return None
            if top == 0 or (x, y, w) != window.extents()[:3]:
                return None
            return x, y, w, right, top

        x, y, w, right, top = wait_for('"%s" framed and in place' % window.name, placed, 10)
        # The close button sits at the right end of the title bar.
        cx, cy = x + w + right - 12, y - top // 2
        self.rig.xdotool("mousemove", str(cx), str(cy), "sleep", "0.1", "click", "1")

    def activate(self, window):
        """Gives the window the keyboard focus, as a person clicking its title bar."""
        self.rig.run(["xdotool", "windowactivate", "--sync", self.x_window(window)])
