"""Options of the tests of the Windows build (script/windows runs them):

    python3 -m pytest tests/wine --build build-windows

The build folder gives the program file and the values the build was
configured with; the runs under Wine also need a Wine prefix (WINEPREFIX).
The desktop driver and the reader of program files come from tests/desktop."""

import re
import sys
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "desktop"))

from driver import Failure  # noqa: E402
from under_wine import environment  # noqa: E402


def pytest_addoption(parser):
    parser.addoption("--build", help="the Windows build folder")
    parser.addoption("--exe", help="the program file to run, if not the build's Numbrio.exe")
    parser.addoption("--screenshot", help="where the smoke run saves the main window as PNG")
    parser.addoption("--ca", help="the CA file the signatures verify against (script/windows names it)")


def pytest_configure(config):
    # The mark the shared desktop tests carry; under Wine there is one window manager.
    config.addinivalue_line("markers", "every_desktop: holds under each window manager of the Linux run")


def given_path(request, option, why=""):
    """The path an option names, which the run must be given."""
    path = request.config.getoption(option)
    if not path:
        pytest.fail(f"--{option} is needed{why}", pytrace=False)
    return Path(path).resolve()


@pytest.fixture(scope="session")
def build(request):
    return given_path(request, "build")


@pytest.fixture(scope="session")
def cache(build):
    """The build's CMake cache, NAME -> value."""
    entries = {}
    for line in (build / "CMakeCache.txt").read_text().splitlines():
        match = re.match(r"([A-Za-z_0-9]+):[A-Z]+=(.*)", line)
        if match:
            entries[match[1]] = match[2]
    return entries


@pytest.fixture(scope="session")
def wine_env():
    """Wine's variables as script/windows set them, the prefix among them."""
    try:
        return environment()
    except Failure as failure:
        pytest.fail(str(failure), pytrace=False)


@pytest.fixture(scope="session")
def ca(request):
    return given_path(request, "ca", ": the CA file the build's signatures verify against")


@pytest.fixture(scope="session")
def exe(request, build):
    path = Path(request.config.getoption("exe") or build / "Numbrio.exe").resolve()
    assert path.is_file(), f"{path} is not there"
    return path


def pytest_collection_modifyitems(items):
    """A module's UNDER_WINE, test id -> reason, marks those cases expected
    to fail, strictly: each fails under Wine for a reason outside the
    program, and must be looked at again once it passes."""
    for item in items:
        reason = getattr(item.module, "UNDER_WINE", {}).get(item.name)
        if reason:
            # A failed check, not any error: a broken test must not pass as expected.
            item.add_marker(pytest.mark.xfail(reason=reason, strict=True, raises=AssertionError))
