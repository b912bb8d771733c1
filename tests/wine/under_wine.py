"""What every Wine test shares: the Wine environment script/windows sets,
how long Wine may take to start the program, the colours and places of the
main window by which a person finds its links, the small Windows helpers
built from C here, and quitting with "Esci"."""

import os
import subprocess
from pathlib import Path

from driver import Failure, Rect

# What script/windows sets for Wine: the build's prefix, Wine's own chatter
# off, no prompt for the .NET and HTML engines.
VARIABLES = ("WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES")
# Wine, its services and the program start in a few seconds; the first
# start in a new prefix takes longer.
START = 60
GREEN = (0, 128, 0)
BLUE = (0, 0, 255)
# The main window's client area at 96 dpi, and the top left of the links
# clicked by place, from its top left; the highest link starts at 224.
CLIENT = (630, 424)
LINKS = {"Divisioni": (303, 288), "Esci": (8, 354)}
LINKS_TOP = 224
LINK_HEIGHT = 37


def environment():
    """Wine's variables as script/windows set them; a failure without a prefix."""
    env = {name: os.environ[name] for name in VARIABLES if name in os.environ}
    if "WINEPREFIX" not in env:
        raise Failure("WINEPREFIX is needed (script/windows makes one)")
    return env


def end_wine(env):
    """Ends the prefix's Windows processes (its services outlive the program)."""
    subprocess.run(["wineserver", "-k"], env=env, check=False, timeout=60)


def windows_tool(name, folder):
    """tests/wine/NAME.c built with MinGW into folder/NAME.exe, once."""
    exe = Path(folder) / f"{name}.exe"
    if not exe.exists():
        subprocess.run(["x86_64-w64-mingw32-gcc", "-municode", "-O2", "-Wall", "-Wextra", "-Werror",
                        "-o", str(exe), str(Path(__file__).with_name(f"{name}.c")),
                        "-lole32", "-loleaut32", "-luuid"], check=True)
    return exe


def client_area(main):
    """The main window's client area, below its menu bar, in root coordinates."""
    inside = main.geometry
    return Rect(inside.x, inside.bottom - CLIENT[1], *CLIENT)


def quit_with_esci(session, program, main):
    """Clicks "Esci" on the main window; the program ends with status 0."""
    client = client_area(main)
    x, y = LINKS["Esci"]
    session.click(client.x + x + 20, client.y + y + LINK_HEIGHT // 2)
    session.wait_gone(main.title)
    try:
        status = program.wait_exit(START)
    except Failure:
        raise Failure(f"Numbrio.exe is still running after Esci; it wrote:\n{program.output()}") from None
    assert status == 0, f"exit status {status}; it wrote:\n{program.output()}"
