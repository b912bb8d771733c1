"""Fixtures of the desktop tests: one private desktop for the whole run, and
Numbrio started afresh for a test. A failing test's report shows the windows
that were on screen and what the program wrote.

    python3 -m pytest tests/desktop --numbrio build/Numbrio [--email ADDRESS]
"""

import sys
from pathlib import Path

import pytest
import Xlib.error

sys.path.insert(0, str(Path(__file__).resolve().parent))

from driver import WINDOW_MANAGERS, Session  # noqa: E402
from numbrio import Numbrio  # noqa: E402


def pytest_addoption(parser):
    group = parser.getgroup("numbrio")
    group.addoption("--numbrio", help="the Numbrio program file")
    group.addoption("--email", help="the author's address, as the build sets it")
    group.addoption("--build", help="a configured build folder, for the installation test")
    group.addoption("--app-id", help="the application id, for the installation test")
    group.addoption("--windres", default="", help="the MinGW resource compiler")
    group.addoption("--rc", help="the configured resource script")
    group.addoption("--numbrio-version", help="the program's version")
    group.addoption("--author", help="the author, as the resources name them")
    group.addoption("--copyright", help="the copyright notice")
    group.addoption("--documents", help="a folder of the Debian package's documents, as the build makes them")
    group.addoption("--window-manager", default="openbox", choices=sorted(WINDOW_MANAGERS),
                    help="the desktop's window manager; under another than openbox, run the tests marked "
                         "every_desktop (-m every_desktop)")


def pytest_configure(config):
    config.addinivalue_line("markers", "every_desktop: holds under each window manager of --window-manager")


def pytest_generate_tests(metafunc):
    """The window manager is a parameter of the session. One desktop a run:
    the accessibility library of this process joins one desktop's bus."""
    if "window_manager" in metafunc.fixturenames:
        name = metafunc.config.getoption("window_manager")
        metafunc.parametrize("window_manager", [WINDOW_MANAGERS[name]], ids=[name], scope="session")



@pytest.hookimpl(hookwrapper=True)
def pytest_collection_modifyitems(items):
    """The tests keep the order they are written in: with one desktop a run,
    grouping them by its parameter gains nothing, and a module's tests may
    share a program in that order."""
    written = {item.nodeid: place for place, item in enumerate(items)}
    yield
    items.sort(key=lambda item: written[item.nodeid])


@pytest.fixture(scope="session")
def given(request):
    """given(name): the value of the option --name, which the test needs."""
    def value(name):
        found = request.config.getoption(name)
        if not found:
            pytest.fail(f"--{name.replace('_', '-')} is needed", pytrace=False)
        return found
    return value


@pytest.fixture(scope="session")
def session(window_manager):
    with Session(window_manager) as desktop:
        yield desktop


@pytest.fixture(scope="session")
def numbrio_path(given):
    return given("numbrio")


@pytest.fixture(scope="session")
def numbrio_command(numbrio_path):
    """How the program is started: the one place that says it, for every
    test that starts it."""
    return [numbrio_path]


@pytest.fixture
def numbrio(session, numbrio_command):
    """The program, started with its main window on screen."""
    program = Numbrio.start(session, numbrio_command)
    yield program
    program.program.kill()


@pytest.fixture
def orca_speaking(session):
    """orca_speaking(speech): Orca on the session's desktop, its speech
    captured, with a synthesizer that takes time ("timed") or none
    ("instant"); not yet started. Skipped where Orca or speech-dispatcher
    is missing."""
    from orca import Orca, available
    missing = available()
    if missing:
        pytest.skip(missing)
    listeners = []

    def listener(speech):
        listeners.append(Orca(session, speech))
        return listeners[-1]
    yield listener
    for made in listeners:
        made.close()


@pytest.fixture
def orca(orca_speaking):
    """Orca with speech that takes no time, not yet started."""
    return orca_speaking("instant")


def pytest_sessionfinish(session, exitstatus):
    """A run whose every test was skipped (a tool missing) exits with 77,
    which CTest counts as a skip."""
    stats = session.config.pluginmanager.get_plugin("terminalreporter").stats
    if exitstatus == 0 and stats.get("skipped") and not stats.get("passed"):
        session.exitstatus = 77


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    desktop = item.funcargs.get("session")
    if report.failed and desktop is not None and desktop.display is not None:
        try:
            titles = "\n".join(desktop.titles()) or "(none)"
        except (ConnectionError, Xlib.error.ConnectionClosedError):
            titles = "(the X server is gone)"
        report.sections.append(("windows on screen", titles))
        for program in desktop.programs[-1:]:
            report.sections.append((f"output of {program.argv[0]}", program.output() or "(none)"))
