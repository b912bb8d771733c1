"""A drill used the way a blind child uses it, through the accessibility tree
as a screen reader reads and drives it: the link pressed by its action, the
exercise heard from the answer box, the answer written through the text
interface, the next exercise announced, the program left by "Esci"."""

import time

from gi.repository import Atspi

from driver import PUSH_BUTTON, pump_events, wait_until
from numbrio import KINDS, MAIN, MESSAGE_BOX, MESSAGES


class DescriptionChanges:
    """The description changes that the program announces, as a screen
    reader hears them."""

    def __init__(self):
        self.heard = []
        self.listener = Atspi.EventListener.new(self._heard)
        self.listener.register("object:property-change:accessible-description")

    def _heard(self, event):
        self.heard.append((event.source.get_name(), event.source.get_description()))

    def close(self):
        self.listener.deregister("object:property-change:accessible-description")

    def wait(self, name, description, what):
        def heard():
            pump_events()
            return (name, description) in self.heard
        wait_until(heard, f"{what}: the change of {name!r} to {description!r} is announced (heard {self.heard})")


def spoken(a, b):
    return f"{a} più {b} uguale"


def told_by_the_window(program):
    """Whether a new exercise is the drill's name, which Orca 43 (beside Qt
    6.4) says first as the drill becomes active, rather than the answer
    box's description, which Orca 48 (beside Qt 6.8) takes after the key's
    echo."""
    return Atspi.Accessible.get_toolkit_version(program.app().a).startswith("6.4")


def test_a_drill_by_screen_reader(numbrio):
    session, program = numbrio.session, numbrio.program
    title = KINDS["Addizioni"].title

    main = program.window_node(MAIN)
    assert main.role == "frame"
    link = main.get("Addizioni", role="link")
    link.do("press")
    session.wait_window(title)
    drill = program.window_node(title)
    assert drill.role == "dialog"
    assert "modal" in drill.states

    def focused_answer_box():
        node = program.focused()
        return node if node is not None and node.name == "risultato" else None
    answer = wait_until(focused_answer_box, "the answer box has the focus when the drill opens")
    a, b = (int(drill.get(name).text) for name in ("primo numero", "secondo numero"))
    if told_by_the_window(program):
        assert (drill.name, answer.description) == (spoken(a, b), "")
    else:
        assert answer.description == spoken(a, b) and title not in drill.name
    # The numbers can be read and not changed; the answer box can be written.
    for name in ("primo numero", "secondo numero"):
        operand = drill.get(name)
        assert "read only" in operand.states and "editable" not in operand.states, name
        assert "EditableText" not in operand.a.get_interfaces(), name
    assert "editable" in answer.states and "EditableText" in answer.a.get_interfaces()
    # One run of text attributes spans each number, as the box has one font:
    # Qt's line edits give runs of no length (6.4 and 6.8 alike), and a screen
    # reader that follows them (Orca 43) speaks 67 as "6".
    for name in ("primo numero", "secondo numero"):
        operand = drill.get(name)
        for offset in range(operand.character_count):
            _, start, end = Atspi.Text.get_attribute_run(operand.a, offset, False)
            assert (start, end) == (0, operand.character_count), (name, offset)

    changes = DescriptionChanges()
    try:
        answer.set_text(str(a + b))
        session.key("Return")
        session.wait_window(MESSAGE_BOX)
        box = program.window_node(MESSAGE_BOX)
        # A dialog named by its message, which Orca 43 says before the role;
        # beside Qt 6.8 the OK button carries it, which Orca 48 says with the focus.
        if told_by_the_window(program):
            assert (box.role, box.name) == ("dialog", MESSAGES["smile"])
        else:
            assert (box.role, box.name.strip(), box.get("OK").description) == ("dialog", "", MESSAGES["smile"])
        assert [n.name for n in box.find_all(role="label", showing=True) if n.name] == [MESSAGES["smile"]]
        assert drill.get("faccina sorridente", role="image").states >= {"showing"}

        # "Calcola" pressed through its action behind the box stacks no second
        # box (its press clicks after a 100 ms animation: give it time).
        drill.get("Calcola", role=PUSH_BUTTON).do("press")
        time.sleep(0.5)
        assert session.titles().count(MESSAGE_BOX) == 1

        session.key("Return")
        session.wait_gone(MESSAGE_BOX)
        next_a, next_b = (int(drill.get(name).text) for name in ("primo numero", "secondo numero"))
        if told_by_the_window(program):
            wait_until(lambda: drill.name == spoken(next_a, next_b), "after the answer: the drill named by its exercise")
        else:
            changes.wait("risultato", spoken(next_a, next_b), "after the answer")
            assert program.focused().description == spoken(next_a, next_b)
    finally:
        changes.close()

    drill.get("Chiudi", role=PUSH_BUTTON).do("press")
    session.wait_gone(title)
    main.get("Esci", role="link").do("press")
    assert program.wait_exit() == 0
