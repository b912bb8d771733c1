"""The desktop tests on Numbrio.exe under Wine: the platform-neutral cases of
tests/desktop, the same functions, with the program started by Wine and its
controls read off the screen (seen.py), as Wine keeps a Windows program's
accessibility tree to itself. Wine maps the program's windows to X windows
and owned windows to transient ones, so what the window manager and a
taskbar see is read from X as on Linux.

    WINEPREFIX=build-windows/wine python3 -m pytest tests/wine/test_desktop_exe.py --build build-windows
"""

import pytest

from driver import OPENBOX, Session, wait_until
from numbrio import MAIN
from seen import WineNumbrio, WineProgram
from under_wine import START, end_wine
from test_desktop import (test_enter_judges_once_and_leaves_nothing_in_the_box,  # noqa: F401
                          test_f10_enter_c_closes_the_program, test_minimised_and_restored_together,
                          test_moved_window_comes_back_where_it_was_left, test_one_taskbar_entry, test_tab_order)
from test_startup import test_each_way_of_closing_ends_the_program  # noqa: F401

# Cases that cannot hold under Wine for a reason outside the program; the
# conftest marks them expected to fail, strictly.
MODAL = ("Wine's X11 driver never sets _NET_WM_STATE_MODAL: a modal Windows window only disables its owner, "
         "and Wine 8.0's winex11 knows no such atom (its atom table names ABOVE, FULLSCREEN, MAXIMIZED_*, "
         "SKIP_PAGER, SKIP_TASKBAR and DEMANDS_ATTENTION of _NET_WM_STATE)")
HELP = "the help opens from the \"?\" menu's item, awaited in the accessibility tree, which Wine keeps to itself"
UNDER_WINE = {
    "test_one_taskbar_entry[a drill]": MODAL,
    "test_one_taskbar_entry[a drill and its message box]": MODAL,
    "test_one_taskbar_entry[the help]": HELP,
    "test_moved_window_comes_back_where_it_was_left[Guida]": HELP,
}


@pytest.fixture(scope="session")
def session(wine_env):
    """One desktop under openbox for the whole run; the Linux run covers the
    other window managers."""
    with Session(OPENBOX) as desktop:
        yield desktop
        end_wine(dict(desktop.env, **wine_env))


@pytest.fixture(scope="session")
def numbrio_command(exe):
    return ["wine", str(exe)]


@pytest.fixture
def numbrio(session, numbrio_command, wine_env):
    program = WineProgram(session, numbrio_command, dict(session.env, **wine_env))
    session.wait_window(MAIN, timeout=START)
    numbrio = WineNumbrio(session, program)
    yield numbrio
    program.kill()
    # The next start must not find this one's windows.
    wait_until(lambda: session.find_window(MAIN) is None, "the program's windows are gone")
