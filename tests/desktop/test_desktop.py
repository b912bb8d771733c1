"""The program's windows as the desktop sees them: one taskbar entry whatever
is open, minimised and restored together (these under each window manager
of the desktop driver, with the taskbar read from its own side), a moved window back where it was
left; keys that reach the menu bar and the division bases, Enter judging
once, the tab order of a drill, each stop shown by what a key does there;
and quitting, which always works and always ends with status 0."""

import os
import signal
import time
from pathlib import Path

import pytest
from Xlib import Xutil

from driver import Failure, wait_until
from numbrio import BASES, KINDS, MAIN, MESSAGE_BOX, NEVER_RIGHT, Numbrio
from taskbar import UNTITLED, taskbar_of

GUIDA = "Guida"


def ewmh_entries(session):
    """The windows an EWMH taskbar lists by the rules alone: managed, not
    transient for another managed window, not asking to be left out."""
    managed = session.windows()
    ids = {window.id for window in managed}
    return [window for window in managed
            if not (window.transient_for is not None and window.transient_for.id in ids)
            and "_NET_WM_STATE_SKIP_TASKBAR" not in window.states]


def open_guida(numbrio):
    """Opens the help as a child would from the keyboard: F10, right to "?",
    Enter, G."""
    session = numbrio.session
    session.wait_active(numbrio.window, "the main window, before F10")
    session.key("F10", "Right", "Return")
    numbrio.node.wait_find("Guida", role="menu item")
    session.key("g")
    return session.wait_window(GUIDA)


def open_with_answer_judged(numbrio):
    drill = numbrio.open_drill("Addizioni")
    drill.judge("Return")
    drill.outcome()
    return drill


def open_with_message_box(numbrio):
    """A drill and its message box, read from X alone: under icewm the
    program's idea of the box's place is off by the title bar, which
    the accessibility tree would be waited on for."""
    numbrio.open_drill("Addizioni").judge("Return")
    numbrio.session.wait_active(numbrio.session.wait_window(MESSAGE_BOX), "the answer judged")


OPENINGS = {
    "a drill": lambda numbrio: numbrio.open_drill("Addizioni"),
    "a drill and its message box": open_with_message_box,
    "the help": open_guida,
}


@pytest.mark.every_desktop
@pytest.mark.parametrize("opening", OPENINGS)
def test_one_taskbar_entry(numbrio, opening):
    session = numbrio.session
    OPENINGS[opening](numbrio)
    assert [window.title for window in ewmh_entries(session)] == [MAIN]
    assert taskbar_of(session).entries() in ([MAIN], [UNTITLED]), "what the taskbar lists"
    main = numbrio.window
    for window in session.windows():
        if window == main:
            assert "_NET_WM_WINDOW_TYPE_NORMAL" in window.types
            continue
        assert "_NET_WM_WINDOW_TYPE_DIALOG" in window.types, window
        assert "_NET_WM_STATE_MODAL" in window.states, window
        # The message box stands in front of the drill, the others of the main window.
        owner = session.find_window(KINDS["Addizioni"].title) if window.title == MESSAGE_BOX else main
        assert window.transient_for == owner, window


@pytest.mark.every_desktop
def test_minimised_and_restored_together(numbrio):
    taskbar = taskbar_of(numbrio.session)
    drill = numbrio.open_drill("Sottrazioni")
    drill.window.move(40, 30)
    place = drill.window.geometry

    taskbar.minimise(numbrio.window)
    for window in (numbrio.window, drill.window):
        wait_until(lambda: window.wm_state == Xutil.IconicState and not window.viewable,
                   f"{window.title!r} is minimised with the main window")

    taskbar.restore(numbrio.window)
    for window in (numbrio.window, drill.window):
        wait_until(lambda: window.wm_state == Xutil.NormalState and window.viewable,
                   f"{window.title!r} is back with the main window")
    # The window manager maps the frame a moment before it has put it back
    # in place; a drill left anywhere else fails here.
    wait_until(lambda: drill.window.geometry == place, f"the drill is back at {place}, not {drill.window.geometry}")
    drill.expect_typing_lands("", "the drill restored")
    drill.close("alt_d")
    numbrio.quit("after restoring")


