"""A private desktop: Xvfb on a display it picks itself (-displayfd), 96
dpi; a D-Bus session bus of its own with the AT-SPI bus beside it; a window
manager, given as its command (openbox by default: any EWMH window manager
that marks the screen as managed will do); a throw-away HOME and XDG
folders. This process joins it too (os.environ),
so that it can read the accessibility tree. Every service runs in a
process group of its own and is ended by that group's id when the desktop
closes."""

import os
import shutil
import subprocess
import tempfile
from pathlib import Path

import accessibility
from processes import end_group, read_line, start
from waits import wait_until
from x11 import Screen

SCREEN = (1280, 1024)
OPENBOX = ("openbox", "--sm-disable")
# The window managers the tests run under, by name: each marks the screen as
# managed. xfwm4 reads its settings from xfconfd, which the session bus starts.
WINDOW_MANAGERS = {
    "openbox": OPENBOX,
    "xfwm4": ("xfwm4", "--compositor=off", "--sm-client-disable"),
    "icewm": ("icewm",),
}


class Desktop:
    """`with Desktop() as d:` or start() and close(); then d.env is the
    environment of a program on it, d.tmp its scratch folder, d.screen the
    connection to its X server."""

    def __init__(self, window_manager=OPENBOX):
        self.window_manager = list(window_manager)
        self.tmp = None
        self.env = None
        self.screen = None
        self._services = []  # Popen, ended in reverse order

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.close()

    def start(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="numbrio-desktop-"))
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def _start(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "DBUS_", "AT_SPI_"))
               and k not in ("WAYLAND_DISPLAY", "SESSION_MANAGER", "DISPLAY", "XAUTHORITY")}
        for name in ("home", "config", "cache", "data", "runtime"):
            (self.tmp / name).mkdir(mode=0o700)
        env.update(HOME=str(self.tmp / "home"), XDG_CONFIG_HOME=str(self.tmp / "config"),
                   XDG_CACHE_HOME=str(self.tmp / "cache"), XDG_DATA_HOME=str(self.tmp / "data"),
                   XDG_RUNTIME_DIR=str(self.tmp / "runtime"), LC_ALL="C.UTF-8",
                   NUMBRIO_DESKTOP_SESSION=str(self.tmp))
        self.env = env

        read_end, write_end = os.pipe()
        self._service(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
                       "-dpi", "96", "-nolisten", "tcp"], pass_fds=(write_end,))
        os.close(write_end)
        try:
            env["DISPLAY"] = ":" + read_line(read_end, "Xvfb")
        finally:
            os.close(read_end)
        self.screen = Screen(env["DISPLAY"])

        bus = self._service(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE)
        env["DBUS_SESSION_BUS_ADDRESS"] = read_line(bus.stdout.fileno(), "the session bus")
        self._service(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        # Qt looks for the bus once, when it starts: it must be there by then.
        wait_until(lambda: accessibility.bus_address(env["DBUS_SESSION_BUS_ADDRESS"]),
                   "the accessibility bus is on the session bus")
        accessibility.join(env)

        self._service(self.window_manager)
        wait_until(self.screen.managed, f"{self.window_manager[0]} manages the screen")

    def _service(self, argv, **options):
        process = start(argv, self.env, self.tmp / f"{Path(argv[0]).name}.log", **options)
        self._services.append(process)
        return process

    def end_display(self):
        """Kills the X server, as the end of a session or a crash would."""
        os.kill(self._services[0].pid, 9)
        self._services[0].wait()

    def close(self):
        if self.screen is not None:
            try:
                self.screen.close()
            except Exception:  # the display is gone already
                pass
            self.screen = None
        for process in reversed(self._services):
            end_group(process)
            if process.stdout:
                process.stdout.close()
        self._services.clear()
        if self.tmp is not None:
            shutil.rmtree(self.tmp, ignore_errors=True)
            self.tmp = None
