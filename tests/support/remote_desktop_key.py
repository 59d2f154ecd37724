#!/usr/bin/python3
"""Presses and releases a key (A) in a Mutter remote desktop session, as a
person at the seat would; exits 0 once Mutter took both."""
import dbus

KEY_A = 30
BUS_NAME = "org.gnome.Mutter.RemoteDesktop"

bus = dbus.SessionBus()
manager = dbus.Interface(bus.get_object(BUS_NAME, "/org/gnome/Mutter/RemoteDesktop"), BUS_NAME)
session = dbus.Interface(bus.get_object(BUS_NAME, manager.CreateSession()), BUS_NAME + ".Session")
session.Start()
session.NotifyKeyboardKeycode(dbus.UInt32(KEY_A), True)
session.NotifyKeyboardKeycode(dbus.UInt32(KEY_A), False)
session.Stop()
