"""A lesson as a blind child hears it: Orca reads what the keys reach, and its
speech is the test. The program is started as from a desktop, without
forcing accessibility on.

Every new exercise must be heard, once, after every answer, right or wrong,
in each world a child's PC may be: Orca started at login before the program,
or after it; speech that takes as long as a voice does, or none; a quiet
machine, or one core kept busy by something else; OK pressed from half a
second to three seconds after the verdict; and under the run's window
manager (CTest runs this file under openbox and under xfwm4).

The rest of a lesson follows once: the drill closed and opened again at
once, a few times, the "?" menu visited, and "Esci".

Orca 48 (Debian 13) takes a key after the program has acted on it: a window
the key opened becomes its focus there and then, and the control focused in
that window its focus unspoken. So on opening a drill the child hears the
exercise (the answer box's description) without "risultato text", and on
closing it the main window, the link sometimes unspoken; the verdict comes
after the OK button, announced, as the key's echo would cut an alert short."""

import contextlib
import re
import time

import pytest

from driver import TIMEOUT
from orca import start_from_the_desktop, version
from processes import BusyCore

TITLE = "Numbrio - Addizioni"
EXERCISE = re.compile(r"^(\d+) più (\d+) uguale\.?$")
# How long a child waits for the next exercise before giving up on it: with
# speech that takes time, it follows the window's name and the answer box's,
# each said whole first, three seconds and more on a loaded machine.
HEARD_WITHIN = TIMEOUT
# How long after the exercise was heard a second telling still counts as the
# same one: longer than any announcement the program sends later.
SETTLED = 1.0
# The delays between hearing the verdict and pressing OK, one per round;
# right and wrong answers alternate, so each delay meets both over the worlds.
PACES = (0.5, 1.0, 2.0, 3.0)

# How many times the rest of a lesson closes the drill and opens it again.
REOPENINGS = 6

# A child listens a moment before pressing the next key.
LISTENS = 0.5

WORLDS = [(order, speech, load)
          for order in ("orca-first", "program-first")
          for speech in ("timed", "instant")
          for load in ("quiet", "busy")]


def heard_exercise(orca, since, what, timeout=HEARD_WITHIN):
    """The numbers of the exercise Orca says after since."""
    line = orca.wait_for(EXERCISE.pattern, since, what, timeout)
    return tuple(int(n) for n in EXERCISE.match(line).groups())


def on_display(program):
    drill = program.window_node(TITLE)
    return tuple(int(drill.get(name).text) for name in ("primo numero", "secondo numero"))


def start_lesson(session, numbrio_path, orca, order):
    """Orca and the program started in the given order; then Tab and Enter
    open the addition drill. Returns the program and the exercise heard."""
    if order == "orca-first":
        orca.start()
        mark = orca.mark()
        program = start_from_the_desktop(session, numbrio_path)
        orca.wait_for(r"^Numbrio frame", mark, "Orca reads the program as it starts")
    else:
        program = start_from_the_desktop(session, numbrio_path)
        orca.start()
        # What Orca says first is its guess at the active window, which a
        # window manager on the bus (xfwm4) may win; the program is read
        # once it has joined the bus, from the first key on.
        program.app()
    time.sleep(LISTENS)
    orca.keys(session, "Tab", r"^Addizioni link", "Tab reaches the first link")
    mark = orca.mark()
    session.key("Return")
    exercise = heard_exercise(orca, mark, "Enter on the link opens the drill")
    if version() < 48:
        orca.wait_for(rf"^{TITLE} dialog", mark, "the drill's window is heard")
        orca.wait_for(r"^risultato text", mark, "the answer box has the focus")
    assert exercise == on_display(program)
    return program, exercise


@pytest.mark.parametrize("order,speech,load", WORLDS, ids=["-".join(world) for world in WORLDS])
def test_every_exercise_is_heard_once(session, numbrio_path, orca_speaking, order, speech, load):
    orca = orca_speaking(speech)
    with BusyCore() if load == "busy" else contextlib.nullcontext():
        program, exercise = start_lesson(session, numbrio_path, orca, order)
        silent, doubled = [], []
        for round_, pace in enumerate(PACES, 1):
            right = round_ % 2 == 1
            answer = sum(exercise) + (0 if right else 1)
            what = f"round {round_} ({'right' if right else 'wrong'}, OK after {pace} s)"
            mark = orca.mark()
            session.type_text(str(answer))
            session.key("Return")
            orca.wait_for("Bravissimo" if right else "Mi dispiace,riprova", mark, f"{what}: the verdict")
            orca.wait_for(r"^OK (push )?button", mark, f"{what}: the OK button")
            time.sleep(pace)  # the child listens, then presses OK
            mark = orca.mark()
            session.key("Return")
            try:
                heard = heard_exercise(orca, mark, what)
            except AssertionError:
                silent.append((what, orca.spoken(mark)))
                exercise = on_display(program)
                continue
            time.sleep(SETTLED)
            times = sum(1 for line in orca.spoken(mark) if EXERCISE.match(line))
            if times > 1:
                doubled.append((what, orca.spoken(mark)))
            exercise = on_display(program)
            assert heard == exercise, f"{what}: the exercise heard is not the one shown"
        session.key("alt+d")
        session.wait_gone(TITLE)
        program.kill()
    print(f"{order} {speech} {load}: {len(PACES)} rounds, {len(silent)} silent, {len(doubled)} doubled")
    assert not silent and not doubled, f"silent: {silent}; spoken twice: {doubled}"


def test_the_rest_of_a_lesson(session, numbrio_path, orca):
    program, _ = start_lesson(session, numbrio_path, orca, "program-first")

    # Closed and opened again at once, as a child who changes their mind
    # does: each opening's exercise is heard, never the last one's (Orca 48
    # keeps what an object said for up to 2 s).
    # Orca 48 may take Alt+D after the drill has closed, then names the main
    # window and takes the link as its focus unspoken.
    back = r"^Addizioni link" if version() < 48 else r"^Addizioni link|^Numbrio frame"
    for opening in range(2, 2 + REOPENINGS):
        orca.keys(session, "alt+d", back, "the drill closed, the focus back on its link")
        mark = orca.mark()
        session.key("Return")
        assert heard_exercise(orca, mark, f"opening {opening}") == on_display(program), f"opening {opening}"
    session.key("alt+d")
    session.wait_gone(TITLE)

    # The "?" menu has a name a child understands.
    orca.keys(session, "F10", r"^File\b", "F10 reaches the menu bar")
    orca.keys(session, "Right", r"^Aiuto\b", "the second menu of the bar, \"?\" on screen")
    orca.keys(session, ("Escape", "Escape"), r"^Numbrio frame|^Addizioni link", "back in the main window")

    # Before the first link, the picture; before it, Esci, the last link, which ends the program.
    orca.keys(session, "shift+Tab", r"^una lavagna", "Shift+Tab from the first link reaches the picture")
    orca.keys(session, "shift+Tab", r"^Esci link", "and then the last link")
    session.key("Return")
    assert program.wait_exit() == 0
