"""Drives real programs on a private X desktop, as a person and a screen
reader would: the mouse and the keyboard through XTEST, the windows as the
window manager sees them, the controls through the accessibility tree.

    from driver import Session, wait_until

    with Session() as session:                 # or the `session` fixture
        program = session.launch([path])       # QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
        main = session.wait_window("Numbrio")  # polls _NET_CLIENT_LIST
        root = program.window_node("Numbrio")  # its accessible
        session.click(*root.find("Esci").centre)
        assert program.wait_exit() == 0

The session (`Session`): Xvfb on a display it picks itself (-displayfd), 96
dpi, openbox, a D-Bus session bus of its own with the AT-SPI bus beside it,
optionally a tint2 taskbar; a throw-away HOME and XDG directories. This
process joins the session too (os.environ), so that it can read the
accessibility tree. Everything it starts runs in a process group of its own
and is ended by that group's id when the session closes.

Programs (`Program`): started by `Session.launch(argv, env=...)`, their output
kept for failure messages (`output()`), their end awaited by
`wait_exit(timeout)`, which returns the exit status.

Windows (`Window`), found by title among the window manager's clients:
`Session.windows()`, `find_window(title)`, `wait_window(title)` (viewable),
`wait_gone(title)`, `titles()`, `active_window()`, `keyboard_window()`,
`wait_active(window)`,
`wm_round_trip()` (once it returns, openbox has handled all that came
before, such as the focus it gives on a click).
A window reads its properties through python-xlib (`title`, `geometry` of
its inside in root coordinates, `frame_extents`, `transient_for`, `types`
of _NET_WM_WINDOW_TYPE, `states` of _NET_WM_STATE, `wm_state` of WM_STATE,
`viewable`) and asks the window manager, as a pager or taskbar would:
`close()` (_NET_CLOSE_WINDOW), `activate()` (_NET_ACTIVE_WINDOW),
`iconify()` (WM_CHANGE_STATE), `move(x, y)` (_NET_MOVERESIZE_WINDOW; the
frame's top left corner). After a move, take the window's accessible
anew (`Program.window_node`): that waits until the program knows the
window's new place, so that the extents of its controls are true.

Input, in root coordinates: `click(x, y)`, `press(x, y)`, `release(x, y)`,
`key("alt+d", "Return", ...)` with X keysym names, `type_text(text)` for
what the keyboard map has, `paste_to_clipboard(data)` (then Ctrl+V).

Accessibility (`Node`, over libatspi as pyatspi uses it): `Program.app()`, `Program.window_node(
title)`; on a node `find(name, role)` and `find_all`, `wait_find`, `name`,
`role` ("push button", "text", "alert"...), `description`, `text`,
`states` ("focused", "showing", "modal"...), `extents` and `centre` in
screen coordinates, `bare_point()`, `do(action)`, `set_text(text)`, `focused()`.

Pixels: `Session.grab(rect)` and `Image.load(path)` give `Image`s, compared
by `Image.distance`; `Image.save_png(path)` keeps one for a person to see.

Every wait polls every POLL seconds up to a bound (TIMEOUT, or
NUMBRIO_E2E_TIMEOUT in the environment) and fails with a message that says
what did not happen: `wait_until(condition, what)`.
"""

import math
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib
from dataclasses import dataclass
from pathlib import Path

import gi
from Xlib import X, XK, Xatom, Xutil, display as xdisplay, error as xerror, protocol
from Xlib.ext import xtest

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402  (AT-SPI: the library pyatspi wraps)

TIMEOUT = float(os.environ.get("NUMBRIO_E2E_TIMEOUT", "10"))
POLL = 0.01
SCREEN = (1280, 1024)


class Failure(AssertionError):
    """A check on the desktop that did not hold."""


