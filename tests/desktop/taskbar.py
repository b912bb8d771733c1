"""What a taskbar lists, read from the taskbar's own side: icewm's task
pane, whose buttons are X windows of their own (one a taskbar entry); on
desktops without a taskbar of the window manager's own (openbox, xfwm4,
whose Xfce panel lists tasks through libwnck), libwnck's list, read by a
process of its own on the desktop's display.

    bar = taskbar_of(session)
    bar.entries()        # what the taskbar lists: titles, or UNTITLED a button
    bar.minimise(window) # as the taskbar asks the window manager
    bar.restore(window)
"""

import subprocess
import sys

from Xlib import X

from waits import TIMEOUT, Failure, wait_until

# An entry of a taskbar that shows no title the tests can read.
UNTITLED = ""

# Prints the title of each window that libwnck's task list shows, one a line.
WNCK_LIST = """
import gi
gi.require_version("Gtk", "3.0")
gi.require_version("Wnck", "3.0")
from gi.repository import Gtk, Wnck
screen = Wnck.Screen.get_default()
screen.force_update()
for window in screen.get_windows():
    if not window.is_skip_tasklist():
        print(window.get_name())
"""


class WnckTaskbar:
    """The task list of libwnck, as the Xfce panel and other EWMH taskbars
    show it."""

    def __init__(self, session):
        self.session = session

    def entries(self):
        env = dict(self.session.env, NO_AT_BRIDGE="1")
        done = subprocess.run([sys.executable, "-c", WNCK_LIST], env=env, capture_output=True, text=True,
                              timeout=TIMEOUT)
        if done.returncode != 0:
            raise Failure(f"libwnck could not read the task list: {done.stderr}")
        return done.stdout.splitlines()

    def minimise(self, window):
        """wnck_window_minimize: the iconify request of ICCCM."""
        window.iconify()

    def restore(self, window):
        """wnck_window_activate: the activation request of EWMH."""
        window.activate()


class IcewmTaskbar:
    """icewm's own taskbar: the buttons in its task pane, each an X window."""

    def __init__(self, session):
        self.session = session

    def _pane(self):
        def find(window):
            if window.get_wm_name() == "TaskPane":
                return window
            for child in window.query_tree().children:
                found = find(child)
                if found is not None:
                    return found
            return None
        return wait_until(lambda: find(self.session.root), "icewm shows its task pane")

    def buttons(self):
        return [child for child in self._pane().query_tree().children
                if child.get_attributes().map_state == X.IsViewable]

    def entries(self):
        """One UNTITLED a button: icewm's buttons carry no title of their own."""
        return [UNTITLED for _ in self.buttons()]

    def _click_entry(self):
        buttons = self.buttons()
        if len(buttons) != 1:
            raise Failure(f"icewm's taskbar has {len(buttons)} entries, expected one")
        button = buttons[0]
        size = button.get_geometry()
        origin = self.session.root.translate_coords(button, 0, 0)
        self.session.click(origin.x + size.width // 2, origin.y + size.height // 2)

    def minimise(self, window):
        """The iconify request of ICCCM, as a pager sends it. (A click on the
        entry minimises only a program whose main window has the focus; with
        a drill open the drill has it, and the click activates the program.)"""
        window.iconify()

    def restore(self, _window):
        """A click on the entry of a minimised program restores it."""
        self._click_entry()


def taskbar_of(session):
    return IcewmTaskbar(session) if session.desktop.window_manager[0] == "icewm" else WnckTaskbar(session)
