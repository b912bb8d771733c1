"""Processes of the desktop, each started in a process group of its own and
ended by that group's id, with all it started."""

import os
import select
import signal
import subprocess
import time

from waits import TIMEOUT, Failure


def start(argv, env, log, **options):
    """Starts argv in a group of its own, its output (unless options say
    otherwise) going to the file log."""
    with open(log, "wb") as out:
        return subprocess.Popen([str(a) for a in argv], env=env, stdin=subprocess.DEVNULL,
                                stdout=options.pop("stdout", out), stderr=options.pop("stderr", out),
                                start_new_session=True, **options)


def read_line(stream_fd, what, timeout=TIMEOUT):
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


def end_group(process, grace=2.0):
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


class BusyCore:
    """One processor core kept busy by another process, as on an old school
    PC with something else running: `with BusyCore(): ...`."""

    def __enter__(self):
        self.process = subprocess.Popen(["/bin/sh", "-c", "while :; do :; done"], stdin=subprocess.DEVNULL,
                                        start_new_session=True)
        return self

    def __exit__(self, *exc):
        end_group(self.process)
