"""The program on Wayland, with QT_QPA_PLATFORM=wayland, on weston: with its
X11 back end inside the private X server, which gives it a seat with a
keyboard, every drill judges a right and a wrong answer typed on that
keyboard, the message box is read through the accessibility tree, and
"Esci" ends the program with 0; on weston's headless back end, which
offers no input seat at all, a drill opens without a crash and SIGTERM
ends it with 0.

The windows cannot be found on X here: everything is read from the
accessibility tree, and the links are pressed through it."""

import os
import signal
from pathlib import Path

import pytest

from driver import Failure, wait_until
from numbrio import BASES, KINDS, MAIN, MESSAGE_BOX, MESSAGES, NEVER_RIGHT, _whole
from processes import end_group, start

SIZE = (1024, 768)


@pytest.fixture(params=["x11", "headless"])
def weston(request, session):
    """weston on a socket of its own in the desktop's runtime folder; the
    environment a program needs to use it."""
    backend = request.param
    socket = f"wayland-numbrio-{backend}"
    log = session.tmp / f"weston-{backend}.log"
    process = start(["weston", f"--backend={backend}-backend.so", f"--socket={socket}", f"--width={SIZE[0]}",
                     f"--height={SIZE[1]}", "--idle-time=0"], session.env, log)
    path = Path(session.env["XDG_RUNTIME_DIR"]) / socket
    try:
        wait_until(lambda: path.exists() or process.poll() is not None, "weston listens")
        if process.poll() is not None:
            raise Failure(f"weston ended: {log.read_text(errors='replace')}")
        yield backend, {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": socket}
    finally:
        end_group(process)


def window(program, title):
    """The program's window titled so, once it shows."""
    def showing():
        return next((node for node in program.app().children
                     if node.name == title and "showing" in node.states), None)
    return wait_until(showing, f"the window {title!r} shows on weston")


def wait_hidden(program, title):
    wait_until(lambda: all(node.name != title or "showing" not in node.states for node in program.app().children),
               f"the window {title!r} is gone")


def keyboard_into_weston(session):
    """Makes weston's own X window the one that takes the keyboard."""
    output = wait_until(lambda: next((w for w in session.windows() if w.title.startswith("Weston")), None),
                        "weston shows its output window")
    output.activate()
    session.wait_active(output, "weston's output window")


def judge(program, session, drill, answer):
    """Types the answer on weston's keyboard, presses Enter, and returns
    the message box's text, dismissed with Enter."""
    box = drill.get("risultato")
    wait_until(lambda: "focused" in box.states, f"{drill.name}: the answer box has the focus")
    session.type_text(str(answer))
    wait_until(lambda: box.text == str(answer), f"{drill.name}: the answer box holds {answer}")
    session.key("Return")
    message = window(program, MESSAGE_BOX)
    wait_until(lambda: "active" in message.states, "the message box takes the keyboard")
    labels = [node.name for node in message.find_all(role="label", showing=True) if node.name]
    session.key("Return")
    wait_hidden(program, MESSAGE_BOX)
    wait_until(lambda: box.text == "", f"{drill.name}: the answer box is emptied for the next exercise")
    return labels


def test_drills_on_weston(session, weston, numbrio_command):
    backend, env = weston
    program = session.launch(numbrio_command, env=env)
    main = window(program, MAIN)
    if backend == "headless":
        # No seat at all here, yet Qt 6.4's Wayland input context would reach
        # through one as soon as the answer box is painted.
        main.get(KINDS["Addizioni"].link).do("press")
        window(program, KINDS["Addizioni"].title).get("risultato")
        program.expect_running("a drill open where the compositor has no seat")
        os.kill(program.pid, signal.SIGTERM)
        assert program.wait_exit() == 0
        return

    keyboard_into_weston(session)
    for kind in KINDS.values():
        main.get(kind.link).do("press")
        drill = window(program, kind.title)
        numbers = [_whole(drill.get(name).text, kind.title) for name in ("primo numero", "secondo numero")]
        base = numbers[1] if kind.link == "Divisioni" else None
        assert base is None or base in BASES
        right = kind.result(*numbers, base)
        assert judge(program, session, drill, right) == [MESSAGES["smile"]], f"{kind.title}: {numbers}, {right}"
        assert judge(program, session, drill, NEVER_RIGHT) == [MESSAGES["sad"]], kind.title
        drill.get("Chiudi").do("press")
        wait_hidden(program, kind.title)
    main.get("Esci").do("press")
    assert program.wait_exit() == 0