def wait_until(condition, what, timeout=TIMEOUT):
    """Calls condition until it returns a true value, and returns that value;
    fails after timeout seconds with "what" in the message."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"{what}: not so within {timeout:g} s")
        _pump_accessibility_events()
        time.sleep(POLL)


@dataclass(frozen=True)
class Rect:
    x: int
    y: int
    width: int
    height: int

    @property
    def centre(self):
        return self.x + self.width // 2, self.y + self.height // 2

    @property
    def right(self):
        return self.x + self.width

    @property
    def bottom(self):
        return self.y + self.height

    def contains(self, x, y):
        return self.x <= x < self.right and self.y <= y < self.bottom


# --- the session ----------------------------------------------------------------

def _read_line(stream_fd, what, timeout=TIMEOUT):
    """The first line a starting process writes to stream_fd."""
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream_fd], [], [], left)[0]:
            raise Failure(f"{what} did not start within {timeout:g} s")
        chunk = os.read(stream_fd, 256)
        if not chunk:
            raise Failure(f"{what} ended before it started")
        data += chunk
    return data.decode().strip()


def _end_group(process, grace=2.0):
    """Ends a process started in a group of its own, with all it started."""
    if process is None:
        return
    for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, TIMEOUT)):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            pass
        try:
            process.wait(wait)
            # The group may outlive its leader.
            os.killpg(process.pid, signal.SIGKILL)
        except (subprocess.TimeoutExpired, ProcessLookupError):
            continue
        return


class Session:
    """A private desktop; `with Session() as s:` or start() and close()."""

    def __init__(self, taskbar=False):
        self.taskbar = taskbar
        self.tmp = None
        self.env = None
        self.display = None
        self._services = []  # (what, Popen), ended in reverse order
        self.programs = []
        self._clipboard = None

    def __enter__(self):
        self.start()
        return self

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
        self._service("Xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               f"{SCREEN[0]}x{SCREEN[1]}x24", "-dpi", "96", "-nolisten", "tcp"],
                      pass_fds=(write_end,))
        os.close(write_end)
        try:
            env["DISPLAY"] = ":" + _read_line(read_end, "Xvfb")
        finally:
            os.close(read_end)
        self.display = xdisplay.Display(env["DISPLAY"])
        self.root = self.display.screen().root

        bus = self._service("the session bus", ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                            stdout=subprocess.PIPE)
        env["DBUS_SESSION_BUS_ADDRESS"] = _read_line(bus.stdout.fileno(), "the session bus")
        self._service("the accessibility bus", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        # Qt looks for the bus once, when it starts: it must be there by then.
        wait_until(lambda: _a11y_bus_address(env["DBUS_SESSION_BUS_ADDRESS"]),
                   "the accessibility bus is on the session bus")
        # This process reads the accessibility tree on the same buses.
        os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        Atspi.set_timeout(5000, 15000)

        self._service("openbox", ["openbox", "--sm-disable"])
        wait_until(lambda: self._root_property("_NET_SUPPORTING_WM_CHECK", Xatom.WINDOW),
                   "openbox manages the screen")
        if self.taskbar:
            self._service("tint2", ["tint2"])
            wait_until(lambda: any("_NET_WM_WINDOW_TYPE_DOCK" in w.types for w in self.windows(every=True)),
                       "tint2 shows its panel")

    def _service(self, what, argv, **options):
        log = open(self.tmp / f"{Path(argv[0]).name}.log", "wb")
        process = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=options.pop("stdout", log), stderr=log,
                                   start_new_session=True, **options)
        log.close()
        self._services.append((what, process))
        return process

    def close(self):
        for program in self.programs:
            program.kill()
        _end_group(self._clipboard)
        if self.display is not None:
            self.display.close()
            self.display = None
        for _, process in reversed(self._services):
            _end_group(process)
            if process.stdout:
                process.stdout.close()
        self._services.clear()
        if self.tmp is not None:
            shutil.rmtree(self.tmp, ignore_errors=True)
            self.tmp = None

    # --- programs ------------------------------------------------------------------

    def launch(self, argv, env=None):
        """Starts argv in the session; its environment is the session's with
        env added, and accessibility always on."""
        program = Program(self, [str(a) for a in argv],
                          dict(self.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **(env or {})))
        self.programs.append(program)
        return program

    # --- windows ---------------------------------------------------------------------

    def atom(self, name):
        return self.display.intern_atom(name)

    def _root_property(self, name, kind):
        prop = self.root.get_full_property(self.atom(name), kind)
        return list(prop.value) if prop else []

    def windows(self, every=False):
        """The windows the window manager lists, in the order it mapped them;
        with every=False those with a title only."""
        return [window for window, title in self._listed() if every or title]

    def _listed(self):
        """(window, title) of each window the window manager lists."""
        windows = [Window(self, wid) for wid in self._root_property("_NET_CLIENT_LIST", Xatom.WINDOW)]
        return [(window, window.title) for window in windows]

    def titles(self):
        """The titles of the windows on screen, sorted."""
        return sorted(title for _, title in self._listed() if title)

    def find_window(self, title):
        return next((window for window, t in self._listed() if t == title), None)

    def wait_window(self, title, timeout=TIMEOUT):
        """The window titled so, once it is viewable (it can take input)."""
        def viewable():
            window = self.find_window(title)
            return window if window is not None and window.viewable else None
        return wait_until(viewable, f"a window titled {title!r} is on screen "
                                    f"(there are {self.titles()})", timeout)

    def wait_gone(self, title, timeout=TIMEOUT):
        wait_until(lambda: self.find_window(title) is None, f"the window titled {title!r} is gone", timeout)

    def expect_windows(self, *titles, what):
        actual, expected = self.titles(), sorted(titles)
        if actual != expected:
            raise Failure(f"{what}: the windows on screen are {actual}, expected {expected}")

    def wm_round_trip(self):
        """Returns once the window manager has handled all that reached the
        X server before (the focus it gives on a click, say): it answers a
        frame extents request for a window of this process's own."""
        probe = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        try:
            Window(self, probe.id)._ask("_NET_REQUEST_FRAME_EXTENTS")
            wait_until(lambda: probe.get_full_property(self.atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL),
                       "the window manager answers a request")
        finally:
            probe.destroy()
            self.display.sync()

    def active_window(self):
        ids = self._root_property("_NET_ACTIVE_WINDOW", Xatom.WINDOW)
        return Window(self, ids[0]) if ids and ids[0] else None

    def keyboard_window(self):
        """The window that has the X input focus, or None."""
        focus = self.display.get_input_focus().focus
        return Window(self, focus.id) if hasattr(focus, "id") else None

    def wait_active(self, window, what):
        """Waits until the window is the active one and has the keyboard."""
        wait_until(lambda: self.active_window() == window and self.keyboard_window() == window,
                   f"{what}: the window {window.title!r} is the active one and has the keyboard")

    # --- input -------------------------------------------------------------------------

    def _fake(self, kind, detail=0, **at):
        xtest.fake_input(self.display, kind, detail, **at)

    def move_pointer(self, x, y):
        self._fake(X.MotionNotify, x=int(x), y=int(y))
        self.display.sync()

    def press(self, x, y, button=1):
        self.move_pointer(x, y)
        self._fake(X.ButtonPress, button)
        self.display.sync()

    def release(self, x, y, button=1):
        self.move_pointer(x, y)
        self._fake(X.ButtonRelease, button)
        self.display.sync()

    def click(self, x, y, button=1):
        self.press(x, y, button)
        self._fake(X.ButtonRelease, button)
        self.display.sync()

    _modifiers = {"alt": "Alt_L", "ctrl": "Control_L", "shift": "Shift_L", "super": "Super_L"}

    def _keycode(self, keysym, what):
        for code, index in self.display.keysym_to_keycodes(keysym):
            if index in (0, 1):
                return code, index == 1
        raise Failure(f"{what} is not on the keyboard map")

    def _stroke(self, keysyms):
        """Presses the keys in order, then releases them in reverse."""
        codes = []
        for keysym, what in keysyms:
            code, shifted = self._keycode(keysym, what)
            if shifted:
                codes.append(self._keycode(XK.XK_Shift_L, "Shift")[0])
            codes.append(code)
        for code in codes:
            self._fake(X.KeyPress, code)
        for code in reversed(codes):
            self._fake(X.KeyRelease, code)

    def key(self, *combos):
        """Presses keys: X keysym names, with modifiers as in "alt+d",
        "ctrl+shift+Tab"; one combination after the other."""
        for combo in combos:
            keysyms = []
            for name in combo.split("+"):
                keysym = XK.string_to_keysym(self._modifiers.get(name, name))
                if keysym == X.NoSymbol:
                    raise Failure(f"no key is named {name!r}")
                keysyms.append((keysym, name))
            self._stroke(keysyms)
        self.display.sync()

    def type_text(self, text):
        """Types text character by character; what the keyboard map lacks
        fails (paste it instead)."""
        for char in text:
            keysym = {"\n": XK.XK_Return, "\t": XK.XK_Tab}.get(char, ord(char))
            self._stroke([(keysym, repr(char))])
        self.display.sync()

    def paste_to_clipboard(self, data):
        """Offers data (bytes) on the clipboard, where Ctrl+V finds it."""
        _end_group(self._clipboard)
        self._clipboard = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-quiet"], env=self.env,
                                           stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL, start_new_session=True)
        self._clipboard.stdin.write(data)
        self._clipboard.stdin.close()
        wait_until(lambda: subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self.env,
                                          capture_output=True, timeout=TIMEOUT).stdout == data,
                   "xclip offers the data on the clipboard")

    # --- pixels ------------------------------------------------------------------------

    def grab(self, rect):
        """What the screen shows in rect, as a person sees it."""
        reply = self.root.get_image(rect.x, rect.y, rect.width, rect.height, X.ZPixmap, 0xFFFFFFFF)
        pixels = reply.data  # 32 bits a pixel: blue, green, red, unused
        rgb = bytearray(rect.width * rect.height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = pixels[2::4], pixels[1::4], pixels[0::4]
        return Image(rect.width, rect.height, bytes(rgb))


def _a11y_bus_address(session_bus):
    """The AT-SPI bus's address, once its launcher is on the session bus."""
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    connection = Gio.DBusConnection.new_for_address_sync(session_bus, flags, None, None)
    try:
        reply = connection.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                     GLib.VariantType("(s)"), Gio.DBusCallFlags.NO_AUTO_START, 1000, None)
        return reply.unpack()[0]
    except GLib.Error:
        return None
    finally:
        connection.close_sync(None)


