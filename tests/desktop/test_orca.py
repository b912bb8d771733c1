"""A lesson as a blind child hears it: Orca reads what the keys reach, and its
speech is the test. The program is started as from a desktop, without
forcing accessibility on.

Every new exercise must be heard, once, after every answer, right or wrong,
in each world a child's PC may be: Orca started at login before the program,
or after it; speech that takes as long as a voice does, or none; a quiet
machine, or one core kept busy by something else; OK pressed from half a
second to three seconds after the verdict; and under the run's window
manager (CTest runs this file under openbox and under xfwm4).

With speech that takes time, each round is also timed as a child hears it,
keys pressed once Orca has finished speaking: from Enter to the verdict's
first word, and from OK to the next exercise's first word. Neither may come
after a window's title, which the child has heard a hundred times.

The rest of a lesson follows once: the drill closed and opened again at
once, a few times, the "?" menu visited, and "Esci".

The main window's first words, while Orca listens, tell the child to press
Tab. Orca 43 (Debian 12) hears a new exercise as the drill's name when the
drill becomes active ("71 più 3 uguale dialog"), and the verdict as the
message box's ("Bravissimo!!!!!!!!!! dialog"). Orca 48 (Debian 13) takes a
key after the program has acted on it: it tells a window the key opened
there and then, which the key's echo cuts short, and takes the control
focused in that window as its focus unspoken; it hears the exercise from the
answer box's new description after the echo, and the message box as Orca 43
does."""

import contextlib
import os
import re
import statistics
import time

import pytest

from driver import TIMEOUT
from orca import start_from_the_desktop, version
from processes import BusyCore

TITLE = "Numbrio - Addizioni"
EXERCISE = re.compile(r"^(\d+) più (\d+) uguale\b")
# How long a child waits for the next exercise before giving up on it.
HEARD_WITHIN = TIMEOUT
# The titles the program's windows have; neither is said before a verdict or an exercise.
TITLES = ("Applicazioni matematiche", TITLE)
VERDICTS = {True: "Bravissimo!!!!!!!!!!", False: "Mi dispiace,riprova"}
# With timed speech: the verdict's first word within 1.0 s of Enter, the
# exercise's within 1.5 s of OK, in the median round of a world; no round
# later than that and a margin for a machine that other work slows down.
# Orca 48 is held to what it reaches: it says "dialog" and the OK button
# before the verdict (2.5 s under openbox, 3.3 s under xfwm4), and under
# xfwm4 the answer box's name before the exercise (up to 3.6 s), which no
# name or description of ours spares.
GOALS = {43: {"verdict": 1.0, "exercise": 1.5}, 48: {"verdict": 3.5, "exercise": 4.0}}
MARGIN = 1.0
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


def first_word(orca, since, pressed, pattern, what):
    """How long after the key pressed at that time Orca's voice reaches
    pattern, the first time it is said after since, and what was wrong
    with it: a window's title said first, or it was cut short by what Orca
    said next (None when nothing)."""
    expression = re.compile(pattern)
    orca.wait_for(pattern, since, what)
    said = orca.said(since)
    index, found = next((i, expression.search(text)) for i, (_, text) in enumerate(said) if expression.search(text))
    seconds = orca.heard_at(said[index], found.start()) - pressed
    before = [text for _, text in said[:index]] + [said[index][1][:found.start()]]
    titles = [title for title in TITLES if any(title in text for text in before)]
    if titles:
        return seconds, (what, f"{titles} said first", [text for _, text in said])
    if index + 1 < len(said) and said[index + 1][0] < orca.heard_at(said[index], found.end()) + 0.1:
        return seconds, (what, "cut short", [text for _, text in said])
    return seconds, None


def summary(times):
    return {what: (round(statistics.median(seconds), 2), round(max(seconds), 2)) for what, seconds in times.items()}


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
        orca.wait_for(r"Premi Tab per scegliere un esercizio", mark, "the child is told what to do")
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
    assert exercise == on_display(program)
    return program, exercise


@pytest.mark.parametrize("order,speech,load", WORLDS, ids=["-".join(world) for world in WORLDS])
def test_every_exercise_is_heard_once(session, window_manager, numbrio_path, orca_speaking, order, speech, load):
    orca = orca_speaking(speech)
    with BusyCore() if load == "busy" else contextlib.nullcontext():
        program, exercise = start_lesson(session, numbrio_path, orca, order)
        silent, doubled, marred = [], [], []
        times = {"verdict": [], "exercise": []}
        for round_, pace in enumerate(PACES, 1):
            right = round_ % 2 == 1
            answer = sum(exercise) + (0 if right else 1)
            what = f"round {round_} ({'right' if right else 'wrong'}, OK after {pace} s)"
            session.type_text(str(answer))
            orca.wait_quiet(f"{what}: the answer typed")
            mark = orca.mark()
            pressed = time.time()
            session.key("Return")
            verdict = re.escape(VERDICTS[right])
            seconds, wrong = first_word(orca, mark, pressed, verdict, f"{what}: the verdict")
            times["verdict"].append(seconds)
            marred += [wrong] if wrong else []
            orca.wait_for(r"^OK (push )?button", mark, f"{what}: the OK button")
            time.sleep(SETTLED)
            heard = sum(len(re.findall(verdict, line)) for line in orca.spoken(mark))
            assert heard == 1, f"{what}: the verdict said {heard} times: {orca.spoken(mark)}"
            time.sleep(pace)  # the child listens, then presses OK
            orca.wait_quiet(f"{what}: the verdict")
            mark = orca.mark()
            pressed = time.time()
            session.key("Return")
            try:
                heard = heard_exercise(orca, mark, what)
            except AssertionError:
                silent.append((what, orca.spoken(mark)))
                exercise = on_display(program)
                continue
            seconds, wrong = first_word(orca, mark, pressed, EXERCISE.pattern, f"{what}: the exercise")
            times["exercise"].append(seconds)
            marred += [wrong] if wrong else []
            time.sleep(SETTLED)
            told = sum(1 for line in orca.spoken(mark) if EXERCISE.match(line))
            if told > 1:
                doubled.append((what, orca.spoken(mark)))
            exercise = on_display(program)
            assert heard == exercise, f"{what}: the exercise heard is not the one shown"
        session.key("alt+d")
        session.wait_gone(TITLE)
        program.kill()
    figures = f"{order} {speech} {load}: {len(PACES)} rounds, {len(silent)} silent, {len(doubled)} doubled, " \
        f"{len(marred)} after a title or cut short; " \
        f"(median, max) s after the key: {summary(times)}"
    print(figures)
    kept = os.environ.get("NUMBRIO_ORCA_TIMES")
    if kept:
        with open(kept, "a") as file:
            file.write(f"Orca {version()} {window_manager[0]} {figures}\n")
    assert not silent and not doubled, f"silent: {silent}; spoken twice: {doubled}"
    assert not marred, f"after a title or cut short: {marred}"
    if speech == "timed":
        for what, goal in GOALS[43 if version() < 48 else 48].items():
            assert statistics.median(times[what]) <= goal, f"the {what}, in the median round: {summary(times)}"
            assert max(times[what]) <= goal + MARGIN, f"the {what}, in the slowest round: {summary(times)}"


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
