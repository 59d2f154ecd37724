"""The acceptance suite's desktop: everything a person's session has around the
program, started for one scenario and stopped with it.

  - an X server (Xvfb) with a window manager (openbox);
  - one private D-Bus daemon standing in for both the session and the system
    bus, with python-dbusmock's logind on it (it records every call);
  - the accessibility bus (at-spi-bus-launcher), switched on the way a screen
    reader switches it on (org.a11y.Status ScreenReaderEnabled);
  - a tray: an XEmbed tray (trayer) or a StatusNotifierItem host
    (tests/support/tray_host.py);
  - the program, in a folder of its own with a prepared config.dll (and
    Task.dat when asked for).

The program is used only as a person and a screen reader use it: its windows
are read over AT-SPI, and input comes from xdotool through the X server.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SUPPORT = os.path.join(os.path.dirname(HERE), "support")
PYTHON = "/usr/bin/python3"


class Failure(Exception):
    pass


def _die_with_parent():
    """Runs in each child before it starts: the child ends when this process
    ends, however it ends (a test runner's kill included)."""
    import ctypes
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def _terminate_as_exit(signum, frame):
    sys.stderr.write("stopped by signal %d\n" % signum)
    raise SystemExit(128 + signum)


# A runner's SIGTERM (a timeout) ends the scenario through its clean-up.
signal.signal(signal.SIGTERM, _terminate_as_exit)


def wait_for(what, probe, seconds=20.0, interval=0.1):
    """Polls probe until it answers something true and answers that; fails
    with what after the deadline."""
    end = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("%s (waited %g s)" % (what, seconds))
        time.sleep(interval)


def encode_ini(lines):
    """The program's file format: code page 936, CR LF."""
    return "".join(line + "\r\n" for line in lines).encode("gbk")


def read_ini(path):
    """Reads a settings or task file (GBK) into {section: {key: value}}; the
    section and key names keep their case, look-ups go through value_of."""
    with open(path, "rb") as f:
        text = f.read().decode("gbk")
    sections, current = {}, None
    for raw in text.splitlines():
        line = raw.strip()
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1], {})
        elif current is not None and "=" in line:
            key, value = line.split("=", 1)
            current[key.strip()] = value
    return sections


def value_of(sections, section, key):
    """A key's value, section and key names compared without case; None when absent."""
    for name, keys in sections.items():
        if name.lower() == section.lower():
            for k, v in keys.items():
                if k.lower() == key.lower():
                    return v
    return None