# --- windows ------------------------------------------------------------------------

class Window:
    """A top-level window of a client, as the window manager knows it."""

    def __init__(self, session, wid):
        self.session = session
        self.id = wid
        self.x = session.display.create_resource_object("window", wid)

    def __eq__(self, other):
        return isinstance(other, Window) and other.id == self.id

    def __hash__(self):
        return self.id

    def __repr__(self):
        return f"<Window 0x{self.id:x} {self.title!r}>"

    def _property(self, name, kind):
        """The property's value; None where it is not set, or the window is gone."""
        try:
            prop = self.x.get_full_property(self.session.atom(name), kind)
        except xerror.BadWindow:
            return None
        return prop.value if prop else None

    def _atom_names(self, name):
        return {self.session.display.get_atom_name(a) for a in self._property(name, Xatom.ATOM) or ()}

    @property
    def title(self):
        value = self._property("_NET_WM_NAME", self.session.atom("UTF8_STRING"))
        return value.decode() if isinstance(value, bytes) else value or ""

    @property
    def viewable(self):
        try:
            return self.x.get_attributes().map_state == X.IsViewable
        except xerror.XError:
            return False

    @property
    def geometry(self):
        """The window's inside (without the frame) in root coordinates."""
        size = self.x.get_geometry()
        origin = self.session.root.translate_coords(self.x, 0, 0)
        return Rect(origin.x, origin.y, size.width, size.height)

    @property
    def frame_extents(self):
        """(left, right, top, bottom) of the frame around it."""
        return tuple(self._property("_NET_FRAME_EXTENTS", Xatom.CARDINAL) or (0, 0, 0, 0))

    @property
    def transient_for(self):
        value = self._property("WM_TRANSIENT_FOR", Xatom.WINDOW)
        return Window(self.session, value[0]) if value else None

    @property
    def types(self):
        """The names in _NET_WM_WINDOW_TYPE."""
        return self._atom_names("_NET_WM_WINDOW_TYPE")

    @property
    def states(self):
        """The names in _NET_WM_STATE (_NET_WM_STATE_MODAL, ..._HIDDEN...)."""
        return self._atom_names("_NET_WM_STATE")

    @property
    def wm_state(self):
        """WM_STATE: Xutil.NormalState, Xutil.IconicState, Xutil.WithdrawnState, or None."""
        value = self._property("WM_STATE", self.session.atom("WM_STATE"))
        return value[0] if value else None

    def _ask(self, message, *data):
        """A client message for the window manager about this window."""
        session = self.session
        event = protocol.event.ClientMessage(window=self.x, client_type=session.atom(message),
                                             data=(32, (list(data) + [0] * 5)[:5]))
        session.root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        session.display.sync()

    def close(self):
        """The close request of the title bar's button."""
        self._ask("_NET_CLOSE_WINDOW", X.CurrentTime, 2)

    def activate(self):
        self._ask("_NET_ACTIVE_WINDOW", 2, X.CurrentTime)

    def iconify(self):
        self._ask("WM_CHANGE_STATE", Xutil.IconicState)

    def move(self, x, y):
        """Moves the frame's top left corner to x, y and waits until it is there."""
        north_west, x_and_y, from_pager = 1, (1 << 8) | (1 << 9), 2 << 12
        self._ask("_NET_MOVERESIZE_WINDOW", north_west | x_and_y | from_pager, x, y)

        def moved():
            inside, (left, _, top, _) = self.geometry, self.frame_extents
            return (inside.x - left, inside.y - top) == (x, y)
        wait_until(moved, f"the window {self.title!r} moves to {x}, {y}")


