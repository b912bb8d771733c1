"""Start-up shows the main window alone, with its menu bar above the area of
the links; every way of closing it ends the program with status 0; a press
on "Esci" released anywhere else ends nothing."""

import pytest

from numbrio import MAIN, KINDS


def test_start_up_shows_the_main_window_alone(session, numbrio):
    session.expect_windows(MAIN, what="at start-up")
    session.wait_active(numbrio.window, "at start-up, the main window")
    inside = numbrio.window.geometry
    menu = numbrio.node.get(role="menu bar").extents
    area = numbrio.client_area().extents
    assert (menu.x, menu.y, menu.width) == (inside.x, inside.y, inside.width), \
        f"the menu bar {menu} does not span the top of the main window {inside}"
    assert menu.height > 0
    assert area == type(area)(inside.x, menu.bottom, inside.width, inside.bottom - menu.bottom), \
        f"the links' area {area} does not fill the main window {inside} below the menu bar"


@pytest.mark.parametrize("way", ["window_manager", "esci", "menu"])
def test_each_way_of_closing_ends_the_program(session, numbrio, way):
    session.wait_active(numbrio.window, "at start-up, the main window")
    if way == "window_manager":
        numbrio.window.close()
    elif way == "esci":
        numbrio.click_link("Esci")
    else:
        session.key("alt+f", "c")
    assert numbrio.program.wait_exit() == 0, f"closing the main window with {way}"


def released_on(numbrio, place):
    """Where the press on "Esci" is released, in root coordinates."""
    if place == "bare background":
        return numbrio.client_area().bare_point()
    if place == "picture":
        return numbrio.client_area().get(role="image").centre
    if place == "link Moltiplicazioni":
        return numbrio.link("Moltiplicazioni").centre
    inside = numbrio.window.geometry
    return inside.right + 100, inside.y + 100


@pytest.mark.parametrize("place", ["bare background", "picture", "link Moltiplicazioni", "outside the window"])
def test_press_on_esci_released_elsewhere_ends_nothing(session, numbrio, place):
    numbrio.move(100, 100)
    session.press(*numbrio.link("Esci").centre)
    session.release(*released_on(numbrio, place))
    # A click that opens a window proves that the release has been handled.
    numbrio.click_link("Addizioni")
    drill = session.wait_window(KINDS["Addizioni"].title)
    what = f"press on Esci released on the {place}, then a click on Addizioni"
    numbrio.program.expect_running(what)
    session.expect_windows(MAIN, drill.title, what=what)
    drill.close()
    session.wait_gone(drill.title)
    numbrio.quit(f"Esci after a press released on the {place}")
