"""The desktop tests on Numbrio.exe under Wine: the platform-neutral cases of
tests/desktop, the same functions, with the program started by Wine and its
controls read off the screen (seen.py), as Wine keeps a Windows program's
accessibility tree to itself. Wine maps the program's windows to X windows
and owned windows to transient ones, so what the window manager and a
taskbar see is read from X as on Linux.

Two keyboard cases are written here, on the shared driver only, as the
Linux desktop tests have no match for them yet: Enter judges once, and the
tab order of a drill and of Divisioni, each stop shown by what a key does
there.

    WINEPREFIX=build-windows/wine python3 -m pytest tests/wine/test_desktop_exe.py --build build-windows
"""

import os

import pytest

from driver import OPENBOX, Session, wait_until
from numbrio import MAIN, MESSAGE_BOX, NEVER_RIGHT, Numbrio
from seen import START, WineProgram, end_wine
from test_desktop import (test_f10_enter_c_closes_the_program, test_minimised_and_restored_together,  # noqa: F401
                          test_moved_window_comes_back_where_it_was_left, test_one_taskbar_entry)
from test_startup import test_each_way_of_closing_ends_the_program  # noqa: F401

# Cases that cannot hold under Wine for a reason outside the program; the
# conftest marks them expected to fail, strictly.
UNDER_WINE = {
    "test_one_taskbar_entry[a drill]":
        "Wine's X11 driver never sets _NET_WM_STATE_MODAL: a modal Windows window only disables its owner",
    "test_one_taskbar_entry[a drill and its message box]":
        "Wine's X11 driver never sets _NET_WM_STATE_MODAL: a modal Windows window only disables its owner",
    "test_one_taskbar_entry[the help]":
        "the help opens from the \"?\" menu's item, awaited in the accessibility tree, which Wine keeps to itself",
    "test_moved_window_comes_back_where_it_was_left[Guida]":
        "the help opens from the \"?\" menu's item, awaited in the accessibility tree, which Wine keeps to itself",
}


@pytest.fixture(scope="session")
def wine_env():
    env = {k: os.environ[k] for k in ("WINEPREFIX", "WINEDEBUG", "WINEDLLOVERRIDES") if k in os.environ}
    if "WINEPREFIX" not in env:
        pytest.fail("WINEPREFIX is needed (script/windows makes one)", pytrace=False)
    return env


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
    numbrio = Numbrio(session, program)
    yield numbrio
    program.kill()
    # The next start must not find this one's windows.
    wait_until(lambda: session.find_window(MAIN) is None, "the program's windows are gone")


@pytest.fixture
def main(numbrio):
    numbrio.move_aside()
    return numbrio


def test_enter_judges_once_and_leaves_nothing_in_the_box(session, main):
    drill = main.open_drill("Addizioni")
    session.type_text(str(NEVER_RIGHT))
    drill.expect_focused_answer(str(NEVER_RIGHT), "the answer typed")
    session.key("Return")
    drill.expect_outcome("sad", f"Enter after {NEVER_RIGHT}")
    drill.dismiss("Return", f"Enter after {NEVER_RIGHT}")
    # A second judgement would bring a second message box to the front;
    # the probe lands in the emptied box only if there is none.
    session.wm_round_trip()
    drill.expect_typing_lands("", "the message box dismissed after one Enter")
    assert session.find_window(MESSAGE_BOX) is None
    drill.close("alt_d")
    main.quit("after Enter")


# The tab stops after the answer box, forward, until the cycle is back at it.
TAB_CYCLES = {
    "Addizioni": ("Calcola", "Chiudi", "primo numero", "secondo numero"),
    "Moltiplicazioni": ("Calcola", "Chiudi", "primo numero", "secondo numero"),
    "Divisioni": ("Calcola", "Chiudi", "secondo numero", "the base", "primo numero"),
}


@pytest.mark.parametrize("link", TAB_CYCLES)
def test_tab_order(session, main, link):
    """Each stop is shown by what a key does there: Space on "Calcola"
    judges, Right on the selected base chooses the next one, Space on
    "Chiudi" closes; a whole cycle, either way, is back in the answer box."""
    cycle = TAB_CYCLES[link]
    drill = main.open_drill(link)
    drill.expect_typing_lands("", "just opened")
    for way in ("Tab", "shift+Tab"):
        session.key(*[way] * (len(cycle) + 1))
        drill.expect_typing_lands("", f"{way} round the whole cycle")

    session.key(*["Tab"] * (cycle.index("Calcola") + 1), "space")
    drill.expect_outcome("sad", "Space on the stop after the answer box")
    drill.dismiss("Return", "Space on Calcola")
    drill.expect_typing_lands("", "the answer judged with Space on Calcola")

    if "the base" in cycle:
        session.key(*["Tab"] * (cycle.index("the base") + 1), "Right")
        base = drill.control("Divisioni base 5")
        wait_until(lambda: "checked" in base.states, "Right on the selected base chooses base 5")
        drill.base = 5
        drill.expect_typing_lands("", "base 5 chosen from the keyboard")

    session.key(*["shift+Tab"] * (len(cycle) - cycle.index("Chiudi")))
    drill.close("space")
    main.quit(f"after the tab order of {link}")
