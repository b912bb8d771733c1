"""Numbrio's windows as a child meets them, on top of the driver: the main
window with its links, the four drills, the message box and the faces.

Every control is found through the accessibility tree, by its name, and
clicked at the middle of its extents; no place or size is written down
here. What the drills may ask (the ranges of the numbers, the division
bases) is written down, since that is what the tests check.

    program = Numbrio.start(session, [path])
    drill = program.open_drill("Addizioni")
    a, b, result = drill.exercise()
    drill.enter_answer(result)
    drill.judge("Return")
    assert drill.outcome() == "smile"
    drill.dismiss("Return")
    drill.close("alt_d")
    program.quit()
"""

from dataclasses import dataclass
from pathlib import Path

from driver import Failure, Image, wait_until

MAIN = "Numbrio"
MESSAGE_BOX = "Applicazioni matematiche"
RESOURCES = Path(__file__).resolve().parents[2] / "resources"
# The message with each face.
MESSAGES = {"smile": "Bravissimo!!!!!!!!!!", "sad": "Mi dispiace,riprova"}
# The accessible name of each face.
FACE_NAMES = {"smile": "faccina sorridente", "sad": "faccina triste"}
# The division bases and the largest dividend of each.
BASES = {2: 100, 3: 90, 5: 100, 7: 70}
# An answer no exercise has: sums reach 198, differences 99, products 81,
# quotients 50.
NEVER_RIGHT = 999


def _whole(text, what):
    if not (text == "0" or text.isdigit() and text[0] != "0"):
        raise Failure(f"{what}: {text!r} is not a plain whole number")
    return int(text)


@dataclass(frozen=True)
class Kind:
    link: str
    title: str

    def result(self, a, b, base):
        """The result of a and b, which must be an exercise this drill may
        ask (at this base, for divisions)."""
        def require(condition, rule):
            if not condition:
                raise Failure(f"{self.title} asks {a} and {b} (base {base}): {rule}")
        if self.link == "Addizioni":
            require(a <= 99 and b <= 99, "addends run from 0 to 99")
            return a + b
        if self.link == "Sottrazioni":
            require(a <= 99 and b <= 99, "operands run from 0 to 99")
            require(a >= b, "the difference is negative")
            return a - b
        if self.link == "Moltiplicazioni":
            require(a <= 9 and b <= 9, "factors run from 0 to 9")
            return a * b
        require(b == base, f"the divisor is not the base {base}")
        require(base <= a <= BASES[base] and a % base == 0,
                f"the dividend is not a multiple of {base} from {base} to {BASES[base]}")
        return a // base


KINDS = {k.link: k for k in (
    Kind("Addizioni", "Numbrio - Addizioni"),
    Kind("Sottrazioni", "Numbrio- Sottrazioni"),
    Kind("Moltiplicazioni", "Numbrio- Moltiplicazione"),
    Kind("Divisioni", "Numbrio - Divisioni"),
)}


class Numbrio:
    """The running program and its main window."""

    def __init__(self, session, program):
        self.session = session
        self.program = program
        self.window = session.wait_window(MAIN)
        self.node = program.window_node(MAIN)
        self._faces = None

    @classmethod
    def start(cls, session, command, env=None):
        """Starts the program with command (its file, and what runs it if
        anything does) and waits for its main window."""
        return cls(session, session.launch(command, env))

    def link(self, name):
        return self.node.get(name)

    def click_link(self, name):
        self.program.expect_running(f"a click on {name}")
        self.session.click(*self.link(name).centre)

    def client_area(self):
        """The part of the main window below the menu bar, where the links are."""
        return self.link("Esci").parent

    def move_aside(self):
        """Moves the main window to the screen's bottom right corner, where
        the drills (top left) and the message box (middle) leave its links
        uncovered."""
        inside, (left, right, top, bottom) = self.window.geometry, self.window.frame_extents
        screen = self.session.root.get_geometry()
        self.move(screen.width - (left + inside.width + right), screen.height - (top + inside.height + bottom))

    def move(self, x, y):
        """Moves the main window's frame to x, y."""
        self.window.move(x, y)
        self.node = self.program.window_node(MAIN)

    def open_drill(self, link):
        """Clicks the link and waits for the drill it opens, active and
        moved to the top left corner, away from the message box."""
        kind = KINDS[link]
        self.click_link(link)
        window = self.session.wait_window(kind.title)
        self.session.expect_windows(MAIN, kind.title, what=f"{link} opened")
        window.move(0, 0)
        drill = Drill(self, kind, window)
        self.session.wait_active(drill.window, f"{kind.title} just opened")
        drill.expect_face(None, f"{kind.title} just opened")
        return drill

    def holds(self, node, text):
        """Whether a control holds text, read from the accessibility tree; a
        program read off the screen tells less (see tests/wine/seen.py)."""
        return node.text == text

    def quit(self, what):
        """Esci, which ends the program with status 0."""
        self.click_link("Esci")
        status = self.program.wait_exit()
        if status != 0:
            raise Failure(f"{what}: the program ended with status {status}")

    def faces(self):
        if self._faces is None:
            self._faces = {face: Image.load(RESOURCES / f"{face}.jpg") for face in MESSAGES}
        return self._faces


