"""Numbrio.exe under Wine, on a private X desktop, as a child at a school PC
meets it: the main window with its picture and blue links, a division drill
answered right and wrong, the three windows of the "?" menu, and quitting.

Wine's windows are not on the accessibility bus, so the program is seen
through the window manager (titles), the screen (pixels) and the clipboard,
and driven by mouse and keyboard. Places are those of the windows' layout,
at 96 dpi, from the top left of the main window's client area.

    WINEPREFIX=... python3 -m pytest tests/wine/test_smoke.py --build build-windows \\
        [--exe FOLDER/Numbrio.exe] [--screenshot FILE.png]
"""

import subprocess

from driver import Image, Rect, Session, wait_until
from numbrio import KINDS, MAIN, MESSAGE_BOX, MESSAGES, NEVER_RIGHT, RESOURCES
from under_wine import BLUE, CLIENT, GREEN, LINK_HEIGHT, LINKS, LINKS_TOP, START, client_area, end_wine, \
    quit_with_esci

DIVISION = KINDS["Divisioni"].title
PICTURE = Rect(107, -1, 522, 368)


def crop(image, rect):
    rows = [image.rgb[(y * image.width + rect.x) * 3:(y * image.width + rect.right) * 3]
            for y in range(rect.y, rect.bottom)]
    return Image(rect.width, rect.height, b"".join(rows))


def count(image, wanted):
    """How many pixels satisfy wanted(r, g, b)."""
    rgb = image.rgb
    return sum(1 for i in range(0, len(rgb), 3) if wanted(rgb[i], rgb[i + 1], rgb[i + 2]))


def yellow(r, g, b):
    return r > 200 and g > 170 and b < 90


def painted(session, window):
    """What the drill window shows, once its green fills most of it."""
    def grab():
        image = session.grab(window.geometry)
        return image if count(image, lambda *rgb: rgb == GREEN) > image.width * image.height // 2 else None
    return wait_until(grab, f"{window.title!r} is painted")


def clipboard(session):
    """The clipboard's text; empty while its owner, Wine, does not answer
    (the callers ask again)."""
    try:
        result = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=session.env,
                                capture_output=True, timeout=3)
    except subprocess.TimeoutExpired:
        return ""
    return result.stdout.decode(errors="replace") if result.returncode == 0 else ""


def read_message_box(session):
    """The message box's caption, text and buttons as Windows copies them
    with Ctrl+C (Wine hands its clipboard on to X)."""
    box = session.wait_window(MESSAGE_BOX)
    session.wait_active(box, "the message box opens in front")
    before = clipboard(session)
    session.key("ctrl+c")
    copied = wait_until(lambda: (text := clipboard(session)) != before and text,
                        "the message box's text is on the clipboard")
    return [line.strip().replace("&", "") for line in copied.replace("\r", "").split("\n")
            if line.strip() and not line.startswith("---")]


def answer(session, drill, text):
    """Types an answer, presses Enter and reads the message box; returns its
    lines and the yellow pixels of the face beside the exercise."""
    session.wait_active(drill, "the drill takes the keyboard")
    session.type_text(text)
    session.key("Return")
    lines = read_message_box(session)
    face = count(painted(session, drill), yellow)
    session.key("Return")
    session.wait_gone(MESSAGE_BOX)
    return lines, face


def test_a_lesson_under_wine(request, exe, wine_env):
    with Session() as session:
        program = session.launch(["wine", str(exe)], env=wine_env)
        try:
            lesson(request, session, program)
        finally:
            # The prefix's Windows processes end with the program's, however it went.
            program.kill()
            end_wine(dict(session.env, **wine_env))


def lesson(request, session, program):
    main = session.wait_window(MAIN, timeout=START)
    session.wait_active(main, "the main window takes the keyboard")
    inside = main.geometry
    assert inside.width == CLIENT[0], f"the main window is {inside.width} wide"
    menu_height = inside.height - CLIENT[1]
    assert 15 <= menu_height <= 30, f"the menu bar is {menu_height} high"
    client = client_area(main)

    # The picture, as its file decodes, above the links that lie over it.
    shown = session.grab(client)
    above_links = Rect(PICTURE.x, 0, PICTURE.width, LINKS_TOP - 10)
    picture = crop(Image.load(RESOURCES / "main.jpg"),
                   Rect(0, -PICTURE.y, above_links.width, above_links.height))
    distance = crop(shown, above_links).distance(picture)
    assert distance < 0.03, f"the main picture differs from main.jpg by {distance:.3f}"
    for name, (x, y) in LINKS.items():
        ink = count(crop(shown, Rect(x, y, 100, LINK_HEIGHT)), lambda r, g, b: (r, g, b) == BLUE)
        assert ink > 300, f"the link {name!r} shows {ink} blue pixels"
    screenshot = request.config.getoption("screenshot")
    if screenshot:
        left, right, top, bottom = main.frame_extents
        session.grab(Rect(inside.x - left, inside.y - top, inside.width + left + right,
                          inside.height + top + bottom)).save_png(screenshot)

    # A division drill starts at 100 : 2; the next exercise is never 999.
    x, y = LINKS["Divisioni"]
    session.click(client.x + x + 20, client.y + y + LINK_HEIGHT // 2)
    drill = session.wait_window(DIVISION)
    assert count(painted(session, drill), yellow) == 0, "a face shows before any answer"
    right, face = answer(session, drill, "50")
    assert right == [MESSAGE_BOX, MESSAGES["smile"], "OK"]
    assert face > 2000, f"the smiling face shows {face} yellow pixels"
    wrong, face = answer(session, drill, str(NEVER_RIGHT))
    assert wrong == [MESSAGE_BOX, MESSAGES["sad"], "OK"]
    assert face > 2000, f"the sad face shows {face} yellow pixels"
    session.wait_active(drill, "the drill takes the keyboard again")
    session.key("alt+d")
    session.wait_gone(DIVISION)
    session.wait_active(main, "the main window takes the keyboard again")

    # The "?" menu, second in the bar, by keyboard; each window closed by
    # its title bar's button.
    for item, title in (("a", "Info autore"), ("n", "Numbrio info"), ("g", "Guida")):
        session.key("alt+f", "Right", item)
        window = session.wait_window(title)
        session.wait_active(window, f"{title!r} opens in front")
        window.close()
        session.wait_gone(title)
        session.wait_active(main, f"the main window is in front again after {title!r}")

    quit_with_esci(session, program, main)

