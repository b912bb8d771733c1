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

`Session` is the one object the tests hold; each of its jobs is a module of
its own:
    desktop.py        the private desktop: Xvfb, the buses, the window manager
                      (one argument: its command), HOME and XDG folders
    x11.py            the windows (`Window`) and the requests a pager sends
                      about them, the mouse and keyboard, the clipboard,
                      the pixels on screen
    accessibility.py  the accessibility tree (`Node`)
    program.py        a program started on the desktop (`Program`)
    processes.py      each process in a group of its own, ended with it
    images.py         pictures compared and saved (`Image`)
    waits.py          `wait_until`, `Failure`, `Rect`

Run as a command, it runs another on a private desktop:
    driver.py COMMAND [ARGUMENTS...]
"""

import subprocess
import sys

from accessibility import PUSH_BUTTON, Node
from desktop import OPENBOX, WINDOW_MANAGERS, Desktop
from images import Image
from program import Program
from waits import TIMEOUT, Failure, Rect, pump_events, wait_until
from x11 import Clipboard, Input, Window

# What the tests take from here.
__all__ = ["Session", "OPENBOX", "WINDOW_MANAGERS", "Program", "Window", "Node", "PUSH_BUTTON", "Image", "Rect", "Failure",
           "TIMEOUT", "wait_until", "pump_events"]


# Qt 6.4's own leak in every program started with accessibility on: its
# AT-SPI bridge holds a copy of each key event until the registry answers, and
# loses the copy when the event's window is gone by then (the message box,
# closed by that very Return). The program keeps no application-wide event
# filter, so the pattern matches Qt's copy alone.
QT_LEAKS = ("QCoreApplicationPrivate::sendThroughApplicationEventFilters",)


class Session:
    """A private desktop and what the tests do on it: `with Session() as s:`
    or start() and close(). The windows, input and pixels are those of
    `x11.Screen` and `x11.Input`, reached through the session."""

    # What the session hands on to its parts.
    _SCREEN = ("windows", "titles", "find_window", "wait_window", "wait_gone", "expect_windows",
               "wm_round_trip", "active_window", "keyboard_window", "wait_active", "grab", "root", "display")
    _INPUT = ("move_pointer", "press", "release", "click", "key", "type_text")

    def __init__(self, window_manager=OPENBOX):
        self.desktop = Desktop(window_manager)
        self.screen = self.input = self.clipboard = None
        self.programs = []

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.close()

    def __getattr__(self, name):
        screen, keyboard_and_mouse = self.__dict__.get("screen"), self.__dict__.get("input")
        if name in self._SCREEN and screen is not None:
            return getattr(screen, name)
        if name in self._INPUT and keyboard_and_mouse is not None:
            return getattr(keyboard_and_mouse, name)
        if name == "display":  # asked by a failure report once the session has closed
            return None
        raise AttributeError(name)

    @property
    def env(self):
        return self.desktop.env

    @property
    def tmp(self):
        return self.desktop.tmp

    def start(self):
        self.desktop.start()
        self.screen = self.desktop.screen
        self.input = Input(self.screen)
        self.clipboard = Clipboard(self.env)
        return self

    def close(self):
        for program in self.programs:
            program.kill()
        if self.clipboard is not None:
            self.clipboard.close()
        self.screen = self.input = self.clipboard = None
        self.desktop.close()

    def launch(self, argv, env=None, leaks=()):
        """Starts argv on the desktop; its environment is the desktop's with
        env added (a name given None is left out), and accessibility always on.
        Under LeakSanitizer, Qt's own leaks (QT_LEAKS, and leaks: more
        functions or libraries) are not counted as the program's."""
        suppressions = self.tmp / f"lsan-{len(self.programs) + 1}.supp"
        suppressions.write_text("".join(f"leak:{pattern}\n" for pattern in (*QT_LEAKS, *leaks)))
        sanitizers = {
            "LSAN_OPTIONS": ":".join(filter(None, [self.env.get("LSAN_OPTIONS"), f"suppressions={suppressions}"])),
            # Qt's libraries keep no frame pointers: the whole stack, to match on.
            "ASAN_OPTIONS": ":".join(filter(None, [self.env.get("ASAN_OPTIONS"), "fast_unwind_on_malloc=0"])),
        }
        merged = {**self.env, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", **sanitizers, **(env or {})}
        program = Program(argv, {k: v for k, v in merged.items() if v is not None},
                          self.tmp / f"program-{len(self.programs) + 1}.log", self.screen)
        self.programs.append(program)
        return program

    def paste_to_clipboard(self, data):
        """Offers data (bytes) on the clipboard, where Ctrl+V finds it."""
        self.clipboard.offer(data)


def main(argv):
    """driver.py COMMAND [ARGUMENTS...]: runs the command on a private desktop
    (its environment has NUMBRIO_DESKTOP_SESSION, a scratch folder) and exits
    with its status."""
    if not argv:
        print("usage: driver.py COMMAND [ARGUMENTS...]", file=sys.stderr)
        return 2
    with Desktop() as desktop:
        return subprocess.run(argv, env=desktop.env).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
