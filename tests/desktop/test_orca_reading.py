"""What Orca reads where the child moves: every number whole as the focus
enters its box, the new base's exercise after a base is chosen with an
arrow key, and the program heard when Orca starts, or starts again, after
it."""

import re
import time

from orca import start_from_the_desktop
from test_orca import EXERCISE, LISTENS

TITLE = "Numbrio - Divisioni"
DIVISION = re.compile(EXERCISE.pattern.replace("più", "diviso"))


def open_division_drill(session, orca):
    """Tab to "Divisioni" and Enter; returns the numbers of the spoken exercise."""
    orca.keys(session, ("Tab", "Tab", "Tab", "Tab"), r"^Divisioni link", "Tab reaches Divisioni")
    time.sleep(LISTENS)
    mark = orca.mark()
    session.key("Return")
    line = orca.wait_for(DIVISION.pattern, mark, "the division drill opened")
    return tuple(int(n) for n in DIVISION.match(line).groups())


def expect_read_whole(orca, mark, name, value, what):
    """After the focus enters the box named so, Orca has said its number
    whole, and no number but it (the exercise it describes aside)."""
    orca.wait_for(rf"^{name}\b", mark, what)
    orca.wait_for(rf"^{value} selected", mark, f"{what}: {value} read back")
    numbers = {n for line in orca.spoken(mark) if not re.search(r"\buguale\b", line)
               for n in re.findall(r"\d+", line)}
    assert numbers == {value}, f"{what}: Orca said {orca.spoken(mark)}"


def test_numbers_are_read_whole_and_a_new_base_is_heard(session, numbrio_path, orca):
    program = start_from_the_desktop(session, numbrio_path)
    orca.start()
    assert open_division_drill(session, orca) == (100, 2)
    session.type_text("67")

    # Tab round the drill: answer box, Calcola, Chiudi, divisor, base, dividend, answer box.
    walk = [("Calcola", None), ("Chiudi", None), ("secondo numero", "2"),
            ("Divisioni base 2", None), ("primo numero", "100"), ("risultato", "67")]
    for name, value in walk:
        mark = orca.mark()
        session.key("Tab")
        if value is None:
            orca.wait_for(rf"^{name}\b", mark, f"Tab to {name}")
        else:
            expect_read_whole(orca, mark, name, value, f"Tab to {name}")

    # Base 5 with the Right key: the focus goes back to the answer box with the new exercise.
    orca.keys(session, ("shift+Tab", "shift+Tab"), r"^Divisioni base 2", "Shift+Tab back to the base")
    orca.keys(session, "Right", r"^100 diviso 5 uguale", "base 5 chosen with the Right key")
    session.key("alt+d")
    session.wait_gone(TITLE)
    program.kill()


def test_heard_when_orca_starts_and_restarts_after_the_program(session, numbrio_path, orca):
    program = start_from_the_desktop(session, numbrio_path)
    for start in ("started", "started again"):
        mark = orca.mark()
        orca.start()
        orca.wait_for(r"^Numbrio frame", mark, f"Orca {start} after the program")
        time.sleep(LISTENS)
        orca.keys(session, "Tab", r"^(Addizioni|Sottrazioni|Moltiplicazioni|Divisioni|Esci) link", f"Orca {start}: Tab reaches a link")
        orca.stop()
    program.kill()
