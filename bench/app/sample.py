#!/usr/bin/python3
"""Samples the threads of some processes once a second for a span and prints,
per process, wakeups per second over all its threads (voluntary context
switches) and CPU milliseconds per minute (scheduler run time).
A thread is followed from its first to its last sample, so one that ends during
the span counts with what it did until then; one born during it counts from zero.
  sample.py SECONDS NAME=PID ...    prints: NAME wakeups/s cpu_ms/min threads_seen
"""
import os
import sys
import time


def threads(pid):
    out = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return out
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/sched") as f:
                run = next(float(l.split()[-1]) for l in f if l.startswith("se.sum_exec_runtime"))
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                vcsw = next(int(l.split()[1]) for l in f if l.startswith("voluntary_ctxt_switches"))
        except (OSError, StopIteration):
            continue
        out[tid] = (run, vcsw)
    return out


def main():
    span = float(sys.argv[1])
    procs = [a.split("=", 1) for a in sys.argv[2:]]
    first = [threads(pid) for _, pid in procs]
    last = [dict(f) for f in first]
    t0 = time.monotonic()
    while time.monotonic() - t0 < span:
        time.sleep(1)
        for i, (_, pid) in enumerate(procs):
            for tid, v in threads(pid).items():
                if tid not in first[i]:
                    first[i][tid] = (0.0, 0)  # born during the span
                last[i][tid] = v
    s = time.monotonic() - t0
    for i, (name, _) in enumerate(procs):
        run = sum(last[i][t][0] - first[i][t][0] for t in last[i])
        vcsw = sum(last[i][t][1] - first[i][t][1] for t in last[i])
        print(f"{name} {vcsw / s:.2f} {run * 60 / s:.1f} {len(last[i])}")


main()
