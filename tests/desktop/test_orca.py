"""A lesson as a blind child hears it: Orca, started after the program, reads
what the keys reach, and its speech is the test. The program is started as
from a desktop, without forcing accessibility on; it must notice Orca.

The child opens the addition drill with Tab and Enter, answers twenty
times, right and wrong, and presses OK 1.5, 2 or 2.5 seconds after hearing
the verdict: each new exercise must be heard. Then the drill is closed and
opened again, the "?" menu is visited, and "Esci" ends the program."""

import re
import time

from orca import start_from_the_desktop

TITLE = "Numbrio - Addizioni"
EXERCISE = re.compile(r"^(\d+) più (\d+) uguale\.?$")
# How long a child waits for the next exercise before giving up on it.
HEARD_WITHIN = 5.0


def heard_exercise(orca, since, what, timeout=HEARD_WITHIN):
    """The numbers of the exercise Orca says after since."""
    line = orca.wait_for(EXERCISE.pattern, since, what, timeout)
    return tuple(int(n) for n in EXERCISE.match(line).groups())


def on_display(program):
    drill = program.window_node(TITLE)
    return tuple(int(drill.get(name).text) for name in ("primo numero", "secondo numero"))


def test_a_lesson_by_ear(session, numbrio_path, orca):
    program = start_from_the_desktop(session, numbrio_path)
    mark = orca.mark()
    orca.start()
    orca.wait_for(r"^Numbrio frame", mark, "Orca started after the program")

    # Tab and Enter open the drill; the dialog and the exercise are heard.
    orca.keys(session, "Tab", r"^Addizioni link", "Tab reaches the first link")
    mark = orca.keys(session, "Return", rf"^{TITLE} dialog", "Enter on the link opens the drill")
    orca.wait_for(r"^risultato text", mark, "the answer box has the focus")
    exercise = heard_exercise(orca, mark, "the drill just opened")
    assert exercise == on_display(program)

    # Twenty answers, every third one wrong; OK pressed as a child does.
    silent, delays = [], (1.5, 2.0, 2.5)
    for round_ in range(20):
        right = round_ % 3 != 2
        answer = sum(exercise) if right else sum(exercise) + 1
        mark = orca.mark()
        session.type_text(str(answer))
        session.key("Return")
        verdict = "Bravissimo" if right else "Mi dispiace,riprova"
        orca.wait_for(verdict, mark, f"round {round_ + 1}: {answer} for {exercise}")
        orca.wait_for(r"OK push button", mark, f"round {round_ + 1}: the OK button")
        time.sleep(delays[round_ % 3])  # the child listens, then presses OK
        mark = orca.mark()
        session.key("Return")
        try:
            exercise = heard_exercise(orca, mark, f"round {round_ + 1}")
        except AssertionError:
            silent.append((round_ + 1, delays[round_ % 3], orca.spoken(mark)))
            exercise = on_display(program)
            continue
        assert exercise == on_display(program), f"round {round_ + 1}: the exercise heard is not the one shown"
    assert not silent, f"{len(silent)} of 20 new exercises were not spoken: {silent}"

    # Closed and opened again: the exercise is heard at once.
    orca.keys(session, "alt+d", r"^Addizioni link", "the drill closed, the focus back on its link")
    mark = orca.mark()
    session.key("Return")
    assert heard_exercise(orca, mark, "the drill opened again") == on_display(program)
    session.key("alt+d")
    session.wait_gone(TITLE)

    # The "?" menu has a name a child understands.
    orca.keys(session, "F10", r"^File\b", "F10 reaches the menu bar")
    orca.keys(session, "Right", r"^Aiuto\b", "the second menu of the bar, \"?\" on screen")
    orca.keys(session, ("Escape", "Escape"), r"^Numbrio frame|^Addizioni link", "back in the main window")

    # Esci, the last link, ends the program.
    orca.keys(session, "shift+Tab", r"^Esci link", "Shift+Tab from the first link reaches the last")
    session.key("Return")
    assert program.wait_exit() == 0
