"""The notices that the Windows packages carry beside Numbrio.exe, in
Licenze/ of the unpacked zip (the MSI installs the same tree, which
test_msi.py compares): the index names exactly the files there, Qt's
account is Debian's copyright file of the very Qt release the program is
linked with, and the LGPL-3 comes with the GPL-3 it builds on, both whole.

    python3 -m pytest tests/wine/test_notices.py --build build-windows
"""

import re
import subprocess
from pathlib import Path

import pytest

WINDOWS_NOTICES = {"LEGGIMI.txt", "Qt.txt", "LGPL-3.txt", "GPL-3.txt", "MinGW-w64.txt"}


def cached(build, name):
    found = re.search(rf"^{name}:[A-Z]+=(.*)$", (build / "CMakeCache.txt").read_text(), re.M)
    assert found, f"{name} is not in the build's cache"
    return found.group(1)


@pytest.fixture(scope="module")
def notices(build):
    folders = sorted(build.glob("portable/Numbrio-*-win64/Licenze"))
    assert folders, f"no Licenze/ in the unpacked zip under {build / 'portable'}"
    return folders[0]


def test_the_index_names_every_file_there(notices):
    present = {path.name for path in notices.iterdir()}
    assert present == WINDOWS_NOTICES
    index = (notices / "LEGGIMI.txt").read_text(encoding="utf-8")
    listed = set(re.findall(r"^  (\S+): ", index, re.M))
    assert listed == present, f"the index lists {sorted(listed)}"


def test_qt_notice_is_of_the_qt_linked_in(build, notices):
    # The Qt the program was configured with, and the Debian package whose copyright file was copied.
    configs = sorted(Path(cached(build, "Qt6_DIR")).glob("Qt6ConfigVersion*.cmake"))
    qt = re.search(r'PACKAGE_VERSION "([0-9.]+)"', "".join(config.read_text() for config in configs))
    assert qt, f"no version in {configs}"
    source = cached(build, "NUMBRIO_QT_COPYRIGHT")
    owner = subprocess.run(["dpkg-query", "--search", source], capture_output=True, text=True, check=True)
    package = owner.stdout.split(":")[0]
    version = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package], capture_output=True, text=True,
                             check=True).stdout
    assert re.match(rf"{re.escape(qt.group(1))}\b", version), f"Qt {qt.group(1)} linked in, {package} {version}'s notice"
    assert (notices / "Qt.txt").read_bytes() == Path(source).read_bytes()
    text = (notices / "Qt.txt").read_text()
    assert text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
    assert "Upstream-Name: qtbase" in text and "License: LGPL-3" in text
    assert f"Qt {qt.group(1)} " in (notices / "LEGGIMI.txt").read_text(encoding="utf-8")


@pytest.mark.parametrize("name, first, last", [
    ("LGPL-3.txt", ["GNU LESSER GENERAL PUBLIC LICENSE", "Version 3, 29 June 2007"], "Library."),
    ("GPL-3.txt", ["GNU GENERAL PUBLIC LICENSE", "Version 3, 29 June 2007"],
     "<https://www.gnu.org/licenses/why-not-lgpl.html>."),
])
def test_licence_texts_are_whole(notices, name, first, last):
    lines = [line.strip() for line in (notices / name).read_text().splitlines() if line.strip()]
    assert lines[:2] == first and lines[-1] == last, f"{name}: {lines[:2]} ... {lines[-1:]}"
