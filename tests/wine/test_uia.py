"""Numbrio.exe read as a Windows screen reader reads it: through UI
Automation's client (IUIAutomation), from a process of its own (uia.exe,
built from uia.c), while a person drives the program with the mouse and the
keyboard. Narrator and NVDA take a window's element when it comes to the
front, walk the elements below it, hear each focus change from UI
Automation's events and speak the focused element's name and description;
they activate a link through its Invoke pattern.

    WINEPREFIX=build-windows/wine python3 -m pytest tests/wine/test_uia.py --build build-windows
"""

import re

import pytest

from driver import OPENBOX, Failure, Session
from numbrio import KINDS, MAIN, MESSAGE_BOX, MESSAGES
from seen import WineNumbrio, WineProgram
from uia import Reader
from under_wine import START, end_wine

# What Wine 10's client cannot do, which the cases below meet first.
GET_PATTERN = ("IUIAutomationElement_GetCurrentPatternAs(found, UIA_InvokePatternId, "
               "&IID_IUIAutomationInvokePattern, (void **)&pattern)")
NO_PATTERNS = ("Wine 10's UI Automation client hands out no control pattern: IUIAutomationElement's "
               "GetCurrentPatternAs and GetCurrentPattern return E_NOTIMPL (0x80004001) for every pattern, so "
               "a link's Invoke pattern cannot be called from another process")


@pytest.fixture(scope="module")
def desktop(wine_env):
    with Session(OPENBOX) as session:
        yield session
        end_wine(dict(session.env, **wine_env))


@pytest.fixture(scope="module")
def numbrio(desktop, exe, wine_env):
    program = WineProgram(desktop, ["wine", str(exe)], dict(desktop.env, **wine_env))
    desktop.wait_window(MAIN, timeout=START)
    yield WineNumbrio(desktop, program)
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
    assert [e.name for e in below if e.type == "MenuItem"] == ["File", "Aiuto"]
    assert [e.name for e in below if e.type == "Hyperlink"] == [*KINDS, "Esci"]


@pytest.mark.xfail(strict=True, raises=AssertionError, reason=NO_PATTERNS)
def test_a_link_is_invoked_through_its_pattern(reader):
    found = reader.run("invoke", MAIN, "Esci", check=False)
    if found != [["failed", GET_PATTERN, "0x80004001"]]:
        # Anything but Wine's missing patterns is a failure of its own.
        assert found == [["invoked"]], found
        return
    assert found == [["invoked"]], "GetCurrentPatternAs(UIA_InvokePatternId) gave E_NOTIMPL"


def exercise(description, kind):
    """The operands a drill's answer box describes, as a screen reader speaks them."""
    words = {"Addizioni": "più", "Sottrazioni": "meno", "Moltiplicazioni": "per", "Divisioni": "diviso"}
    match = re.fullmatch(rf"(\d+) {words[kind.link]} (\d+) uguale", description)
    if not match:
        raise Failure(f"the answer box describes {description!r}, not an exercise of {kind.title!r}")
    return int(match[1]), int(match[2])


def answer_box(events):
    return [e for e in events if (e.type, e.name) == ("Edit", "risultato")]


@pytest.fixture(scope="module")
def drill(numbrio, focus):
    """Addizioni opened with a click; the focus events that brought."""
    events = focus.after(lambda: numbrio.open_drill("Addizioni"))
    return numbrio, KINDS["Addizioni"], events


def test_the_opened_drills_answer_box_is_focused_with_its_exercise(reader, drill):
    _, kind, events = drill
    assert answer_box(events), f"no focus event for the answer box: {events}"
    a, b = exercise(answer_box(events)[-1].description, kind)
    elements = {e.name: e for e in reader.tree(kind.title)}
    answer = elements["risultato"]
    assert (answer.type, answer.description, answer.focused) == ("Edit", f"{a} più {b} uguale", True)


@pytest.mark.parametrize("dismiss", ["Return", "space"])
def test_message_box_read_and_one_focus_event_per_new_exercise(desktop, reader, focus, drill, dismiss):
    """A right answer, its message box read and dismissed (by Return or the
    space bar); the answer box of the new exercise gets the focus once."""
    numbrio, kind, _ = drill
    a, b = exercise(answer_box(focus.events())[-1].description, kind)
    desktop.wait_active(desktop.wait_window(kind.title), "the drill takes the keyboard")
    desktop.type_text(str(a + b))
    events = focus.after(lambda: desktop.key("Return"))
    desktop.wait_window(MESSAGE_BOX)
    shown = [(e.type, e.name) for e in reader.tree(MESSAGE_BOX) if e.type in {"Text", "Button"}]
    assert shown == [("Text", MESSAGES["smile"]), ("Button", "OK")]
    assert [(e.type, e.name) for e in events][-1:] == [("Button", "OK")]

    events = focus.after(lambda: desktop.key(dismiss))
    desktop.wait_gone(MESSAGE_BOX)
    announced = answer_box(events)
    assert announced, f"no focus event for the new exercise's answer box: {events}"
    exercise(announced[-1].description, kind)
    assert len(announced) == 1, f"the new exercise's answer box got {len(announced)} focus events: {events}"
