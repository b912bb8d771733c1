"""What `cmake --install` puts in place, in a staging folder: the program,
the desktop entry and the AppStream metadata (valid, and pointing at the
program and icon installed beside them), the icons; the installed program,
started from the PATH as the desktop entry starts it, closes with status 0.
The Debian package made by CPack holds the same files under /usr and names
its dependencies."""

import re
import shutil
import subprocess
import tempfile
from pathlib import Path

import pytest

from driver import Image

FILES = ["bin/Numbrio", "share/applications/{id}.desktop", "share/metainfo/{id}.metainfo.xml",
         "share/icons/hicolor/16x16/apps/{id}.png", "share/icons/hicolor/32x32/apps/{id}.png",
         "share/icons/hicolor/48x48/apps/{id}.png"]


def run(argv, **options):
    done = subprocess.run([str(a) for a in argv], capture_output=True, text=True, **options)
    assert done.returncode == 0, f"{' '.join(map(str, argv))} failed:\n{done.stdout}{done.stderr}"
    return done.stdout


class Staged:
    def __init__(self, build, app_id, staging):
        self.build, self.id, self.staging = build, app_id, staging
        self.prefix = staging / "usr"
        self.files = [f.format(id=app_id) for f in FILES]
        self.desktop = self.prefix / f"share/applications/{app_id}.desktop"
        self.metainfo = self.prefix / f"share/metainfo/{app_id}.metainfo.xml"

    def key(self, name):
        """The first value of a key in the desktop entry."""
        found = re.search(rf"^{name}=(.*)$", self.desktop.read_text(), re.M)
        return found.group(1) if found else None


@pytest.fixture(scope="module")
def staged(given):
    build = Path(given("build")).resolve()
    with tempfile.TemporaryDirectory(prefix="numbrio-install-") as staging:
        staged = Staged(build, given("app_id"), Path(staging))
        run(["cmake", "--install", build, "--prefix", staged.prefix])
        yield staged


@pytest.mark.parametrize("file", FILES)
def test_installed(staged, file):
    path = staged.prefix / file.format(id=staged.id)
    assert path.is_file() and path.stat().st_size > 0, f"not installed: {path.relative_to(staged.staging)}"


@pytest.mark.parametrize("size", [16, 32, 48])
def test_icon_size(staged, size):
    icon = Image.load(staged.prefix / f"share/icons/hicolor/{size}x{size}/apps/{staged.id}.png")
    assert (icon.width, icon.height) == (size, size)


def test_entry_and_metainfo_are_valid_and_point_at_what_is_installed(staged):
    run(["desktop-file-validate", staged.desktop])
    run(["appstreamcli", "validate", "--no-net", staged.metainfo])
    assert staged.key("Exec") == "Numbrio"
    assert staged.key("Icon") == staged.id
    assert f'<launchable type="desktop-id">{staged.id}.desktop</launchable>' in staged.metainfo.read_text()


def test_installed_program_starts_from_the_path(session, staged):
    path = f"{staged.prefix / 'bin'}:{session.env['PATH']}"
    program = shutil.which(staged.key("Exec"), path=path)
    assert program == str(staged.prefix / "bin/Numbrio"), "the program the desktop entry starts"
    numbrio = session.launch([program], env={"PATH": path})
    session.wait_window("Numbrio").close()
    assert numbrio.wait_exit() == 0


def test_debian_package(staged):
    package_folder = staged.staging / "package"
    run(["cpack", "-G", "DEB", "--config", staged.build / "CPackConfig.cmake", "-B", package_folder],
        cwd=staged.staging)
    packages = sorted(package_folder.glob("numbrio_*.deb"))
    assert packages, "cpack made no numbrio_*.deb"
    contents = {line.split()[-1].removeprefix("./") for line in run(["dpkg-deb", "--contents", packages[0]]).splitlines()}
    assert {f"usr/{file}" for file in staged.files} <= contents
    assert run(["dpkg-deb", "--field", packages[0], "Package"]).strip() == "numbrio"
    depends = run(["dpkg-deb", "--field", packages[0], "Depends"])
    # Qt Gui's plugins decode the pictures.
    assert "libqt6widgets6" in depends and "libqt6gui6" in depends, f"the package's dependencies: {depends}"
    # The fonts the windows are measured in: the Tahoma the program loads, Arial's twin.
    owners = run(["dpkg-query", "--search", "/usr/share/wine/fonts/tahoma.ttf", "LiberationSans-Regular.ttf"])
    for package in {line.split(":")[0] for line in owners.splitlines()}:
        assert package in {d.strip().split()[0] for d in depends.split(",")}, f"{package} in {depends}"
    assert "qt6-wayland" in run(["dpkg-deb", "--field", packages[0], "Recommends"])
