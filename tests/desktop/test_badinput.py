"""Whatever lands in the answer box that is not the result (letters, signs,
a sign or a space around the result, control characters, emoji,
right-to-left text, a megabyte of digits; typed or pasted) is judged wrong
with the sad face, a new exercise follows with the answer box empty, and the
program goes on answering. A pasted megabyte arrives whole. One program
runs the whole table, in order."""

import pytest

from driver import wait_until
from numbrio import Numbrio


@pytest.fixture(scope="module")
def addition(session, numbrio_command):
    program = Numbrio.start(session, numbrio_command)
    drill = program.open_drill("Addizioni")
    yield drill
    program.program.kill()


def judged_wrong(drill, what):
    """Enter gives the sad face with the message box; once it is dismissed a
    new exercise is on display with an empty answer box."""
    drill.session.key("Return")
    drill.expect_outcome("sad", what)
    drill.dismiss("Return", what)
    drill.numbrio.program.expect_running(what)
    drill.expect_typing_lands("", f"{what}: the answer box afterwards")
    drill.exercise()


def paste(drill, data):
    """Puts data on the clipboard and pastes it into the answer box."""
    drill.session.paste_to_clipboard(data)
    drill.click("risultato")
    drill.session.key("ctrl+v")


# {} stands for the exercise's result.
@pytest.mark.parametrize("typed", ["abc", "+-*/=", "-0", " ", "1 2", "ventuno",
                                   "+{}", " {}", "{} ", "0{}", "{}.0", "{},"])
def test_typed(addition, typed):
    text = typed.format(addition.exercise()[2])
    addition.enter_answer(text)
    judged_wrong(addition, f"typed {text!r}")


@pytest.mark.parametrize("sample", [
    pytest.param(b"1\x012\x033\t4\xff", id="control"),
    pytest.param("\U0001F600\U0001F44D 12".encode(), id="emoji"),
    pytest.param("\u05e9\u05dc\u05d5\u05dd \u0627\u0644\u0639\u0631\u0628\u064a\u0629".encode(), id="rtl"),
    pytest.param("\u202e{}".encode(), id="override"),
])
def test_pasted(addition, sample):
    data = sample.replace(b"{}", str(addition.exercise()[2]).encode())
    paste(addition, data)
    wait_until(addition.answer_text, "the pasted text is in the answer box")
    judged_wrong(addition, f"pasted {data[:20]!r} ({len(data)} bytes)")


def test_pasted_megabyte_arrives_whole_and_is_judged_wrong(addition):
    data = b"7" * 1048576
    paste(addition, data)
    # Its length, not its text: a megabyte read over the bus on every poll
    # would be the slow part.
    box = addition.control("risultato")
    wait_until(lambda: box.character_count == len(data), "the answer box holds the whole pasted megabyte")
    judged_wrong(addition, "a pasted megabyte of sevens")


def test_still_answering_rightly_after_all_that(addition):
    a, b, result = addition.exercise()
    addition.enter_answer(result)
    addition.session.key("Return")
    addition.expect_outcome("smile", f"the right answer {result} to {a} + {b} after the bad input")
    addition.dismiss("Return", "the right answer")
    addition.close("alt_d")
    addition.numbrio.quit("Esci after the bad input")
