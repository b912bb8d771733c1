"""The program on Wayland, with QT_QPA_PLATFORM=wayland, on weston: with its
X11 back end inside the private X server, which gives it a seat with a
keyboard, every drill judges a right and a wrong answer typed on that
keyboard, the message box is read through the accessibility tree, and
"Esci" ends the program with 0; on weston's headless back end, which
offers no input seat at all, a drill opens without a crash and SIGTERM
ends it with 0. The message box's caption is whole in the title bar that Qt
draws itself there.

The windows cannot be found on X here: everything is read from the
accessibility tree, and the links are pressed through it."""

import os
import signal
from pathlib import Path

import pytest

from driver import Failure, Rect, wait_until
from numbrio import BASES, KINDS, MAIN, MESSAGE_BOX, MESSAGES, NEVER_RIGHT, _whole
from processes import end_group, start

SIZE = (1024, 768)
# Qt's own title bar on Wayland: 30 pixels high, sides of 3 around the window;
# the title between the window's icon and the three buttons at the right.
TITLE_BAR, SIDE, ICON_END, BUTTONS = 30, 3, 35, 77


# Under LeakSanitizer, what Qt's Wayland platform and the libraries beneath it
# keep until the process ends is not the program's leak.
WAYLAND_LEAKS = ("libwayland-client.so", "libxkbcommon.so", "libQt6WaylandClient.so", "libqwayland", "_dl_map_object")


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


# The operator each drill names for a screen reader, which tells the drills apart.
OPERATORS = {"Addizioni": "più", "Sottrazioni": "meno", "Moltiplicazioni": "per", "Divisioni": "diviso"}


def titled(node, title):
    """Whether the accessible window is the one titled so. A screen reader
    hears the message box named by its message and a drill by its exercise
    (weston gives no X window to compare places with): those are known by
    what they hold."""
    if title == MESSAGE_BOX:
        return node.find("OK") is not None
    kind = next((kind for kind in KINDS.values() if kind.title == title), None)
    if kind is not None:
        return node.find(OPERATORS[kind.link]) is not None
    return node.name == title


def window(program, title):
    """The program's window titled so, once it shows."""
    def showing():
        return next((node for node in program.app().children
                     if "showing" in node.states and titled(node, title)), None)
    return wait_until(showing, f"the window {title!r} shows on weston")


def wait_hidden(program, title):
    wait_until(lambda: not any("showing" in node.states and titled(node, title) for node in program.app().children),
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
    # After a verdict the answer box is a new object to a screen reader, so
    # that its focus is news: it is looked up again.
    wait_until(lambda: drill.get("risultato").text == "", f"{drill.name}: the answer box is emptied for the next exercise")
    return labels


def test_drills_on_weston(session, weston, numbrio_command):
    backend, env = weston
    program = session.launch(numbrio_command, env=env, leaks=WAYLAND_LEAKS)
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


def title_bar(picture, width):
    """Where a title bar as wide as a window of this width is in the picture:
    its rectangle, and the colour it is filled with; None if none shows.
    A title bar's row above the icon and buttons, and its last rows, are of
    one colour from side to side; the rows between are not."""
    frame = width + 2 * SIDE
    stride = picture.width * 3

    def runs(y):
        """The runs of one colour exactly `frame` pixels long in row y: {left: colour}."""
        row = picture.rgb[y * stride:(y + 1) * stride]
        found, start = {}, 0
        for x in range(1, picture.width + 1):
            if x == picture.width or row[3 * x:3 * x + 3] != row[3 * start:3 * start + 3]:
                if x - start == frame:
                    found[start] = row[3 * start:3 * start + 3]
                start = x
        return found

    rows = [runs(y) for y in range(picture.height)]
    for y in range(3, picture.height - TITLE_BAR + 3):
        for x, colour in rows[y].items():
            below = y + TITLE_BAR - 3
            if rows[y + 1].get(x) != colour and all(rows[row].get(x) == colour for row in range(below - 3, below)):
                return Rect(x, y - 3, frame, TITLE_BAR), colour
    return None


# weston shows its output on the X server with its X11 back end only.
@pytest.mark.parametrize("weston", ["x11"], indirect=True)
def test_message_box_caption_is_whole(session, weston, numbrio_command):
    """Qt centres the title on its title bar, in a font of its own, and cuts
    it short of the buttons: the caption is whole when its ink is centred."""
    program = session.launch(numbrio_command, env=weston[1], leaks=WAYLAND_LEAKS)
    main = window(program, MAIN)
    keyboard_into_weston(session)
    main.get(KINDS["Addizioni"].link).do("press")
    drill = window(program, KINDS["Addizioni"].title)
    box = drill.get("risultato")
    wait_until(lambda: "focused" in box.states, "the answer box has the focus")
    session.type_text(str(NEVER_RIGHT))
    session.key("Return")
    message = window(program, MESSAGE_BOX)
    output = next(w for w in session.windows() if w.title.startswith("Weston"))
    width = message.extents.width
    caption = []

    def centred():
        """Whether the caption's ink is as far left of the title bar's centre
        as right of it; what it found is kept for the failure message."""
        picture = session.grab(output.geometry)
        found = title_bar(picture, width)
        if found is None:
            return False
        bar, colour = found
        ink = [x for y in range(bar.y + 4, bar.y + bar.height - 4)
               for x in range(bar.x + ICON_END, bar.x + bar.width - BUTTONS)
               if picture.rgb[3 * (y * picture.width + x):3 * (y * picture.width + x) + 3] != colour]
        if not ink:
            return False
        centre = bar.x + bar.width / 2
        caption[:] = [centre - min(ink), max(ink) + 1 - centre]
        return abs(caption[0] - caption[1]) <= 3

    try:
        wait_until(centred, "the message box's caption is whole in its title bar on weston")
    except Failure:
        if not caption:
            raise
        pytest.fail(f"the caption is cut: it runs {caption[0]:g} pixels left of the title bar's centre "
                    f"and {caption[1]:g} right of it", pytrace=False)
    os.kill(program.pid, signal.SIGTERM)
    assert program.wait_exit() == 0
