"""The accessibility tree as a screen reader reads it, over libatspi (the
library pyatspi wraps): the applications on the AT-SPI bus and their
objects (`Node`): name, role ("link", "text", "alert", PUSH_BUTTON...),
description, text, states ("focused", "showing", "modal"...), extents in
screen coordinates, actions."""

import os

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

from waits import TIMEOUT, Failure, Rect, wait_until  # noqa: E402

# The one role the tests name whose name differs between releases: the same
# role (ATSPI_ROLE_PUSH_BUTTON, 43) is "push button" in at-spi2-core 2.46
# (Debian 12) and "button" in 2.56 (Debian 13), which renamed it.
PUSH_BUTTON = Atspi.role_get_name(Atspi.Role.PUSH_BUTTON)


def bus_address(session_bus):
    """The AT-SPI bus's address, once its launcher is on the session bus;
    else None."""
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    connection = Gio.DBusConnection.new_for_address_sync(session_bus, flags, None, None)
    try:
        reply = connection.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                     GLib.VariantType("(s)"), Gio.DBusCallFlags.NO_AUTO_START, 1000, None)
        return reply.unpack()[0]
    except GLib.Error:
        return None
    finally:
        connection.close_sync(None)


def registered_events(session_bus):
    """The events that programs listen for on the AT-SPI bus, as its
    registry keeps them: a set of (bus name, event), the event as the
    registry writes it, without hyphens, in lower case and without trailing
    colons ("object:statechanged:focused")."""
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    connection = Gio.DBusConnection.new_for_address_sync(bus_address(session_bus), flags, None, None)
    try:
        reply = connection.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                     "org.a11y.atspi.Registry", "GetRegisteredEvents", None,
                                     GLib.VariantType("(a(ss))"), Gio.DBusCallFlags.NONE, 5000, None)
        return {(name, event.lower().replace("-", "").rstrip(":")) for name, event in reply.unpack()[0]}
    finally:
        connection.close_sync(None)


def join(env):
    """Makes this process read the accessibility tree of the desktop whose
    environment is env (its display and session bus)."""
    os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)
    Atspi.set_timeout(5000, 15000)


def applications():
    """The application nodes on the bus, read afresh."""
    desktop = Atspi.get_desktop(0)
    desktop.clear_cache()
    apps = (desktop.get_child_at_index(i) for i in range(desktop.get_child_count()))
    return [Node(app) for app in apps if app is not None]


class Node:
    """One object of the accessibility tree: a window, a control, a label."""

    def __init__(self, accessible):
        self.a = accessible

    def __eq__(self, other):
        return isinstance(other, Node) and self.a == other.a

    def __repr__(self):
        return f"<Node {self.role} {self.name!r}>"

    @property
    def process_id(self):
        return self.a.get_process_id()

    @property
    def name(self):
        return self.a.get_name() or ""

    @property
    def role(self):
        return self.a.get_role_name()

    @property
    def description(self):
        return self.a.get_description() or ""

    @property
    def parent(self):
        parent = self.a.get_parent()
        return Node(parent) if parent is not None else None

    @property
    def children(self):
        children = (self.a.get_child_at_index(i) for i in range(self.a.get_child_count()))
        return [Node(c) for c in children if c is not None]

    @property
    def states(self):
        """Its states' names: "focused", "showing", "modal", "read only"..."""
        return {s.value_nick.replace("-", " ") for s in self.a.get_state_set().get_states()}

    @property
    def extents(self):
        """Where it is on the screen."""
        box = Atspi.Component.get_extents(self.a, Atspi.CoordType.SCREEN)
        return Rect(box.x, box.y, box.width, box.height)

    @property
    def centre(self):
        return self.extents.centre

    @property
    def text(self):
        """Its text (the Text interface), read from the program each time."""
        return Atspi.Text.get_text(self.a, 0, -1)

    @property
    def has_text(self):
        return "Text" in self.a.get_interfaces()

    def character_extents(self, offset):
        """Where the character at offset is on the screen."""
        box = Atspi.Text.get_character_extents(self.a, offset, Atspi.CoordType.SCREEN)
        return Rect(box.x, box.y, box.width, box.height)

    @property
    def character_count(self):
        """The length of its text, without reading the text over the bus."""
        return Atspi.Text.get_character_count(self.a)

    def set_text(self, text):
        if not Atspi.EditableText.set_text_contents(self.a, text):
            raise Failure(f"{self}: the text could not be set")

    @property
    def actions(self):
        Action = Atspi.Action
        return [Action.get_action_name(self.a, i) for i in range(Action.get_n_actions(self.a))]

    def do(self, name):
        """Invokes the action so named (in any case: "press", "Press")."""
        for i, action in enumerate(self.actions):
            if action.lower() == name.lower():
                if not Atspi.Action.do_action(self.a, i):
                    raise Failure(f"{self}: the action {name!r} failed")
                return
        raise Failure(f"{self} has no action {name!r}, only {self.actions}")

    def find_all(self, name=None, role=None, showing=False):
        """The descendants with this name and role (either may be left out),
        depth first; with showing=True only those on screen."""
        found = []
        for child in self.children:
            try:
                if ((name is None or child.name == name) and (role is None or child.role == role)
                        and (not showing or "showing" in child.states)):
                    found.append(child)
                found += child.find_all(name, role, showing)
            except GLib.Error as err:  # an object that went away meanwhile
                if "UnknownObject" not in str(err) and "ServiceUnknown" not in str(err):
                    raise
        return found

    def find(self, name=None, role=None, showing=False):
        found = self.find_all(name, role, showing)
        return found[0] if found else None

    def wait_find(self, name=None, role=None, showing=True, timeout=TIMEOUT):
        return wait_until(lambda: self.find(name, role, showing),
                          f"{self} has a{' showing' if showing else 'n'} {role or 'object'} named {name!r}",
                          timeout)

    def get(self, name=None, role=None):
        """The descendant with this name and role, which must be there."""
        node = self.find(name, role)
        if node is None:
            raise Failure(f"{self} has no {role or 'object'} named {name!r}")
        return node

    def bare_point(self):
        """A point of its extents that none of its children covers."""
        box, covered = self.extents, [child.extents for child in self.children]
        for y in range(box.bottom - 1, box.y - 1, -4):
            for x in range(box.x, box.right, 4):
                if not any(r.contains(x, y) for r in covered):
                    return x, y
        raise Failure(f"{self}: its children cover it whole")

    def focused(self):
        """The descendant that has the focus, or None."""
        if "focused" in self.states:
            return self
        for child in self.children:
            node = child.focused()
            if node is not None:
                return node
        return None
