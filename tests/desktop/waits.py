"""What every part of the desktop driver shares: the bound on a wait, the
failure that says what did not happen, and a rectangle on the screen.

Every wait polls every POLL seconds up to a bound (TIMEOUT, or
NUMBRIO_E2E_TIMEOUT in the environment). Between polls, once this process
reads the accessibility tree, it lets the accessibility library take the
events queued for it, which keep its cache in step with the programs."""

import os
import time
from dataclasses import dataclass

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TIMEOUT = float(os.environ.get("NUMBRIO_E2E_TIMEOUT", "10"))
POLL = 0.01


class Failure(AssertionError):
    """A check on the desktop that did not hold."""


def pump_events():
    """Lets the accessibility library take the events queued for it (through
    GLib's main loop), once it has started."""
    if Atspi.is_initialized():
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)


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
        pump_events()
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
