"""The X server going away with a drill and its message box open (the end
of a session, a crash): the program ends at once, with status 0 and one
line on its error output. The desktop does not outlive the test."""

import time

from numbrio import MESSAGE_BOX


def test_display_lost_with_a_drill_and_its_box(numbrio):
    session, program = numbrio.session, numbrio.program
    numbrio.open_drill("Addizioni").judge("Return")
    session.wait_active(session.wait_window(MESSAGE_BOX), "the answer judged")
    before = program.output()
    start = time.monotonic()
    session.desktop.end_display()
    assert program.wait_exit(timeout=1.0) == 0
    ended = time.monotonic() - start
    said = program.output()[len(before):].splitlines()
    assert len(said) == 1, said
    assert ended < 1.0