# --- programs -----------------------------------------------------------------------

class Program:
    """A program started in the session; ended, if still running, with it."""

    def __init__(self, session, argv, env):
        self.session = session
        self.argv = argv
        self.log = session.tmp / f"program-{len(session.programs) + 1}.log"
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                            stderr=subprocess.STDOUT, start_new_session=True)
        self.pid = self.process.pid
        self._app = None

    @property
    def running(self):
        return self.process.poll() is None

    def output(self):
        """What the program wrote, for failure messages."""
        try:
            return self.log.read_text(errors="replace")
        except OSError:
            return ""

    def wait_exit(self, timeout=TIMEOUT):
        """The exit status, once the program has ended (a negative one for a
        signal)."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{self.argv[0]} is still running {timeout:g} s later") from None

    def kill(self):
        if self.running:
            _end_group(self.process)

    def expect_running(self, what):
        if not self.running:
            raise Failure(f"{what}: the program has ended with status {self.process.returncode}")

    def resident_kib(self):
        """Resident memory (VmRSS) in KiB."""
        for line in Path(f"/proc/{self.pid}/status").read_text().splitlines():
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
        raise Failure("no VmRSS for the program")

    # --- its accessibility tree ---------------------------------------------------------

    def app(self):
        """The program's application node, once it is on the accessibility bus."""
        def registered():
            for app in _desktop():
                if app is not None and app.get_process_id() == self.pid:
                    return Node(app)
            return None
        if self._app is None:
            self._app = wait_until(registered, f"{self.argv[0]} is on the accessibility bus")
        return self._app

    def window_node(self, title, timeout=TIMEOUT):
        """The accessible of the program's top-level window titled so, once
        it is showing where the X server has it: a program learns of a move
        by the window manager a little later, and until then it would give
        the places of its controls as they were."""
        app = self.app()

        def settled():
            window = self.session.find_window(title)
            for node in app.children:
                if node.name == title and "showing" in node.states and window is not None \
                        and node.extents == window.geometry:
                    return node
            return None
        return wait_until(settled, f"an accessible window named {title!r} is showing where its X window is",
                          timeout)

    def focused(self):
        """The node that has the keyboard focus in the program, or None."""
        for window in self.app().children:
            if "active" in window.states:
                return window.focused()
        return None


