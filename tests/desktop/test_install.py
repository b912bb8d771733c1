"""What `cmake --install` puts in place, in a staging folder: the program,
the desktop entry and the AppStream metadata (valid, and pointing at the
program and icon installed beside them), the icons; the installed program,
started from the PATH as the desktop entry starts it, closes with status 0.
The Debian package made by CPack holds the same files under /usr and names
its dependencies; lintian finds in it no error and no warning, and its
copyright file, changelog and manual page give the author settings, the
licence, the version and the date that the AppStream metadata gives."""

import re
import shutil
import subprocess
import tempfile
import xml.etree.ElementTree as ElementTree
from email.utils import parsedate_to_datetime
from pathlib import Path

import pytest

import debian_documents
from driver import Image

FILES = ["bin/Numbrio", "share/applications/{id}.desktop", "share/metainfo/{id}.metainfo.xml",
         "share/icons/hicolor/16x16/apps/{id}.png", "share/icons/hicolor/32x32/apps/{id}.png",
         "share/icons/hicolor/48x48/apps/{id}.png", "share/doc/numbrio/copyright", "share/doc/numbrio/changelog.gz",
         "share/man/man6/Numbrio.6.gz"]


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


@pytest.fixture(scope="module")
def package(staged):
    """The Debian package that CPack makes of the build."""
    package_folder = staged.staging / "package"
    run(["cpack", "-G", "DEB", "--config", staged.build / "CPackConfig.cmake", "-B", package_folder],
        cwd=staged.staging)
    packages = sorted(package_folder.glob("numbrio_*.deb"))
    assert packages, "cpack made no numbrio_*.deb"
    return packages[0]


@pytest.fixture(scope="module")
def unpacked(staged, package):
    folder = staged.staging / "unpacked"
    run(["dpkg-deb", "-x", package, folder])
    return folder


def test_debian_package(staged, package):
    contents = {line.split()[-1].removeprefix("./") for line in run(["dpkg-deb", "--contents", package]).splitlines()}
    assert {f"usr/{file}" for file in staged.files} <= contents
    assert run(["dpkg-deb", "--field", package, "Package"]).strip() == "numbrio"
    depends = run(["dpkg-deb", "--field", package, "Depends"])
    # Qt Gui's plugins decode the pictures.
    assert "libqt6widgets6" in depends and "libqt6gui6" in depends, f"the package's dependencies: {depends}"
    # The fonts the windows are measured in: the Tahoma the program loads, Arial's twin.
    owners = run(["dpkg-query", "--search", "/usr/share/wine/fonts/tahoma.ttf", "LiberationSans-Regular.ttf"])
    for package_name in {line.split(":")[0] for line in owners.splitlines()}:
        assert package_name in {d.strip().split()[0] for d in depends.split(",")}, f"{package_name} in {depends}"
    assert "qt6-wayland" in run(["dpkg-deb", "--field", package, "Recommends"])


def test_lintian_finds_no_error_or_warning(package, unpacked):
    assert shutil.which("lintian"), "lintian is not installed (script/bootstrap test installs it)"
    done = subprocess.run(["lintian", "--fail-on", "error,warning", "--show-overrides", "--display-info", package],
                          capture_output=True, text=True)
    print(done.stdout)
    faults = [line for line in done.stdout.splitlines() if line[:2] in ("E:", "W:")]
    assert done.returncode == 0 and not faults, f"lintian {package.name}:\n{done.stdout}{done.stderr}"
    # A tag is overridden only with its reason, the comment above the override.
    overrides = unpacked / "usr/share/lintian/overrides/numbrio"
    lines = overrides.read_text().splitlines() if overrides.exists() else []
    for above, line in zip([""] + lines, lines):
        assert not line.strip() or line.startswith("#") or above.startswith("#"), f"no reason for: {line}"


def test_package_documents_give_the_settings_and_the_metadata(given, staged, package, unpacked):
    doc = unpacked / "usr/share/doc/numbrio"
    author, email, copyright = given("author"), given("email"), given("copyright")
    _, files, entry, page = debian_documents.check(doc / "copyright", doc / "changelog.gz",
                                                   unpacked / "usr/share/man/man6/Numbrio.6.gz",
                                                   author, email, copyright)
    metainfo = ElementTree.parse(staged.metainfo).getroot()
    assert files[0]["License"].split("\n")[0] == metainfo.findtext("project_license")
    # The latest changelog entry is this version's, of the day the metadata gives.
    version = run(["dpkg-deb", "--field", package, "Version"]).strip()
    assert entry["Version"] == version, "a version with no changelog entry"
    release = metainfo.find(f"releases/release[@version='{version}']")
    assert release is not None, f"no AppStream release {version}"
    day = parsedate_to_datetime(entry["Date"]).date().isoformat()
    assert day == release.get("date"), f"changelog {entry['Date']}, AppStream {release.get('date')}"
    assert f"Numbrio {version}" in page and release.get("date") in page
