"""On a scaled display (Xft.dpi 120 is 125 %, 192 is 200 %) a screen reader
and a magnifier find each control where the X server has it: the extents
the accessibility tree gives are in the X server's pixels, not in Qt's
unscaled ones. Started with QT_USE_NATIVE_WINDOWS, Qt gives every widget an
X window of its own, so that the X server knows each control's place too.

Each control's extents must lie in the smallest X window around them and
cover most of it (an option button's extents are its clickable part, less
than its window); a menu item, which has no window, must lie in the menu
bar's; a text's first character must lie in the text's extents. Qt keeps
a top-level window's place in its own unscaled pixels, rounded, so a place
may be off by a pixel where the scale is not whole."""

import subprocess

import pytest

from driver import PUSH_BUTTON, Rect, wait_until
from numbrio import MAIN

NO_WINDOW_OF_THEIR_OWN = {"menu item"}
SLACK = 1


def set_density(session, dpi):
    subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {dpi}\n", text=True, env=session.env, check=True)


def x_rectangles(session, window):
    """The root rectangles of the window and of all the X windows inside it."""
    found, todo = [], [window.x]
    while todo:
        x = todo.pop()
        geometry = x.get_geometry()
        origin = session.root.translate_coords(x, 0, 0)
        found.append(Rect(origin.x, origin.y, geometry.width, geometry.height))
        todo += x.query_tree().children
    return found


def inside(box, rect):
    return (rect.x - SLACK <= box.x and rect.y - SLACK <= box.y
            and box.right <= rect.right + SLACK and box.bottom <= rect.bottom + SLACK)


def misplaced(session, window, node):
    """The showing objects of the window's accessible node (itself too)
    that are not where the X server has them."""
    rectangles = x_rectangles(session, window)
    wrong = []
    for child in [node] + node.find_all(showing=True):
        box = child.extents
        if not (box.width and box.height):
            continue
        around = [r for r in rectangles if inside(box, r)]
        smallest = min(around, key=lambda r: r.width * r.height, default=None)
        if smallest is None:
            wrong.append(f"{child} at {box}: in no X window")
        elif child.role not in NO_WINDOW_OF_THEIR_OWN \
                and box.width * box.height < 0.5 * smallest.width * smallest.height:
            wrong.append(f"{child} at {box}: a small part of the X window at {smallest}")
        if child.has_text and child.character_count:
            first = child.character_extents(0)
            if not (first.width and first.height and inside(first, box)):
                wrong.append(f"{child}: its first character at {first}, outside its extents {box}")
    return wrong


def window_node(program, window, title):
    """The program's accessible window titled so, once it is where its X
    window is (within a pixel); found there, not by its accessible name (a
    screen reader hears a drill named by its exercise)."""
    def placed():
        for node in program.app().children:
            if "showing" in node.states:
                box, x = node.extents, window.geometry
                if inside(box, x) and inside(x, box):
                    return node
        return None
    return wait_until(placed, f"the accessible window {title!r} is where its X window is")


@pytest.mark.parametrize("dpi", [120, 192])
def test_extents_are_in_x_pixels(session, numbrio_path, dpi):
    set_density(session, dpi)
    try:
        program = session.launch([numbrio_path], {"QT_USE_NATIVE_WINDOWS": "1"})
        window = session.wait_window(MAIN)
        main = window_node(program, window, MAIN)
    finally:
        set_density(session, 96)
    try:
        assert window.geometry.width >= 630 * dpi // 96, f"at {dpi} dpi the main window is not scaled"
        assert misplaced(session, window, main) == [], f"at {dpi} dpi"

        title = "Numbrio - Divisioni"
        main.get("Divisioni", role="link").do("press")
        drill_window = session.wait_window(title)
        drill = window_node(program, drill_window, title)
        assert misplaced(session, drill_window, drill) == [], f"at {dpi} dpi"
        drill.get("Chiudi", role=PUSH_BUTTON).do("press")
        session.wait_gone(title)

        title = "Numbrio info"
        main.get("Info Numbrio", role="menu item").do("press")
        info_window = session.wait_window(title)
        info = window_node(program, info_window, title)
        assert misplaced(session, info_window, info) == [], f"at {dpi} dpi"
    finally:
        program.kill()