# --- accessibility --------------------------------------------------------------------

def _desktop():
    desktop = Atspi.get_desktop(0)
    desktop.clear_cache()
    return [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]


def _pump_accessibility_events():
    """Lets the accessibility library take the events queued for it, which
    keep its cache in step with the programs."""
    if Atspi.is_initialized():
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)


class Node:
    """One object of the accessibility tree: a window, a control, a label."""

    def __init__(self, accessible):
        self.a = accessible

    def __eq__(self, other):
        return isinstance(other, Node) and self.a == other.a

    def __repr__(self):
        return f"<Node {self.role} {self.name!r}>"

    @property
    def name(self):
        return self.a.get_name() or ""

    @property
    def role(self):
        return self.a.get_role_name()

    @property
    def description(self):
        return self.a.get_description() or ""

    @property
    def parent(self):
        parent = self.a.get_parent()
        return Node(parent) if parent is not None else None

    @property
    def children(self):
        children = (self.a.get_child_at_index(i) for i in range(self.a.get_child_count()))
        return [Node(c) for c in children if c is not None]

    @property
    def states(self):
        """Its states' names: "focused", "showing", "modal", "read only"..."""
        return {s.value_nick.replace("-", " ") for s in self.a.get_state_set().get_states()}

    @property
    def extents(self):
        """Where it is on the screen."""
        box = Atspi.Component.get_extents(self.a, Atspi.CoordType.SCREEN)
        return Rect(box.x, box.y, box.width, box.height)

    @property
    def centre(self):
        return self.extents.centre

    @property
    def text(self):
        """Its text (the Text interface), read from the program each time."""
        return Atspi.Text.get_text(self.a, 0, -1)

    def set_text(self, text):
        if not Atspi.EditableText.set_text_contents(self.a, text):
            raise Failure(f"{self}: the text could not be set")

    @property
    def actions(self):
        Action = Atspi.Action
        return [Action.get_action_name(self.a, i) for i in range(Action.get_n_actions(self.a))]

    def do(self, name):
        """Invokes the action so named (in any case: "press", "Press")."""
        for i, action in enumerate(self.actions):
            if action.lower() == name.lower():
                if not Atspi.Action.do_action(self.a, i):
                    raise Failure(f"{self}: the action {name!r} failed")
                return
        raise Failure(f"{self} has no action {name!r}, only {self.actions}")

    def find_all(self, name=None, role=None, showing=False):
        """The descendants with this name and role (either may be left out),
        depth first; with showing=True only those on screen."""
        found = []
        for child in self.children:
            try:
                if ((name is None or child.name == name) and (role is None or child.role == role)
                        and (not showing or "showing" in child.states)):
                    found.append(child)
                found += child.find_all(name, role, showing)
            except GLib.Error as err:  # an object that went away meanwhile
                if "UnknownObject" not in str(err) and "ServiceUnknown" not in str(err):
                    raise
        return found

    def find(self, name=None, role=None, showing=False):
        found = self.find_all(name, role, showing)
        return found[0] if found else None

    def wait_find(self, name=None, role=None, showing=True, timeout=TIMEOUT):
        return wait_until(lambda: self.find(name, role, showing),
                          f"{self} has a{' showing' if showing else 'n'} {role or 'object'} named {name!r}",
                          timeout)

    def get(self, name=None, role=None):
        """The descendant with this name and role, which must be there."""
        node = self.find(name, role)
        if node is None:
            raise Failure(f"{self} has no {role or 'object'} named {name!r}")
        return node

    def bare_point(self):
        """A point of its extents that none of its children covers."""
        box, covered = self.extents, [child.extents for child in self.children]
        for y in range(box.bottom - 1, box.y - 1, -4):
            for x in range(box.x, box.right, 4):
                if not any(r.contains(x, y) for r in covered):
                    return x, y
        raise Failure(f"{self}: its children cover it whole")

    def focused(self):
        """The descendant that has the focus, or None."""
        if "focused" in self.states:
            return self
        for child in self.children:
            node = child.focused()
            if node is not None:
                return node
        return None


