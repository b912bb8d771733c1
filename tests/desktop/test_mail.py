"""The author window's mail link, through the real desktop route: Qt hands
the "mailto:" target to xdg-open, which starts the default mail handler.
Here the handler is a small script that writes down the target it is given,
and xdg-open is watched by a wrapper that writes down each call and its end.
With no handler the click changes nothing; with one, each click makes one
request for exactly "mailto:" and the author's address, and the author
window stays open throughout."""

import shutil
import subprocess

import pytest

from driver import wait_until
from numbrio import MAIN, Numbrio

AUTHOR = "Info autore"
LINK = "Send me an e-mail"


def lines(path):
    return path.read_text().splitlines() if path.exists() else []


@pytest.fixture
def desktop(session):
    """An environment whose only mail handler is the one the test sets up,
    with xdg-open's calls and ends written to "calls"."""
    home = session.tmp / "mail"
    for folder in ("bin", "system", "data/applications", "config"):
        (home / folder).mkdir(parents=True)
    calls, requests = home / "calls", home / "requests"
    (home / "bin" / "xdg-open").write_text(
        f'#!/bin/sh\nprintf "call %s\\n" "$*" >>"{calls}"\n'
        f'{shutil.which("xdg-open")} "$@"\nprintf "end %s\\n" "$?" >>"{calls}"\n')
    (home / "bin" / "record-mail").write_text(f'#!/bin/sh\nprintf "%s\\n" "$1" >>"{requests}"\n')
    for script in ("xdg-open", "record-mail"):
        (home / "bin" / script).chmod(0o755)
    # The system's own handlers out of sight, and no web browser to fall back on.
    env = dict(session.env, PATH=f"{home / 'bin'}:{session.env['PATH']}", XDG_DATA_DIRS=str(home / "system"),
               XDG_DATA_HOME=str(home / "data"), XDG_CONFIG_HOME=str(home / "config"), BROWSER="false")
    return home, env, calls, requests


def xdg_mime(env, *args):
    return subprocess.run(["xdg-mime", *args], env=env, capture_output=True, text=True, check=True).stdout.strip()


def test_mail_link(session, numbrio_command, given, desktop):
    home, env, calls, requests = desktop
    address = given("email")
    numbrio = Numbrio.start(session, numbrio_command, env)
    session.wait_active(numbrio.window, "at start-up, the main window")

    # The author window, from the "?" menu.
    session.key("alt+f")
    numbrio.node.get("File", "menu item").wait_find(role="popup menu")
    session.key("Right")
    numbrio.node.get("Aiuto", "menu item").wait_find(role="popup menu")  # shown as "?"
    session.key("a")
    author = session.wait_window(AUTHOR)
    session.wait_active(author, "the author window")
    link = numbrio.program.window_node(AUTHOR).get(LINK)

    # No mail handler: xdg-open finds none, and nothing is shown.
    assert xdg_mime(env, "query", "default", "x-scheme-handler/mailto") == ""
    session.click(*link.centre)
    wait_until(lambda: any(line.startswith("end") for line in lines(calls)), "xdg-open has been called and ended")
    assert lines(calls)[0] == f"call mailto:{address}"
    numbrio.program.expect_running("a click on the link with no mail handler")
    session.expect_windows(MAIN, AUTHOR, what="a click on the link with no mail handler")
    assert lines(requests) == []

    # The recording handler as the default: two clicks, two requests.
    (home / "data" / "applications" / "numbrio-e2e-mail.desktop").write_text(
        "[Desktop Entry]\nType=Application\nName=Numbrio e2e mail recorder\n"
        f"Exec={home / 'bin' / 'record-mail'} %u\nMimeType=x-scheme-handler/mailto;\nNoDisplay=true\n")
    xdg_mime(env, "default", "numbrio-e2e-mail.desktop", "x-scheme-handler/mailto")
    assert xdg_mime(env, "query", "default", "x-scheme-handler/mailto") == "numbrio-e2e-mail.desktop"
    for click in (1, 2):
        session.click(*link.centre)
        wait_until(lambda: len(lines(requests)) >= click, f"click {click} on the link: the mail handler has a request")
        assert lines(requests)[click - 1] == f"mailto:{address}", f"request {click}"
        session.expect_windows(MAIN, AUTHOR, what=f"after click {click} on the link")

    # Closed politely: OK has the focus, Enter presses it; then the main window.
    session.key("Return")
    session.wait_gone(AUTHOR)
    numbrio.window.close()
    assert numbrio.program.wait_exit() == 0
    assert lines(requests) == [f"mailto:{address}"] * 2
