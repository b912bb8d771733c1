"""UI Automation's client in the Wine prefix, as a Windows screen reader
uses it: uia.exe (uia.c) run on the session's desktop, its records read
back as elements and focus events.

    reader = Reader(session, env)
    window, *below = reader.tree("Numbrio")     # Element records, the window's first
    reader.invoke("Numbrio", "Addizioni")
    focus = reader.watch()
    events = focus.after(lambda: session.key("Return"))
"""

import itertools
import subprocess
import time
from dataclasses import dataclass

from driver import TIMEOUT, Failure, wait_until
from under_wine import START, windows_tool

# How long the focus must stay put before the events of a step are counted.
SETTLED = 1.5


@dataclass(frozen=True)
class Element:
    depth: int
    type: str
    name: str
    description: str
    patterns: tuple
    value: str
    focused: bool


@dataclass(frozen=True)
class FocusEvent:
    milliseconds: int
    type: str
    name: str
    description: str


def records(path):
    """The records of an output file of uia.exe, each split into its fields."""
    text = path.read_bytes().decode("utf-8") if path.exists() else ""
    return [line.split("\t") for line in text.split("\n")[:-1]]


class Reader:
    """uia.exe run in the prefix, on the session's desktop."""

    _runs = itertools.count(1)  # the output files' numbers, one series a process

    def __init__(self, session, env):
        self.session, self.env = session, env
        self.exe = windows_tool("uia", session.tmp)

    def _out(self):
        return self.session.tmp / f"uia-{next(self._runs)}.txt"

    def run(self, *arguments, check=True):
        """The records of one run; a Failure names the call that failed and
        its HRESULT (unless check is False)."""
        out = self._out()
        status = subprocess.run(["wine", str(self.exe), f"Z:{out}", *arguments], env=self.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                timeout=TIMEOUT).returncode
        found = records(out)
        failures = [f"{call} gave {hr}" for kind, call, hr in (r for r in found if r[0] == "failed")]
        if check and (status or failures):
            raise Failure(f"uia.exe {' '.join(arguments)}: {'; '.join(failures) or f'exit status {status}'}")
        return found

    def tree(self, title):
        """The elements of the window, its own first, in the raw view's order."""
        return [Element(int(r[1]), r[2], r[3], r[4], tuple(r[5].split()), r[6], r[7] == "focused")
                for r in self.run("tree", title) if r[0] == "element"]

    def watch(self):
        return FocusWatch(self)


class FocusWatch:
    """uia.exe listening for focus changes for as long as it runs."""

    def __init__(self, reader):
        self.out = reader._out()
        self.stop = self.out.with_suffix(".stop")
        self.process = subprocess.Popen(["wine", str(reader.exe), f"Z:{self.out}", "watch", f"Z:{self.stop}"],
                                        env=reader.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        wait_until(lambda: self._records(ready=True), "uia.exe listens for focus changes", timeout=START)

    def _records(self, ready=False):
        found = records(self.out)
        failed = [r for r in found if r[0] == "failed"]
        if failed:
            raise Failure(f"uia.exe watch: {failed[0][1]} gave {failed[0][2]}")
        if self.process.poll() is not None and not self.stop.exists():
            raise Failure(f"uia.exe watch ended with {self.process.returncode}")
        return [r for r in found if r[0] == "ready"] if ready else found

    def events(self):
        return [FocusEvent(int(r[1]), r[2], r[3], r[4]) for r in self._records() if r[0] == "focus"]

    def after(self, action):
        """The focus events that the action brings about, once the focus has
        stayed put for SETTLED seconds."""
        before = len(self.events())
        action()
        timer = {"count": -1, "since": 0}

        def settled():
            count = len(self.events())
            if count != timer["count"]:
                timer.update(count=count, since=time.monotonic())
            return count > before and time.monotonic() - timer["since"] >= SETTLED
        wait_until(settled, "the focus moves and stays put")
        return self.events()[before:]

    def close(self):
        self.stop.touch()
        try:
            self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