# --- pixels -----------------------------------------------------------------------------

@dataclass(frozen=True)
class Image:
    width: int
    height: int
    rgb: bytes  # three bytes a pixel, row by row

    @staticmethod
    def load(path):
        """A picture in any format ImageMagick reads."""
        ppm = subprocess.run(["convert", str(path), "-depth", "8", "ppm:-"], check=True,
                             capture_output=True).stdout
        magic, width, height, _maximum, pixels = ppm.split(maxsplit=4)
        assert magic == b"P6", f"{path}: not read as a picture"
        return Image(int(width), int(height), pixels)

    def distance(self, other):
        """Root mean square difference, 0 for equal pictures, 1 for the most
        different; 1 also for pictures of different sizes."""
        if (self.width, self.height) != (other.width, other.height):
            return 1.0
        total = sum((a - b) * (a - b) for a, b in zip(self.rgb, other.rgb))
        return math.sqrt(total / len(self.rgb)) / 255

    def save_png(self, path):
        rows = b"".join(b"\0" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3] for y in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        Path(path).write_bytes(b"\x89PNG\r\n\x1a\n"
                               + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                               + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


# --- a command in a session ---------------------------------------------------------

def main(argv):
    """driver.py COMMAND [ARGUMENTS...]: runs the command on a private desktop
    (its environment has NUMBRIO_DESKTOP_SESSION, a scratch folder) and exits
    with its status."""
    if not argv:
        print("usage: driver.py COMMAND [ARGUMENTS...]", file=sys.stderr)
        return 2
    with Session() as session:
        return subprocess.run(argv, env=session.env).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