class Rig:
    """tray: "xembed" (trayer) or "sni" (a StatusNotifierItem host)."""

    def __init__(self, built, tray, config=(), tasks=None):
        self.built = built
        self.tray = tray
        self.root = tempfile.mkdtemp(prefix="volten-acceptance-")
        self.procs = []
        self.env = {}
        self.program = None
        self.host = None
        self.config_lines = ["[Options]", "NoSplash=1", "WebServer=http://127.0.0.1:9"] + list(config)
        self.task_lines = tasks
        try:
            self._start()
        except BaseException:
            self.stop()
            raise

    # --- start and stop -------------------------------------------------
    def _spawn(self, argv, log, stdin=subprocess.DEVNULL, env=None, cwd=None):
        out = open(os.path.join(self.root, log), "wb")
        p = subprocess.Popen(argv, stdin=stdin, stdout=out, stderr=subprocess.STDOUT, env=env or self.env,
                             cwd=cwd, start_new_session=True, preexec_fn=_die_with_parent)
        out.close()
        self.procs.append(p)
        return p

    def _start(self):
        root = self.root
        for d in ("home", "run", "tmp", "app"):
            os.makedirs(os.path.join(root, d))
        os.chmod(os.path.join(root, "run"), 0o700)
        base = {"PATH": os.environ.get("PATH", "/usr/bin:/bin")}
        # One locale whatever the caller's, so that the typed numbers and the
        # dates read the same everywhere (the windows' texts are Chinese in any).
        base.update({"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8",
                     "HOME": os.path.join(root, "home"), "XDG_RUNTIME_DIR": os.path.join(root, "run"),
                     "TMPDIR": os.path.join(root, "tmp"), "XDG_CONFIG_HOME": os.path.join(root, "home", ".config")})

        # X server on a display number of its own choosing.
        rfd, wfd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                                pass_fds=(wfd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True, preexec_fn=_die_with_parent)
        self.procs.append(xvfb)
        os.close(wfd)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(rfd, 16)
            if not chunk:
                break
            number += chunk
        os.close(rfd)
        if not number.strip():
            raise Failure("Xvfb did not start")
        base["DISPLAY"] = ":" + number.decode().strip()

        bus_socket = os.path.join(root, "bus_socket")
        self.env = dict(base)
        self._spawn(["dbus-daemon", "--session", "--nofork", "--address=unix:path=" + bus_socket], "bus.out")
        wait_for("the bus", lambda: os.path.exists(bus_socket))
        bus = "unix:path=" + bus_socket
        base["DBUS_SESSION_BUS_ADDRESS"] = bus
        base["DBUS_SYSTEM_BUS_ADDRESS"] = bus
        self.env = dict(base)

        # logind, with the caller's session under the id the environment names
        # and as "auto".
        self.logind_log = os.path.join(root, "logind.log")
        self._spawn([PYTHON, "-m", "dbusmock", "--system", "-t", "logind", "-l", self.logind_log], "logind.out")
        wait_for("the logind mock", lambda: self._send(["--dest=org.freedesktop.login1", "/org/freedesktop/login1",
                                                         "org.freedesktop.login1.Manager.CanSuspend"]), 30)
        for sid in ("c1", "auto"):
            self._send(["--dest=org.freedesktop.login1", "/org/freedesktop/login1",
                        "org.freedesktop.DBus.Mock.AddSession", "string:" + sid, "string:seat0",
                        "uint32:%d" % os.getuid(), "string:%s" % self._user(), "boolean:true"], check=True)

        # The accessibility bus, switched on as a screen reader does.
        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], "a11y.out")
        wait_for("the accessibility bus", lambda: "boolean true" in self._send(
            ["--dest=org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
             "string:org.a11y.Bus"]))
        self._send(["--dest=org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                    "string:org.a11y.Status", "string:ScreenReaderEnabled", "variant:boolean:true"], check=True)

        self._spawn(["openbox"], "openbox.out")
        try:
            wait_for("the window manager", lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), 40)
        except Failure:
            with open(os.path.join(root, "openbox.out"), errors="replace") as f:
                raise Failure("the window manager did not start: " + f.read())

        if self.tray == "xembed":
            self._spawn(["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "200",
                         "--height", "24"], "trayer.out")
            wait_for("the XEmbed tray", lambda: '("panel" "trayer")' in self.run(["xwininfo", "-root", "-tree"]))
        else:
            self.host = self._spawn([PYTHON, os.path.join(SUPPORT, "tray_host.py")], "host.out",
                                    stdin=subprocess.PIPE)
            wait_for("the StatusNotifierItem host", lambda: "ready" in self.host_lines())

        self._start_program()

    def _start_program(self):
        installed = os.environ.get("VOLTEN_BIN")
        if installed:
            # An installed program keeps its files in its folder under XDG_CONFIG_HOME.
            exe = installed
            self.data = os.path.join(self.env["XDG_CONFIG_HOME"], "volten")
            os.makedirs(self.data)
        else:
            built = self.built
            if not built:
                raise Failure("no program: give the built volten or set VOLTEN_BIN")
            # A copy, so that its files live in a folder of the test's own.
            self.data = os.path.join(self.root, "app")
            exe = os.path.join(self.data, "volten")
            shutil.copy2(built, exe)
        with open(self.config_path, "wb") as f:
            f.write(encode_ini(self.config_lines))
        if self.task_lines is not None:
            with open(self.task_path, "wb") as f:
                f.write(encode_ini(self.task_lines))
        env = dict(self.env, QT_QPA_PLATFORM="xcb", XDG_SESSION_ID="c1")
        # Idle time counts from the last input: one now, as a person sitting down.
        self.xdotool("mousemove", "640", "400")
        self.program = self._spawn([exe], "volten.out", env=env, cwd=self.data)

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    p.send_signal(signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for p in reversed(self.procs):
            try:
                p.wait(10)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        if os.environ.get("KEEP") == "1":
            sys.stderr.write("kept %s\n" % self.root)
        else:
            shutil.rmtree(self.root, ignore_errors=True)

    # --- helpers ---------------------------------------------------------
    @staticmethod
    def _user():
        import pwd
        return pwd.getpwuid(os.getuid()).pw_name

    def run(self, argv, check=False):
        r = subprocess.run(argv, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=30)
        if check and r.returncode != 0:
            raise Failure("%s: %s" % (" ".join(argv), r.stdout.decode(errors="replace")))
        return r.stdout.decode(errors="replace") if r.returncode == 0 else ""

    def _send(self, args, check=False):
        return self.run(["dbus-send", "--session", "--print-reply"] + args, check)

    def xdotool(self, *args):
        return self.run(["xdotool"] + list(args), check=True)

    @property
    def config_path(self):
        return os.path.join(self.data, "config.dll")

    @property
    def task_path(self):
        return os.path.join(self.data, "Task.dat")

    def config(self):
        return read_ini(self.config_path)

    def tasks(self):
        return read_ini(self.task_path) if os.path.exists(self.task_path) else {}

    def logind_calls(self, method):
        """How many times logind was asked for method."""
        try:
            with open(self.logind_log) as f:
                return sum(1 for line in f if line.split()[1:2] == [method])
        except FileNotFoundError:
            return 0

    def alive(self):
        return self.program is not None and self.program.poll() is None

    # --- the StatusNotifierItem host ---------------------------------------
    def host_lines(self):
        try:
            with open(os.path.join(self.root, "host.out")) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def host_command(self, line):
        self.host.stdin.write((line + "\n").encode())
        self.host.stdin.flush()

    def tray_item(self):
        """The service name the program's tray item registered under."""
        line = wait_for("the program's tray item registered",
                        lambda: next((l for l in self.host_lines() if l.startswith("item ")), None), 30)
        return line.split()[1]

    def log_tail(self):
        out = []
        for name in ("volten.out", "logind.log", "host.out"):
            path = os.path.join(self.root, name)
            if os.path.exists(path):
                with open(path, errors="replace") as f:
                    out.append("--- %s:\n%s" % (name, "".join(f.readlines()[-40:])))
        return "\n".join(out)
