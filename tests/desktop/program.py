"""A program started on the desktop (`Program`): its output kept for failure
messages, its end awaited, its windows found in the accessibility tree.
Every program the tests drive starts here, from an argument vector: a
Linux program file, or a command that runs one (wine, valgrind...)."""

import subprocess
from pathlib import Path

from accessibility import applications
from processes import end_group, start
from waits import TIMEOUT, Failure, wait_until


class Program:
    """A running program; ended, if still running, with kill()."""

    def __init__(self, argv, env, log, screen):
        self.argv = [str(a) for a in argv]
        self.log = log
        self.screen = screen
        self.process = start(self.argv, env, log, stderr=subprocess.STDOUT)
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
            end_group(self.process)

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
            return next((app for app in applications() if app.process_id == self.pid), None)
        if self._app is None:
            self._app = wait_until(registered, f"{self.argv[0]} is on the accessibility bus")
        return self._app

    def window_node(self, title, timeout=TIMEOUT):
        """The accessible of the program's top-level window titled so, once
        it is showing where the X server has it: a program learns of a move
        by the window manager a little later, and until then it would give
        the places of its controls as they were."""
        app = self.app()

        # Found where its X window is, not by its accessible name: a screen
        # reader hears the message box named by its message, a drill by its
        # exercise.
        def settled():
            window = self.screen.find_window(title)
            for node in app.children:
                if "showing" in node.states and window is not None and node.extents == window.geometry:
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