class Drill:
    """An open drill window."""

    def __init__(self, numbrio, kind, window):
        self.numbrio = numbrio
        self.session = numbrio.session
        self.kind = kind
        self.window = window
        self.node = numbrio.program.window_node(kind.title)
        self.base = 2

    def control(self, name):
        return self.node.get(name)

    def click(self, name):
        self.session.click(*self.control(name).centre)

    # --- the exercise ------------------------------------------------------------

    def operands(self):
        """The two numbers on display."""
        return tuple(_whole(self.control(name).text, f"{self.kind.title}, the {name}")
                     for name in ("primo numero", "secondo numero"))

    def exercise(self):
        """The numbers on display, checked against what the drill may ask,
        and their result."""
        a, b = self.operands()
        return a, b, self.kind.result(a, b, self.base)

    def choose_base(self, base):
        """Clicks a division base; the drill shows its exercise as the base
        becomes checked."""
        button = self.control(f"Divisioni base {base}")
        self.session.click(*button.centre)
        wait_until(lambda: "checked" in button.states, f"{self.kind.title}: base {base} is checked")
        self.base = base

    def answer_text(self):
        return self.control("risultato").text

    def enter_answer(self, text):
        """Clicks into the answer box and, once it has the focus (a child
        sees the caret first), types text after what it holds."""
        before = self.answer_text()
        self.click("risultato")
        box = self.control("risultato")
        wait_until(lambda: "focused" in box.states, f"{self.kind.title}: a click gives the answer box the focus")
        self.session.type_text(str(text))
        wait_until(lambda: self.answer_text() == f"{before}{text}",
                   f"{self.kind.title}: the answer box holds {before}{text!r} once it is typed")

    def expect_focused_answer(self, expected, what):
        """The answer box has the focus and holds expected."""
        def focused_answer():
            node = self.numbrio.program.focused()
            return node if node is not None and node.name == "risultato" and self.numbrio.holds(node, expected) \
                else None
        focused = self.numbrio.program.focused()
        wait_until(focused_answer, f"{what}: the answer box has the focus and holds {expected!r} "
                                   f"(the focus is on {focused})")

    def expect_typing_lands(self, expected, what):
        """What is typed goes into the answer box, which holds expected:
        a probe letter is typed, read back, and taken away again."""
        self.session.wait_active(self.window, what)
        self.session.type_text("q")
        self.expect_focused_answer(f"{expected}q", what)
        self.session.key("End", "BackSpace")
        self.expect_focused_answer(expected, what)

    def judge(self, way):
        """Has the answer judged: with the Return or KP_Enter key, Alt+C, or
        a click on "Calcola"."""
        if way == "alt_c":
            self.session.key("alt+c")
        elif way == "click_calcola":
            self.click("Calcola")
        else:
            self.session.key(way)

    # --- the outcome -----------------------------------------------------------------

    def face(self):
        """The face shown: "smile", "sad", or None. The picture named so must
        be showing, and the screen must show it at its extents."""
        for face, name in FACE_NAMES.items():
            node = self.node.find(name, "image", showing=True)
            if node is not None and self.session.grab(node.extents).distance(self.numbrio.faces()[face]) < 0.05:
                return face
        return None

    def expect_face(self, expected, what):
        wait_until(lambda: self.face() == expected, f"{what}: {self.kind.title} shows the face {expected}")

    def outcome(self, what="the answer"):
        """Waits for the message box and returns the face shown with it,
        having checked that the box stands alone above the drill, in the
        middle of the screen, with the face's message."""
        session = self.session
        box = session.wait_window(MESSAGE_BOX)
        session.expect_windows(MAIN, self.kind.title, MESSAGE_BOX, what=f"{what}: the message box")
        session.wait_active(box, f"{what}: the message box")
        place, (width, height) = box.geometry, (session.root.get_geometry().width,
                                                 session.root.get_geometry().height)
        across, down = place.centre[0] - width // 2, place.centre[1] - height // 2
        if abs(across) > 2 or abs(down) > 30:
            raise Failure(f"{what}: the message box ({place}) is not in the middle of the {width}x{height} screen")
        face = wait_until(self.face, f"{what}: {self.kind.title} shows a face with the message box")
        text = self.message()
        if text != MESSAGES[face]:
            raise Failure(f"{what}: the message box says {text!r} with the {face} face")
        return face

    def message(self):
        box = self.numbrio.program.window_node(MESSAGE_BOX)
        labels = [n.name for n in box.find_all(role="label", showing=True) if n.name]
        if len(labels) != 1:
            raise Failure(f"the message box shows {labels}, expected one message")
        return labels[0]

    def expect_outcome(self, expected, what):
        face = self.outcome(what)
        if face != expected:
            raise Failure(f"{what}: {self.kind.title} shows the {face} face, expected the {expected} one")

    def dismiss(self, way, what):
        """Dismisses the message box (a key, or "window_manager" for the title
        bar's close); the face goes with it."""
        if way == "window_manager":
            self.session.find_window(MESSAGE_BOX).close()
        else:
            self.session.key(way)
        self.session.wait_gone(MESSAGE_BOX)
        what = f"{what}: message box dismissed with {way}"
        self.session.expect_windows(MAIN, self.kind.title, what=what)
        self.session.wait_active(self.window, what)
        self.expect_face(None, what)

    # --- closing -----------------------------------------------------------------------

    def close(self, way):
        """Closes the drill (Alt+D, "click_chiudi", "window_manager", or
        "space" on "Chiudi" with the focus) and checks that the main window
        is back."""
        if way == "alt_d":
            self.session.key("alt+d")
        elif way == "click_chiudi":
            self.click("Chiudi")
        elif way == "window_manager":
            self.window.close()
        else:
            self.session.key(way)
        what = f"{self.kind.title} closed with {way}"
        self.session.wait_gone(self.kind.title)
        self.session.expect_windows(MAIN, what=what)
        self.session.wait_active(self.numbrio.window, f"{what}: the main window")
        self.numbrio.program.expect_running(what)
