"""Numbrio.exe's controls as a person sees them, for the desktop tests run
under Wine. A Windows program's accessibility tree stays inside Wine (there
is no AT-SPI bridge), so `WineProgram` answers the questions the shared
driver asks of the tree (window_node, focused) from the screen instead:
each control is found by its colours, never at a place written down here,
and is read the way a person at a school PC could read it.

    the main window's links   the blue runs of text, in reading order
    a drill's answer box      the largest white box on the green
    "Calcola", "Chiudi"       the white boxes below it, top to bottom
    the division bases        the small white circles, down each column
    the face                  what is not green above the answer box
    the message box           its caption, text and button, copied with Ctrl+C
                              and read from the Windows clipboard
    the answer's text         a character for each glyph in the box: the
                              probe letter q by its ink below the line, any
                              figure as one (WineNumbrio compares so)
    the focus                 the answer box's border takes the focus colour

    a menu's item            in the open menu, read through UI Automation as a
                              Windows screen reader reads it (uia.py)

The rest (the operands, a focused button or base) has no sign a test could
read reliably; asking for it fails, and the cases that need it are marked
where they are run."""

import subprocess

from driver import TIMEOUT, Failure, Program, Rect, wait_until
from numbrio import BASES, FACE_NAMES, KINDS, MAIN, MESSAGE_BOX, Numbrio
from uia import Reader
from under_wine import BLUE, GREEN, windows_tool
# How the answer box reads off the screen: a glyph that hangs below the
# line, or one that stands on it.
HANGING, STANDING = "q", "#"


def _pixel(image, x, y):
    i = (y * image.width + x) * 3
    return tuple(image.rgb[i:i + 3])


def _light(r, g, b):
    return min(r, g, b) >= 200


def _boxes(image, wanted, least=20):
    """The bounding boxes of the 4-connected regions of pixels that satisfy
    wanted(r, g, b), with at least `least` pixels, top to bottom."""
    width, height, rgb = image.width, image.height, image.rgb
    mask = bytearray(1 if wanted(rgb[i], rgb[i + 1], rgb[i + 2]) else 0 for i in range(0, len(rgb), 3))
    found = []
    for start in range(len(mask)):
        if not mask[start]:
            continue
        mask[start] = 0
        stack, count = [start], 0
        left, top, right, bottom = width, height, -1, -1
        while stack:
            at = stack.pop()
            count += 1
            x, y = at % width, at // width
            left, right, top, bottom = min(left, x), max(right, x), min(top, y), max(bottom, y)
            for near, inside in ((at - 1, x > 0), (at + 1, x < width - 1), (at - width, y > 0),
                                 (at + width, y < height - 1)):
                if inside and mask[near]:
                    mask[near] = 0
                    stack.append(near)
        if count >= least:
            found.append(Rect(left, top, right - left + 1, bottom - top + 1))
    return sorted(found, key=lambda r: (r.y, r.x))


def _clusters(values, gap):
    """Sorted values split where two neighbours lie more than gap apart."""
    groups = []
    for value in sorted(values):
        if groups and value - groups[-1][-1] <= gap:
            groups[-1].append(value)
        else:
            groups.append([value])
    return groups


class Seen:
    """A control found on the screen: what the shared driver reads of an
    accessible (name, role, extents, states, text), in root coordinates."""

    def __init__(self, window, name, role, place=None, states=None, text=None):
        self.window = window  # the SeenWindow it is in
        self.name = name
        self.role = role
        self._place = place  # within the window (or a function that finds it), None where it cannot be seen
        self._states = states
        self._text = text

    def __repr__(self):
        return f"<Seen {self.role} {self.name!r}>"

    @property
    def place(self):
        return self._place(self) if callable(self._place) else self._place

    @property
    def extents(self):
        place = self.place
        if place is None:
            raise Failure(f"{self}: its place cannot be read off the screen under Wine")
        inside = self.window.x.geometry
        return Rect(inside.x + place.x, inside.y + place.y, place.width, place.height)

    @property
    def centre(self):
        return self.extents.centre

    @property
    def states(self):
        return self._states(self) if self._states else {"showing"}

    @property
    def text(self):
        if self._text is None:
            raise Failure(f"{self}: its text cannot be read off the screen under Wine")
        return self._text(self)


class SeenWindow(Seen):
    """A top-level window and the controls found in it."""

    def __init__(self, x_window, controls, menu_item=None):
        super().__init__(self, x_window.title, "frame")
        self.x = x_window
        self.controls = controls(self)
        self._menu_item = menu_item

    @property
    def children(self):
        return self.controls

    def find_all(self, name=None, role=None, showing=False):
        return [node for node in self.controls
                if (name is None or node.name == name) and (role is None or node.role == role)
                and (not showing or "showing" in node.states)]

    def find(self, name=None, role=None, showing=False):
        found = self.find_all(name, role, showing)
        return found[0] if found else None

    def wait_find(self, name=None, role=None):
        """As find, for what the driver awaits in the tree: a menu's item
        is awaited in the open menu; the rest is on screen from the first
        look or not at all."""
        if role == "menu item" and self._menu_item:
            return self._menu_item(self, name)
        return self.get(name, role)

    def get(self, name=None, role=None):
        node = self.find(name, role)
        if node is None:
            raise Failure(f"{self.name!r} has no {role or 'control'} named {name!r} that shows on screen "
                          f"under Wine")
        return node


