"""A desktop without a session bus (startx, an old display manager): the
program launches no bus of its own, leaves nothing running and writes
nothing under HOME or the runtime folder. Its accessibility is off there:
Qt 6.4 finds the accessibility bus only through the session bus."""

import os
from pathlib import Path

from accessibility import applications
from numbrio import MAIN

NO_BUS = {"DBUS_SESSION_BUS_ADDRESS": None}


def files(session):
    """Every file and folder under HOME and the runtime folder."""
    found = set()
    for name in ("HOME", "XDG_RUNTIME_DIR"):
        for folder, dirs, names in os.walk(session.env[name]):
            found.update(str(Path(folder, n)) for n in dirs + names)
    return found


def bus_daemons(session):
    """The D-Bus daemons started from this desktop's environment."""
    marker = f"NUMBRIO_DESKTOP_SESSION={session.tmp}".encode()
    found = set()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if Path(f"/proc/{pid}/comm").read_text().strip() in ("dbus-daemon", "dbus-launch") \
                    and marker in Path(f"/proc/{pid}/environ").read_bytes().split(b"\0"):
                found.add(pid)
        except OSError:
            continue
    return found


def test_no_session_bus(session, numbrio_command):
    daemons, before = bus_daemons(session), files(session)
    program = session.launch(numbrio_command, env=NO_BUS)
    main = session.wait_window(MAIN)
    session.wm_round_trip()
    # Qt 6.4's bridge looks for the accessibility bus through the session
    # bus only: the root window's AT_SPI_BUS is read after that, and an
    # AT_SPI_BUS_ADDRESS given by hand connects without registering.
    assert all(app.process_id != program.pid for app in applications()), "on the accessibility bus"
    main.close()
    assert program.wait_exit() == 0
    assert bus_daemons(session) == daemons, "a D-Bus daemon is left running"
    assert files(session) - before == set()
