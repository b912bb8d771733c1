"""The X side of the desktop, through python-xlib: the windows as the window
manager lists them and the requests a pager or taskbar sends it (`Screen`,
`Window`), the mouse and the keyboard through XTEST (`Input`), the
clipboard (`Clipboard`, with xclip), and the pixels on the screen
(`Screen.grab`)."""

import subprocess

from Xlib import X, XK, Xatom, Xutil, display as xdisplay, error as xerror, protocol
from Xlib.ext import xtest

from images import Image
from processes import end_group
from waits import TIMEOUT, Failure, Rect, wait_until


class Screen:
    """A connection to the X server and the windows the window manager
    lists on its screen."""

    def __init__(self, display_name):
        self.display = xdisplay.Display(display_name)
        self.root = self.display.screen().root

    def close(self):
        self.display.close()

    def atom(self, name):
        return self.display.intern_atom(name)

    def root_property(self, name, kind):
        prop = self.root.get_full_property(self.atom(name), kind)
        return list(prop.value) if prop else []

    def managed(self):
        """Whether a window manager has taken the screen (EWMH's check window)."""
        return bool(self.root_property("_NET_SUPPORTING_WM_CHECK", Xatom.WINDOW))

    def windows(self, every=False):
        """The windows the window manager lists, in the order it mapped them;
        with every=False those with a title only."""
        return [window for window, title in self._listed() if every or title]

    def _listed(self):
        """(window, title) of each window the window manager lists."""
        windows = [Window(self, wid) for wid in self.root_property("_NET_CLIENT_LIST", Xatom.WINDOW)]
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
            Window(self, probe.id).ask("_NET_REQUEST_FRAME_EXTENTS")
            wait_until(lambda: probe.get_full_property(self.atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL),
                       "the window manager answers a request")
        finally:
            probe.destroy()
            self.display.sync()

    def active_window(self):
        ids = self.root_property("_NET_ACTIVE_WINDOW", Xatom.WINDOW)
        return Window(self, ids[0]) if ids and ids[0] else None

    def keyboard_window(self):
        """The window that has the X input focus, or None."""
        focus = self.display.get_input_focus().focus
        return Window(self, focus.id) if hasattr(focus, "id") else None

    def wait_active(self, window, what):
        """Waits until the window is the active one and has the keyboard."""
        wait_until(lambda: self.active_window() == window and self.keyboard_window() == window,
                   f"{what}: the window {window.title!r} is the active one and has the keyboard")

    def grab(self, rect):
        """What the screen shows in rect, as a person sees it."""
        reply = self.root.get_image(rect.x, rect.y, rect.width, rect.height, X.ZPixmap, 0xFFFFFFFF)
        pixels = reply.data  # 32 bits a pixel: blue, green, red, unused
        rgb = bytearray(rect.width * rect.height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = pixels[2::4], pixels[1::4], pixels[0::4]
        return Image(rect.width, rect.height, bytes(rgb))


class Window:
    """A top-level window of a client, as the window manager knows it."""

    def __init__(self, screen, wid):
        self.screen = screen
        self.id = wid
        self.x = screen.display.create_resource_object("window", wid)

    def __eq__(self, other):
        return isinstance(other, Window) and other.id == self.id

    def __hash__(self):
        return self.id

    def __repr__(self):
        return f"<Window 0x{self.id:x} {self.title!r}>"

    def _property(self, name, kind):
        """The property's value; None where it is not set, or the window is gone."""
        try:
            prop = self.x.get_full_property(self.screen.atom(name), kind)
        except xerror.BadWindow:
            return None
        return prop.value if prop else None

    def _atom_names(self, name):
        return {self.screen.display.get_atom_name(a) for a in self._property(name, Xatom.ATOM) or ()}

    @property
    def title(self):
        value = self._property("_NET_WM_NAME", self.screen.atom("UTF8_STRING"))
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
        origin = self.screen.root.translate_coords(self.x, 0, 0)
        return Rect(origin.x, origin.y, size.width, size.height)

    @property
    def frame_extents(self):
        """(left, right, top, bottom) of the frame around it."""
        return tuple(self._property("_NET_FRAME_EXTENTS", Xatom.CARDINAL) or (0, 0, 0, 0))

    @property
    def transient_for(self):
        value = self._property("WM_TRANSIENT_FOR", Xatom.WINDOW)
        return Window(self.screen, value[0]) if value else None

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
        value = self._property("WM_STATE", self.screen.atom("WM_STATE"))
        return value[0] if value else None

    def ask(self, message, *data):
        """A client message for the window manager about this window."""
        screen = self.screen
        event = protocol.event.ClientMessage(window=self.x, client_type=screen.atom(message),
                                             data=(32, (list(data) + [0] * 5)[:5]))
        screen.root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        screen.display.sync()

    def close(self):
        """The close request of the title bar's button."""
        self.ask("_NET_CLOSE_WINDOW", X.CurrentTime, 2)

    def activate(self):
        self.ask("_NET_ACTIVE_WINDOW", 2, X.CurrentTime)

    def iconify(self):
        self.ask("WM_CHANGE_STATE", Xutil.IconicState)

    def move(self, x, y):
        """Moves the frame's top left corner to x, y and waits until it is there."""
        north_west, x_and_y, from_pager = 1, (1 << 8) | (1 << 9), 2 << 12
        self.ask("_NET_MOVERESIZE_WINDOW", north_west | x_and_y | from_pager, x, y)

        def moved():
            inside, (left, _, top, _) = self.geometry, self.frame_extents
            return (inside.x - left, inside.y - top) == (x, y)
        wait_until(moved, f"the window {self.title!r} moves to {x}, {y}")


class Input:
    """The mouse and the keyboard, through XTEST; places in root coordinates."""

    _modifiers = {"alt": "Alt_L", "ctrl": "Control_L", "shift": "Shift_L", "super": "Super_L"}

    def __init__(self, screen):
        self.display = screen.display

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


class Clipboard:
    """The clipboard selection, offered and read with xclip. What it offers
    stays on offer until the next offer or close()."""

    def __init__(self, env):
        self.env = env
        self._owner = None

    def read(self, timeout=TIMEOUT):
        return subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self.env,
                              capture_output=True, timeout=timeout).stdout

    def offer(self, data):
        """Offers data (bytes) on the clipboard, where Ctrl+V finds it."""
        self.close()
        self._owner = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-quiet"], env=self.env,
                                       stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, start_new_session=True)
        self._owner.stdin.write(data)
        self._owner.stdin.close()
        wait_until(lambda: self.read() == data, "xclip offers the data on the clipboard")

    def close(self):
        end_group(self._owner)
        self._owner = None