class WineProgram(Program):
    """Numbrio.exe run by Wine, its windows read off the screen."""

    def __init__(self, session, argv, env):
        super().__init__(argv, env, session.tmp / f"program-{len(session.programs) + 1}.log", session.screen)
        session.programs.append(self)
        self.session = session
        self._layouts = {}  # title -> the controls' places, found once
        self.clipboard = WindowsClipboard(session.tmp, env)
        self.reader = Reader(session, env)

    # --- the questions the driver asks of the accessibility tree -----------------

    def app(self):
        raise Failure("a Windows program under Wine is not on the accessibility bus")

    def window_node(self, title, timeout=10):
        x_window = self.session.wait_window(title, timeout)
        if title == MAIN:
            return SeenWindow(x_window, self._main_controls, self._menu_item)
        if title == MESSAGE_BOX:
            return SeenWindow(x_window, self._message_box_controls)
        if title in {kind.title for kind in KINDS.values()}:
            return SeenWindow(x_window, self._drill_controls)
        return SeenWindow(x_window, lambda window: [])

    def focused(self):
        """The answer box, where the active window is a drill whose answer
        box shows the focus; a control with no name where the focus is
        anywhere else."""
        active = self.session.active_window()
        if active is not None and active.title in {kind.title for kind in KINDS.values()}:
            answer = self.window_node(active.title).get("risultato")
            if "focused" in answer.states:
                return answer
        return Seen(None, "", "a control that cannot be seen to have the focus")

    def _menu_item(self, window, name):
        """The item of the menu open on the desktop, once UI Automation shows it."""
        wait_until(lambda: any(e.type == "MenuItem" and e.name == name for e in self.reader.tree("")),
                   f"the open menu shows the item {name!r}")
        return Seen(window, name, "menu item")

    # --- the main window -------------------------------------------------------

    def _main_controls(self, window):
        if MAIN not in self._layouts:
            self._layouts[MAIN] = wait_until(lambda: self._links(window.x), "the main window shows its five links")
        return [Seen(window, name, "label", place) for name, place in self._layouts[MAIN].items()]

    def _links(self, x_window):
        """The links' places by name, once five show; else None. A link's
        letters hang together through its underline (the dots of its i's
        aside), and the links stand in lines, far apart."""
        links = _boxes(self.session.grab(x_window.geometry), lambda *rgb: rgb == BLUE, least=100)
        lines = _clusters([box.y for box in links], gap=12)
        links.sort(key=lambda box: (next(i for i, line in enumerate(lines) if box.y in line), box.x))
        names = (*KINDS, "Esci")
        return dict(zip(names, links)) if len(links) == len(names) else None

    # --- a drill ----------------------------------------------------------------------

    def _drill_layout(self, x_window):
        """The controls' places, once the answer box and two buttons below
        it show on the green; else None. What touches the window's edge is
        the window's own background, past the green."""
        image = self.session.grab(x_window.geometry)
        boxes = [box for box in _boxes(image, _light)
                 if box.x > 0 and box.y > 0 and box.right < image.width and box.bottom < image.height]
        if not boxes:
            return None
        answer = max(boxes, key=lambda box: box.width * box.height)
        below = [box for box in boxes if box.y > answer.bottom]
        if len(below) != 2:
            return None
        layout = {"risultato": answer, "Calcola": below[0], "Chiudi": below[1]}
        circles = [box for box in boxes if box.bottom < answer.y and box.width < 20]
        if circles:
            columns = _clusters([box.x for box in circles], gap=8)
            circles.sort(key=lambda box: (next(i for i, c in enumerate(columns) if box.x in c), box.y))
            if len(circles) != len(BASES):
                return None
            layout.update({f"Divisioni base {base}": box for base, box in zip(sorted(BASES), circles)})
        return layout

    def _drill_controls(self, window):
        title = window.x.title
        if title not in self._layouts:
            self._layouts[title] = wait_until(lambda: self._drill_layout(window.x),
                                              f"{title!r} shows its answer box and buttons on the green")
        layout = self._layouts[title]
        controls = []
        for name, place in layout.items():
            if name == "risultato":
                controls.append(Seen(window, name, "text", place, self._answer_states, self._answer_text))
            elif name.startswith("Divisioni base"):
                controls.append(Seen(window, name, "radio button", place, self._base_states))
            else:
                controls.append(Seen(window, name, "push button", place))
        controls += [Seen(window, name, "text") for name in ("primo numero", "secondo numero")]
        controls += [Seen(window, name, "image", lambda node: self._face_place(window, layout["risultato"]),
                          lambda node: {"showing"} if node.place else set())
                     for name in FACE_NAMES.values()]
        return controls

    def _face_place(self, window, answer):
        """Where something not green stands above the answer box, where the
        faces show; None while nothing does."""
        inside = window.x.geometry
        # The faces stand above the answer box, their left edge at its border's.
        left = answer.x - 8
        above = Rect(inside.x + left, inside.y, inside.width - left, answer.y - 3)
        image = self.session.grab(above)
        # What touches the edges is the window's own background past the green.
        boxes = [box for box in _boxes(image, lambda *rgb: rgb != GREEN, least=200)
                 if box.x > 0 and box.y > 0 and box.right < image.width and box.bottom < image.height]
        if not boxes:
            return None
        x, y = min(b.x for b in boxes), min(b.y for b in boxes)
        return Rect(left + x, y, max(b.right for b in boxes) - x, max(b.bottom for b in boxes) - y)

    def _answer_states(self, node):
        """Focused while its border takes the focus colour (blue)."""
        box = node.extents
        r, _, b = _pixel(self.session.grab(Rect(box.x - 1, box.centre[1], 1, 1)), 0, 0)
        return {"showing", "editable", "focused"} if b > 200 and r < 120 else {"showing", "editable"}

    def _answer_text(self, node):
        """What the box shows, a character for each glyph: HANGING for one
        whose ink hangs below the line (the probe letter q), STANDING for one
        that stands on it (a figure). The caret is the one line of ink
        taller than any glyph, and is left out; glyphs stand apart by at
        least a column of paper."""
        image = self.session.grab(node.extents)
        columns = []
        for x in range(image.width):
            rows = [y for y in range(image.height) if max(_pixel(image, x, y)) < 128]
            caret = rows and rows[-1] - rows[0] > image.height * 2 // 3
            columns.append(None if not rows or caret else (rows[0], rows[-1]))
        glyphs, run = [], []
        for ink in columns + [None]:
            if ink is not None:
                run.append(ink)
            elif run:
                glyphs.append((min(top for top, _ in run), max(bottom for _, bottom in run)))
                run = []
        # A figure's ink sits about the box's middle, a q's well below it.
        middle = image.height / 2
        return "".join(HANGING if (top + bottom) / 2 - middle > image.height / 10 else STANDING
                       for top, bottom in glyphs)

    def _base_states(self, node):
        """Checked while the middle of its circle is dark."""
        image = self.session.grab(node.extents)
        return {"showing", "checked"} if max(_pixel(image, image.width // 2, image.height // 2)) < 100 \
            else {"showing"}

    def _copy(self, keys, what):
        """What the keys copy, read from the Windows clipboard, emptied
        first so that a copy is told from what was there. The keys are
        pressed again until the copy shows: one may come before the window
        takes keys."""
        self.clipboard.empty()

        def copied():
            self.session.key(*keys)
            return self.clipboard.text()
        return wait_until(copied, f"{what} is copied to the clipboard")

    # --- the message box --------------------------------------------------------------

    def _message_box_controls(self, window):
        """Its message, from what Windows copies with Ctrl+C: the caption,
        the text and the button, between lines of dashes."""
        self.session.wait_active(window.x, "the message box, before Ctrl+C")
        copied = self._copy(("ctrl+c",), "the message box's text")
        lines = [line.strip() for line in copied.replace("\r", "").split("\n")
                 if line.strip() and not line.startswith("---")]
        if len(lines) != 3 or lines[0] != MESSAGE_BOX:
            raise Failure(f"the message box copies {lines}, expected its caption, one message and its button")
        return [Seen(window, lines[1], "label"), Seen(window, lines[2].replace("&", ""), "push button")]


class WindowsClipboard:
    """The Windows clipboard of the prefix, read and emptied by clipboard.exe
    (clipboard.c, built here once a session) on the Windows side: Wine hands
    a copy on to X's clipboard only now and then."""

    def __init__(self, folder, env):
        self.exe, self.file, self.env = windows_tool("clipboard", folder), folder / "clipboard.txt", env

    def _run(self, argument):
        return subprocess.run(["wine", str(self.exe), argument], env=self.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TIMEOUT).returncode

    def empty(self):
        wait_until(lambda: self._run("empty") == 0, "the Windows clipboard is emptied")

    def text(self):
        """Its text, or None while it holds none."""
        self.file.unlink(missing_ok=True)
        return self.file.read_text(encoding="utf-8") if self._run(f"Z:{self.file}") == 0 else None


class WineNumbrio(Numbrio):
    """The program under Wine, whose answer box is read off the screen."""

    def holds(self, node, text):
        if node.role != "text" or node.name != "risultato":
            return super().holds(node, text)
        return node.text == "".join(HANGING if char in "gjpqy" else STANDING for char in text)
