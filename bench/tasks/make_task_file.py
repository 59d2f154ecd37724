#!/usr/bin/env python3
"""Writes a Task.dat of N enabled tasks that stay armed and never fall due
while the measurement runs: recurring tasks due 12 hours from now, once-tasks
a year ahead and every-X-minutes tasks starting tomorrow."""
import datetime
import sys


def stamp(t):
    return f"{t.year}-{t.month}-{t.day} {t.hour}:{t.minute:02d}:{t.second:02d}"


def main():
    path, count = sys.argv[1], int(sys.argv[2])
    now = datetime.datetime.now()
    later = now + datetime.timedelta(hours=12)
    lines = []
    for i in range(count):
        created = now - datetime.timedelta(days=1, seconds=i)
        kind_type = i % 8
        if kind_type == 0:
            typ, when, tag = 0, now + datetime.timedelta(days=365, hours=6), None
        elif kind_type == 1:
            typ, when, tag = 1, now + datetime.timedelta(days=1), "30"
        else:
            typ, when, tag = kind_type, later, ("3" if kind_type == 3 else None)
        lines += [f"[{stamp(created)}]", "Enabled=1", "mode=0", f"type={typ}", f"time={stamp(when)}",
                  f"content=task {i}"]
        if tag is not None:
            lines.append(f"Tag={tag}")
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + ("\r\n" if lines else "")).encode("gbk"))


if __name__ == "__main__":
    main()
