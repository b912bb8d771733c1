"""Numbrio.exe read as a Windows screen reader reads it: through UI
Automation's client (IUIAutomation), from a process of its own (uia.exe,
built from uia.c), while a person drives the program with the keyboard.
Narrator and NVDA take a window's element when it comes to the front, walk
the elements below it, hear each focus change from UI Automation's events
and speak the focused element's name and description; they activate a link
through its Invoke pattern.

    WINEPREFIX=build-windows/wine python3 -m pytest tests/wine/test_uia.py --build build-windows
"""

import pytest

from driver import OPENBOX, Session
from numbrio import KINDS, MAIN, MESSAGE_BOX, MESSAGES
from uia import Reader
from under_wine import START, end_wine


@pytest.fixture(scope="module")
def desktop(wine_env):
    with Session(OPENBOX) as session:
        yield session
        end_wine(dict(session.env, **wine_env))


@pytest.fixture(scope="module")
def numbrio(desktop, exe, wine_env):
    env = dict(desktop.env, **wine_env)
    program = desktop.launch(["wine", str(exe)], env=env)
    desktop.wait_window(MAIN, timeout=START)
    yield program
    program.kill()


@pytest.fixture(scope="module")
def reader(desktop, numbrio, wine_env):
    return Reader(desktop, dict(desktop.env, **wine_env))


@pytest.fixture(scope="module")
def focus(reader):
    watch = reader.watch()
    yield watch
    watch.close()


def test_the_main_window_and_its_links(reader):
    window, *below = reader.tree(MAIN)
    assert (window.depth, window.type, window.name) == (0, "Window", MAIN)
    links = [(e.name, e.patterns) for e in below if e.type == "Hyperlink"]
    assert links == [(name, ("Invoke",)) for name in (*KINDS, "Esci")]


def exercise(reader, title):
    """The operands and the answer box of the drill, as its elements read."""
    elements = {e.name: e for e in reader.tree(title)}
    a, b = (int(elements[name].value) for name in ("primo numero", "secondo numero"))
    return a, b, elements["risultato"]


def test_a_link_invoked_opens_its_drill_and_the_answer_box_reads_the_exercise(desktop, reader, focus):
    kind = KINDS["Addizioni"]
    events = focus.after(lambda: reader.invoke(MAIN, kind.link))
    desktop.wait_window(kind.title)
    a, b, answer = exercise(reader, kind.title)
    assert (answer.type, answer.description, answer.focused) == ("Edit", f"{a} più {b} uguale", True)
    assert [(e.type, e.name, e.description) for e in events][-1:] == [("Edit", "risultato", answer.description)]


@pytest.mark.parametrize("dismiss", ["Return", "space", "Invoke"])
def test_one_focus_event_for_the_answer_box_per_new_exercise(desktop, reader, focus, dismiss):
    """A right answer, its message box read and dismissed (by Return, the
    space bar, or OK's Invoke pattern as a screen reader's user activates
    it); the answer box of the new exercise is announced once."""
    title = KINDS["Addizioni"].title
    a, b, _ = exercise(reader, title)
    desktop.wait_active(desktop.wait_window(title), "the drill takes the keyboard")
    desktop.type_text(str(a + b))
    events = focus.after(lambda: desktop.key("Return"))
    desktop.wait_window(MESSAGE_BOX)
    elements = reader.tree(MESSAGE_BOX)
    assert [(e.type, e.name) for e in elements if e.type in {"Text", "Button"}] == \
        [("Text", MESSAGES["smile"]), ("Button", "OK")]
    assert [(e.type, e.name) for e in events][-1:] == [("Button", "OK")]

    if dismiss == "Invoke":
        events = focus.after(lambda: reader.invoke(MESSAGE_BOX, "OK"))
    else:
        events = focus.after(lambda: desktop.key(dismiss))
    desktop.wait_gone(MESSAGE_BOX)
    a2, b2, answer = exercise(reader, title)
    announced = [e for e in events if e.name == "risultato"]
    assert len(announced) == 1, f"the new exercise's answer box got {len(announced)} focus events: {events}"
    assert announced[0].description == f"{a2} più {b2} uguale"
