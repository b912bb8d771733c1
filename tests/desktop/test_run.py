"""`script/run` on a machine with no display, as a newcomer first runs it:
it starts the program on a virtual X server of its own under openbox, and
the screenshot it announces shows the main window, framed by the window
manager, pixel for pixel as the program draws it on the tests' desktop. Run
several times with the machine as it is and several beside busy loops that
keep every core busy: a window mapped while the window manager was still
starting was left unshown (a black screenshot) in some runs and not in
others."""

import os
import subprocess
import sys
import tempfile
from pathlib import Path

import pytest

from driver import Failure, Image, wait_until
from processes import end_group, start

RUN = Path(__file__).resolve().parents[2] / "script/run"
RUNS = 4
# What a newcomer's shell has of a desktop: nothing.
DESKTOP = ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER")
DESKTOP_PREFIXES = ("DBUS_", "AT_SPI", "QT_", "XDG_")


@pytest.fixture(scope="module")
def main_window(session, numbrio_command):
    """The main window's inside as the program paints it on the tests' desktop."""
    program = session.launch(numbrio_command)
    window = session.wait_window("Numbrio")
    session.wait_active(window, "the main window")
    pictures = []

    def painted():
        picture = session.grab(window.geometry)
        pictures.append(picture)
        return len(pictures) > 1 and picture == pictures[-2] and not uniform(picture)

    wait_until(painted, "the main window is painted")
    window.close()
    assert program.wait_exit() == 0
    session.wait_gone("Numbrio")
    return pictures[-1]


def uniform(picture):
    return picture.rgb == picture.rgb[:3] * (picture.width * picture.height)


def find(picture, screen):
    """Where picture lies in screen, pixel for pixel: (x, y) or None."""
    width, row = picture.width * 3, picture.height // 4  # a row through the picture and the figure
    needle = picture.rgb[row * width:(row + 1) * width]
    stride = screen.width * 3
    for y in range(row, screen.height - picture.height + row + 1):
        line = screen.rgb[y * stride:(y + 1) * stride]
        at = line.find(needle)
        while at >= 0:
            if at % 3 == 0:
                x, top = at // 3, y - row
                block = b"".join(screen.rgb[(top + r) * stride + at:(top + r) * stride + at + width]
                                 for r in range(picture.height))
                if block == picture.rgb:
                    return x, top
            at = line.find(needle, at + 1)
    return None


@pytest.fixture
def busy():
    """A busy loop on every core while the test runs."""
    loops = [start([sys.executable, "-c", "while True: pass"], None, os.devnull)
             for _ in range(os.cpu_count() or 2)]
    yield
    for loop in loops:
        end_group(loop)


@pytest.mark.parametrize("load", ["as it is", "every core busy"])
def test_screenshot_shows_the_main_window(request, main_window, numbrio_path, load):
    if load == "every core busy":
        request.getfixturevalue("busy")
    with tempfile.TemporaryDirectory(prefix="numbrio-run-") as folder:
        env = {k: v for k, v in os.environ.items() if k not in DESKTOP and not k.startswith(DESKTOP_PREFIXES)}
        env["HOME"] = folder
        for run in range(1, RUNS + 1):
            screenshot = Path(folder, f"screenshot-{run}.png")
            done = subprocess.run([RUN, numbrio_path, screenshot], env=env, capture_output=True, text=True,
                                  timeout=60)
            what = f"run {run} of {RUNS} ({load})"
            assert done.returncode == 0, f"{what}: script/run ended with {done.returncode}:\n{done.stderr}"
            assert f"Screenshot: {screenshot}" in done.stdout, f"{what}: {done.stdout}"
            shown = Image.load(screenshot)
            place = find(main_window, shown)
            if place is None or place[1] == 0:
                kept = Path(tempfile.mkdtemp(prefix="numbrio-run-"))
                shown.save_png(kept / "screenshot.png")
                main_window.save_png(kept / "main-window.png")
                raise Failure(f"{what}: the screenshot does not show the main window "
                              + ("framed by the window manager" if place else "as the program paints it")
                              + f": {kept}")
