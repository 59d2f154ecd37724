#!/usr/bin/python3
"""A desktop's side of the tray on a private session bus: a StatusNotifierWatcher
with a host, and a notification server. Prints what the program does, one line
each, and takes commands on stdin:
  item <service>            an item registered
  notify <id> <timeout> <summary>\t<body>
  click <id>                (stdin) the user clicks notification <id>
  menu <service>            (stdin) reads the item's Menu and its DBusMenu layout:
  menu-path <path>            the item's Menu property
  menu-item <id>\t<type>\t<label>\t<enabled>\t<visible>   each entry, in order
  menu-end                    (or "menu-error <message>")
  menu-click <service> <id> (stdin) the user clicks entry <id>: Event "clicked"
  menu-clicked <id>           sent (the item answers once the click is handled)
  activate <service>        (stdin) the user clicks the item's icon: Activate(x, y)
  activated                   sent
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
NOTIFY = "org.freedesktop.Notifications"
PROPS = "org.freedesktop.DBus.Properties"
ITEM = "org.kde.StatusNotifierItem"
DBUSMENU = "com.canonical.dbusmenu"


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.items = []

    @dbus.service.method(WATCHER, in_signature="s", out_signature="", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        if not service.startswith("/"):
            name = service
        else:
            name = sender
        self.items.append(name)
        say("item %s" % name)
        self.StatusNotifierItemRegistered(name)

    @dbus.service.method(WATCHER, in_signature="s", out_signature="")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemUnregistered(self, service):
        pass

    @dbus.service.signal(WATCHER, signature="")
    def StatusNotifierHostRegistered(self):
        pass

    def _props(self):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, iface, prop):
        return self._props()[prop]

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, iface):
        return self._props()

    # Qt reads the host flag through an introspected interface, so the
    # properties must be in the introspection data.
    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, in_signature="", out_signature="s",
                         path_keyword="object_path", connection_keyword="connection")
    def Introspect(self, object_path, connection):
        xml = dbus.service.Object.Introspect(self, object_path, connection)
        props = ('<interface name="%s">'
                 '<property name="RegisteredStatusNotifierItems" type="as" access="read"/>'
                 '<property name="IsStatusNotifierHostRegistered" type="b" access="read"/>'
                 '<property name="ProtocolVersion" type="i" access="read"/>' % WATCHER)
        return xml.replace('<interface name="%s">' % WATCHER, props, 1)


class Notifications(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.last = 0

    @dbus.service.method(NOTIFY, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        self.last += 1
        say("notify %d %d %s\t%s" % (self.last, timeout, summary, body.replace("\n", "\\n")))
        return self.last

    @dbus.service.method(NOTIFY, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["actions", "body"]

    @dbus.service.method(NOTIFY, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ["tray_host", "volten-tests", "1.0", "1.2"]

    @dbus.service.method(NOTIFY, in_signature="u", out_signature="")
    def CloseNotification(self, nid):
        self.NotificationClosed(nid, 3)

    @dbus.service.signal(NOTIFY, signature="uu")
    def NotificationClosed(self, nid, reason):
        pass

    @dbus.service.signal(NOTIFY, signature="us")
    def ActionInvoked(self, nid, action):
        pass


def read_menu(bus, service):
    """Reads the Menu property of the item, then its whole layout, as a panel
    does before it shows the menu."""
    item = bus.get_object(service, "/StatusNotifierItem")

    def on_error(e):
        say("menu-error %s" % e.get_dbus_message())

    def on_layout(revision, layout):
        def entries(node):
            for child in node[2]:
                props = child[1]
                say("menu-item %d\t%s\t%s\t%s\t%s" % (
                    child[0], props.get("type", "standard"), props.get("label", ""),
                    bool(props.get("enabled", True)), bool(props.get("visible", True))))
                entries(child)
        entries(layout)
        say("menu-end")

    def on_path(path):
        say("menu-path %s" % path)
        if not path.startswith("/") or path == "/NO_DBUSMENU":
            say("menu-end")
            return
        menu = bus.get_object(service, path)
        menu.GetLayout(0, -1, dbus.Array([], signature="s"), dbus_interface=DBUSMENU,
                       reply_handler=on_layout, error_handler=on_error)

    item.Get(ITEM, "Menu", dbus_interface=PROPS, reply_handler=on_path, error_handler=on_error)


def click_menu(bus, service, entry):
    """Event "clicked" on an entry, as a panel sends it. The call does not wait
    for its reply: the item may answer only when what the click opened closes."""
    item = bus.get_object(service, "/StatusNotifierItem")

    def on_path(path):
        menu = bus.get_object(service, path)
        menu.Event(dbus.Int32(entry), "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0),
                   dbus_interface=DBUSMENU, reply_handler=lambda *a: None, error_handler=lambda e: None)
        say("menu-clicked %d" % entry)

    item.Get(ITEM, "Menu", dbus_interface=PROPS, reply_handler=on_path,
             error_handler=lambda e: say("menu-error %s" % e.get_dbus_message()))


def activate(bus, service):
    """A left click on the icon, as a panel passes it on. The call does not wait
    for its reply, for the same reason as a menu click."""
    item = bus.get_object(service, "/StatusNotifierItem")
    item.Activate(dbus.Int32(1200), dbus.Int32(790), dbus_interface=ITEM, reply_handler=lambda *a: None,
                  error_handler=lambda e: None)
    say("activated")


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    watcher = Watcher(bus)
    notifications = Notifications(bus)
    names = [dbus.service.BusName(WATCHER, bus), dbus.service.BusName(NOTIFY, bus)]
    loop = GLib.MainLoop()

    def on_stdin(source, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        parts = line.split()
        if len(parts) == 2 and parts[0] == "click":
            notifications.ActionInvoked(dbus.UInt32(int(parts[1])), "default")
            say("clicked %s" % parts[1])
        elif len(parts) == 2 and parts[0] == "menu":
            read_menu(bus, parts[1])
        elif len(parts) == 2 and parts[0] == "activate":
            activate(bus, parts[1])
        elif len(parts) == 3 and parts[0] == "menu-click":
            click_menu(bus, parts[1], int(parts[2]))
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_stdin)
    say("ready")
    loop.run()
    del names, watcher


if __name__ == "__main__":
    main()
