"""The four drills, driven as a child would: open a drill from the main
window, read the two numbers, type answers, see the smiling or the sad face
with the message box, go on with the next exercise, close the drill."""

import pytest

from numbrio import MAIN, NEVER_RIGHT


@pytest.fixture
def main(numbrio):
    numbrio.move_aside()
    return numbrio


def road(session, drill, enter, judge, dismiss):
    """A right answer judged with the key enter (dismissed with Return), a
    never-right answer typed straight into the emptied answer box (dismissed
    with Escape), and an off-by-one answer judged in the way judge
    (dismissed in the way dismiss)."""
    a, b, result = drill.exercise()
    drill.enter_answer(result)
    drill.judge(enter)
    drill.expect_outcome("smile", f"right answer {result} to {a} and {b}, judged with {enter}")
    drill.dismiss("Return", f"right answer {result}")

    # The next exercise is on display with the answer box empty and focused:
    # what is typed now goes straight into it.
    session.type_text(str(NEVER_RIGHT))
    drill.expect_focused_answer(str(NEVER_RIGHT), "typing after the right answer")
    session.key("Return")
    drill.expect_outcome("sad", f"answer {NEVER_RIGHT} typed after the right answer")
    drill.dismiss("Escape", f"answer {NEVER_RIGHT}")

    a, b, result = drill.exercise()
    drill.enter_answer(result + 1)
    drill.judge(judge)
    drill.expect_outcome("sad", f"off-by-one answer {result + 1} to {a} and {b}, judged with {judge}")
    drill.dismiss(dismiss, "off-by-one answer")
    drill.expect_typing_lands("", "after the off-by-one answer")


def expect_main_blocked(session, main, drill):
    """While a drill is open, the main window takes no clicks: no link
    opens anything and "Esci" ends nothing."""
    for link in ("Addizioni", "Sottrazioni", "Moltiplicazioni", "Divisioni", "Esci"):
        main.click_link(link)
    # A click on the main window makes openbox give it the focus for a moment
    # (it goes back to the drill, in front); the probe typed once the focus
    # is back is read back once the clicks have been handled.
    session.wm_round_trip()
    session.wait_active(drill.window, "after clicks on the main window's links, the drill")
    drill.expect_typing_lands("", "after clicks on the main window's links")
    what = f"{drill.kind.title} open, clicks on the main window's links"
    main.program.expect_running(what)
    session.expect_windows(MAIN, drill.kind.title, what=what)


@pytest.mark.parametrize("link, enter, judge, dismiss, close", [
    ("Addizioni", "Return", "click_calcola", "Escape", "alt_d"),
    ("Sottrazioni", "Return", "alt_c", "window_manager", "window_manager"),
    ("Moltiplicazioni", "KP_Enter", "Return", "Return", "click_chiudi"),
    ("Divisioni", "Return", "Return", "Return", "alt_d"),
])
def test_road(session, main, link, enter, judge, dismiss, close):
    drill = main.open_drill(link)
    drill.expect_typing_lands("", f"{drill.kind.title} at its first opening")
    road(session, drill, enter, judge, dismiss)
    expect_main_blocked(session, main, drill)
    drill.close(close)
    main.quit(f"Esci after the {link} drill")


def test_answer_typed_when_closed_is_there_at_the_next_opening(main):
    drill = main.open_drill("Sottrazioni")
    drill.enter_answer(4)
    drill.close("window_manager")
    drill = main.open_drill("Sottrazioni")
    drill.expect_typing_lands("4", f"{drill.kind.title} opened again after closing while typing 4")
    drill.exercise()
    drill.close("alt_d")


def test_chiudi_clicked_keeps_the_focus_for_the_next_opening(main):
    main.open_drill("Moltiplicazioni").close("click_chiudi")
    # Space presses "Chiudi", which has the focus.
    main.open_drill("Moltiplicazioni").close("space")


def test_division_bases(session, main):
    drill = main.open_drill("Divisioni")
    assert drill.operands() == (100, 2), "the division drill starts at base 2 with 100 : 2"

    # Base 7 shows 70 : 7 at once, keeps the typed answer and gives the
    # focus back to the answer box; the answer 10 is then right.
    drill.enter_answer(10)
    drill.choose_base(7)
    drill.expect_focused_answer("10", "base 7 chosen with 10 typed")
    assert drill.operands() == (70, 7), "base 7 starts with 70 : 7"
    session.key("Return")
    drill.expect_outcome("smile", "answer 10 to 70 : 7")
    drill.dismiss("Return", "answer 10 to 70 : 7")
    for round in (1, 2):
        a, b, result = drill.exercise()
        drill.enter_answer(result)
        session.key("Return")
        drill.expect_outcome("smile", f"base 7, exercise {round} after the start: {result} to {a} : {b}")
        drill.dismiss("Return", f"base 7: answer {result}")
    drill.close("alt_d")

    # Opened again, it starts over at base 2 with 100 : 2.
    drill = main.open_drill("Divisioni")
    drill.expect_typing_lands("", "the division drill opened again after base 7")
    assert drill.operands() == (100, 2), "opened again after base 7, the division drill starts at 100 : 2"
    drill.enter_answer(50)
    session.key("Return")
    drill.expect_outcome("smile", "answer 50 to 100 : 2")
    drill.dismiss("Return", "answer 50 to 100 : 2")
    drill.exercise()
    drill.close("window_manager")