REOPEN = {
    **{link: (lambda link: lambda numbrio: numbrio.click_link(link))(link) for link in KINDS},
    GUIDA: open_guida,
}


@pytest.mark.parametrize("which", REOPEN)
def test_moved_window_comes_back_where_it_was_left(numbrio, which):
    session = numbrio.session
    title = KINDS[which].title if which in KINDS else GUIDA
    numbrio.move_aside()
    REOPEN[which](numbrio)
    window = session.wait_window(title)
    first = window.geometry
    window.move(first.x // 2 + 17, first.y // 2 + 11)
    moved = window.geometry
    assert moved != first
    window.close()
    session.wait_gone(title)
    session.wait_active(numbrio.window, f"{title} closed")

    REOPEN[which](numbrio)
    window = session.wait_window(title)
    session.wait_active(window, f"{title} opened again")
    assert window.geometry == moved
    window.close()
    session.wait_gone(title)
    numbrio.quit(f"after {title}")


def test_base_chosen_with_an_arrow_key_hands_the_focus_back(numbrio):
    session, program = numbrio.session, numbrio.program
    drill = numbrio.open_drill("Divisioni")
    drill.expect_focused_answer("", "the division just opened")
    session.key("shift+Tab", "shift+Tab")
    wait_until(lambda: program.focused() is not None and program.focused().name == "Divisioni base 2",
               "Shift+Tab twice from the answer box reaches the selected base")
    session.key("Right")
    drill.base = 5
    drill.expect_focused_answer("", "base 5 chosen with the Right key")
    assert drill.exercise() == (BASES[5], 5, BASES[5] // 5)
    session.type_text(str(BASES[5] // 5))
    drill.judge("Return")
    drill.expect_outcome("smile", "the right answer to the start of base 5")
    drill.dismiss("Return", "base 5")
    drill.close("alt_d")
    numbrio.quit("after base 5")


def test_enter_judges_once_and_leaves_nothing_in_the_box(numbrio):
    session = numbrio.session
    numbrio.move_aside()
    drill = numbrio.open_drill("Addizioni")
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
    numbrio.quit("after Enter")


# The tab stops after the answer box, forward, until the cycle is back at it.
TAB_CYCLES = {
    "Addizioni": ("Calcola", "Chiudi", "primo numero", "secondo numero"),
    "Moltiplicazioni": ("Calcola", "Chiudi", "primo numero", "secondo numero"),
    "Divisioni": ("Calcola", "Chiudi", "secondo numero", "the base", "primo numero"),
}


@pytest.mark.parametrize("link", TAB_CYCLES)
def test_tab_order(numbrio, link):
    """Each stop is shown by what a key does there: Space on "Calcola"
    judges, Right on the selected base chooses the next one, Space on
    "Chiudi" closes; a whole cycle, either way, is back in the answer box."""
    session, cycle = numbrio.session, TAB_CYCLES[link]
    numbrio.move_aside()
    drill = numbrio.open_drill(link)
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
    numbrio.quit(f"after the tab order of {link}")


def test_f10_enter_c_closes_the_program(numbrio):
    numbrio.session.wait_active(numbrio.window, "the main window at start-up")
    numbrio.session.key("F10", "Return", "c")
    assert numbrio.program.wait_exit() == 0


def test_without_a_screen_reader_the_links_take_no_focus(session, numbrio_command):
    """As on Windows, while no screen reader listens: Tab and Enter in the
    main window open no drill, and F10 Enter C, which follows, still closes
    the program. Started as from a desktop, nothing forcing accessibility on
    (Qt 6.8 turns its bridge on wherever the accessibility bus is, listened
    to or not)."""
    program = session.launch(numbrio_command, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": None})
    main = session.wait_window(MAIN)
    session.wait_active(main, "the main window at start-up")
    session.key("Tab", "Return", "F10", "Return", "c")
    assert program.wait_exit() == 0, "Tab and Enter opened a window"


# --- quitting with a drill and its message box open --------------------------

def quit_by_sigterm(numbrio, _session_manager):
    os.kill(numbrio.program.pid, signal.SIGTERM)


def quit_by_menu_over_atspi(numbrio, _session_manager):
    numbrio.program.window_node(MAIN).get("Close", role="menu item").do("press")


QUITS = {"SIGTERM": quit_by_sigterm, "File > Close over AT-SPI": quit_by_menu_over_atspi}


@pytest.mark.parametrize("way", QUITS)
def test_quitting_always_works(numbrio, way):
    open_with_answer_judged(numbrio)
    QUITS[way](numbrio, None)
    assert numbrio.program.wait_exit(timeout=1.0) == 0


def wait_athena_window(session, name, timeout=30):
    """xsm's windows carry their names in WM_NAME only. It may take its time
    to show the first on a busy machine."""
    def shown():
        for window in session.windows(every=True):
            if window.x.get_wm_name() == name and window.viewable:
                return window
        return None
    return wait_until(shown, f"xsm shows its window {name!r}", timeout)


class SessionManager:
    """xsm, the X session manager, with an empty session; the program joins
    it through SESSION_MANAGER. Its shutdown, with a checkpoint, is asked for
    through its own window as a user would."""

    def __init__(self, session):
        self.session = session
        self.home = Path(session.env["HOME"])
        self.address_file = session.tmp / "session-manager"
        announce = session.tmp / "announce"
        announce.write_text(f'#!/bin/sh\necho "$SESSION_MANAGER" > {self.address_file}\nexec sleep 600\n')
        announce.chmod(0o755)
        (self.home / ".xsmstartup").write_text(f"{announce}\n")
        # Now and then xsm stops short of showing its window, waiting on the
        # lock of its authority file; another start, with a file of its own,
        # goes through.
        for attempt in range(3):
            self.address_file.unlink(missing_ok=True)
            self.env = {"ICEAUTHORITY": str(session.tmp / f"ICEauthority-{attempt}")}
            self.process = session.launch(["xsm"], env=self.env)
            try:
                self.window = wait_athena_window(session, "xsm: Default", timeout=10)
                break
            except Failure:
                if attempt == 2:
                    raise
                self.process.kill()
        self.address = wait_until(lambda: self.address_file.exists() and self.address_file.read_text().strip(),
                                  "xsm starts its session")

    def shutdown_with_checkpoint(self, name):
        session = self.session
        self.window.move(1000, 900)
        panel = self.window.geometry
        # Its four buttons stand two by two; "Shutdown" is the last, and opens a menu.
        button = (panel.x + panel.width * 3 // 4, panel.y + panel.height * 3 // 4)
        for attempt in range(3):
            session.press(*button)
            time.sleep(0.2)  # the menu pops up under the pointer
            session.move_pointer(button[0], button[1] + 20)  # "With Checkpoint"
            time.sleep(0.2)
            session.release(button[0], button[1] + 20)
            try:
                dialog = wait_athena_window(session, "Shutdown", timeout=5)
                break
            except Failure:
                if attempt == 2:
                    raise
        box = dialog.geometry
        # The dialog may miss what comes while it is still settling; the name
        # is written afresh each time (Ctrl+A, Ctrl+K empty the line).
        for attempt in range(3):
            session.click(box.x + box.width * 3 // 4, box.y + 24)  # "Session name"
            session.key("ctrl+a", "ctrl+k")
            session.type_text(name)
            session.click(box.x + 30, box.bottom - 14)  # its "Shutdown" button
            try:
                wait_until(lambda: not dialog.viewable, "xsm takes the shutdown", timeout=3)
                break
            except Failure:
                if attempt == 2:
                    raise

    def saved(self, name):
        return (self.home / f".XSM-{name}").read_text()


def test_session_manager_quit_ends_it_and_keeps_no_restart_command(session, numbrio_command, numbrio_path):
    manager = SessionManager(session)
    numbrio = Numbrio.start(session, numbrio_command, env={"SESSION_MANAGER": manager.address, **manager.env})
    open_with_answer_judged(numbrio)
    manager.shutdown_with_checkpoint("prova")
    assert numbrio.program.wait_exit() == 0
    saved = wait_until(lambda: (manager.home / ".XSM-prova").exists() and manager.saved("prova"),
                       "xsm saves the session")
    assert "Numbrio" not in saved and numbrio_path not in saved
    assert not (manager.home / ".dbus").exists()
