#!/usr/bin/python3
"""Reads an application's accessibility tree the way a screen reader does, over
AT-SPI on the session's accessibility bus, and prints one line per object:
  <depth spaces><role>\t<name>
  atspi_tree.py --pid <pid>     the application of that process
  atspi_tree.py --name <name>   the application of that accessible name
With --descriptions first, an object's description follows its name:
  <depth spaces><role>\t<name>\t<description>
Exits 0 when the application was found and read, 1 when it is not (yet) on the
bus. Run it with /usr/bin/python3 (gir1.2-atspi-2.0, python3-gi).
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

MAX_DEPTH = 40


def walk(node, depth, out, descriptions=False):
    try:
        role = node.get_role_name()
        name = node.get_name() or ""
        line = "%s%s\t%s" % (" " * depth, role, name.replace("\n", "\\n"))
        if descriptions:
            line += "\t" + (node.get_description() or "").replace("\n", "\\n")
    except Exception:  # the object went away while being read
        return
    out.append(line)
    if depth >= MAX_DEPTH:
        return
    try:
        count = node.get_child_count()
    except Exception:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except Exception:
            continue
        if child is not None:
            walk(child, depth + 1, out, descriptions)


def main(argv):
    descriptions = len(argv) > 1 and argv[1] == "--descriptions"
    if descriptions:
        argv = argv[:1] + argv[2:]
    if len(argv) != 3 or argv[1] not in ("--pid", "--name"):
        sys.stderr.write(__doc__)
        return 2
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None:
            continue
        try:
            match = (app.get_process_id() == int(argv[2])) if argv[1] == "--pid" else app.get_name() == argv[2]
        except Exception:
            continue
        if match:
            out = []
            walk(app, 0, out, descriptions)
            sys.stdout.write("\n".join(out) + "\n")
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
