"""Numbrio-<version>-win64.msi, signed, as a school's IT deploys it, under
Wine's own Windows Installer (msiexec), which checks no signature: a silent
install for the whole machine of the signed program, started from its
Start-menu shortcut, a newer package over it, a silent uninstall that
leaves nothing.

Each run works on a throw-away copy of the build's Wine prefix, so the
other Wine tests never see what was installed here. The newer package is
built from the same WiX source by dist/msi.cmake, one patch version up and
with a publisher that XML would have to escape.

    WINEPREFIX=build-windows/wine python3 -m pytest tests/wine/test_msi.py --build build-windows \
        --ca build-windows/signing/ca.pem
"""

import shutil
import struct
import subprocess
from pathlib import Path, PureWindowsPath

import pytest

from driver import Session
from numbrio import MAIN
from signature import verify
from under_wine import START, end_wine, quit_with_esci

ROOT = Path(__file__).resolve().parents[2]
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PROGRAM_FOLDER = PureWindowsPath(r"C:\Program Files\Numbrio")
COMMON_PROGRAMS = PureWindowsPath(r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs")
NEWER_PUBLISHER = "Rossi & Bianchi <scuola>"


class Wine:
    """The commands of one Wine prefix, run on the session's desktop."""

    def __init__(self, session, wine_env, prefix):
        self.prefix = prefix
        self.env = {**session.env, **wine_env, "WINEPREFIX": str(prefix)}

    def run(self, *argv, timeout=120):
        return subprocess.run(["wine", *map(str, argv)], env=self.env, capture_output=True,
                              timeout=timeout, stdin=subprocess.DEVNULL)

    def msiexec(self, *argv):
        """msiexec's exit status, once the Windows Installer service is done too."""
        status = self.run("msiexec", *argv).returncode
        subprocess.run(["wineserver", "-w"], env=self.env, check=False, timeout=120)
        return status

    def unix(self, path):
        """Where a path on drive C: is in the prefix."""
        path = PureWindowsPath(path)
        assert path.drive.upper() == "C:", path
        return self.prefix.joinpath("drive_c", *path.parts[1:])

    def products(self):
        """The uninstall keys of Numbrio: subkey -> {value: data}."""
        result = self.run("reg", "query", UNINSTALL, "/s")
        assert result.returncode == 0, result.stderr.decode(errors="replace")
        keys, key = {}, None
        for line in result.stdout.decode(errors="replace").replace("\r", "").splitlines():
            if line.startswith("HKEY_"):
                key = keys.setdefault(line.rsplit("\\", 1)[1], {})
            elif line.strip() and key is not None:
                name, _, data = line.strip().partition("    ")
                key[name] = data.strip().partition("    ")[2]
        return {name: values for name, values in keys.items() if values.get("DisplayName") == "Numbrio"}

    def listed(self):
        """The programs that "Programmi e funzionalità" (Wine's uninstaller) lists.
        Wine 10's uninstaller writes the list with MESSAGE(), Wine's own
        output, which goes to stderr (Wine 8's went to stdout)."""
        result = self.run("uninstaller", "--list")
        assert result.returncode == 0, result.stderr.decode(errors="replace")
        output = (result.stdout + result.stderr).decode(errors="replace")
        return [line.split("|||")[1] for line in output.splitlines() if "|||" in line]


def link(path):
    """The target, working folder and icon of a shell link (.lnk), as
    [MS-SHLLINK] lays it out."""
    data = path.read_bytes()
    assert data[:4] == b"L\0\0\0", f"{path} is not a shell link"
    flags, = struct.unpack_from("<I", data, 0x14)
    at = 0x4C
    if flags & 0x01:  # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & 0x02:  # HasLinkInfo: the local base path
        size, _, info_flags, _, base = struct.unpack_from("<5I", data, at)
        if info_flags & 0x01:
            target = data[at + base:data.index(b"\0", at + base)].decode("cp1252")
        at += size
    strings = {}
    for bit, name in ((0x04, "name"), (0x08, "relative"), (0x10, "folder"), (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count, = struct.unpack_from("<H", data, at)
            width = 2 if flags & 0x80 else 1
            strings[name] = data[at + 2:at + 2 + count * width].decode(
                "utf-16-le" if width == 2 else "cp1252").rstrip("\0")  # Wine counts the terminator
            at += 2 + count * width
    return target, strings.get("folder"), strings.get("icon")


def version_of(cache):
    return ".".join(cache["CMAKE_PROJECT_VERSION"].split(".")[:3])


@pytest.fixture(scope="module")
def msi(build, cache):
    path = build / f"Numbrio-{version_of(cache)}-win64.msi"
    assert path.is_file(), f"{path} is not there (cmake --build {build} --target msi)"
    return path


@pytest.fixture(scope="module")
def newer_msi(build, cache, ca, tmp_path_factory):
    """The same package one patch version up, with another publisher, signed
    as the build signs its own (script/windows names the certificate)."""
    major, minor, patch = map(int, version_of(cache).split("."))
    version = f"{major}.{minor}.{patch + 1}"
    path = tmp_path_factory.mktemp("newer") / f"Numbrio-{version}-win64.msi"
    subprocess.run(["cmake", f"-DFILES={build / 'dist' / 'msi-install'}", f"-DVERSION={version}",
                    f"-DPUBLISHER={NEWER_PUBLISHER}", f"-DOUTPUT={path}",
                    "-P", str(ROOT / "dist" / "msi.cmake")], check=True)
    if cache.get("NUMBRIO_SIGN") == "ON":
        subprocess.run([ROOT / "script" / "sign", "-n", "Numbrio", path], check=True)
        verdict = verify(path, ca)
        assert verdict.ok, verdict.output
    return version, path


@pytest.fixture(scope="module")
def wine(wine_env, tmp_path_factory):
    """A copy of the build's prefix, on a private desktop of its own."""
    source = Path(wine_env["WINEPREFIX"])
    if not (source / ".complete").is_file():
        pytest.fail("WINEPREFIX must name the build's finished prefix (script/windows makes it)", pytrace=False)
    prefix = tmp_path_factory.mktemp("msi") / "wine"
    shutil.copytree(source, prefix, symlinks=True)
    with Session() as session:
        wine = Wine(session, wine_env, prefix)
        wine.session = session
        try:
            yield wine
        finally:
            end_wine(wine.env)
    shutil.rmtree(prefix, ignore_errors=True)


@pytest.fixture(scope="module")
def installed(wine, msi):
    status = wine.msiexec("/i", msi, "/qn")
    assert status == 0, f"msiexec /i /qn ended with {status}"
    assert wine.session.titles() == [], "a silent install left a window on screen"
    return wine


def start_menu_link(wine):
    """The shortcut "Numbrio" in the common Start menu or, where Wine's
    Windows Installer puts it (see below), the user's."""
    common = wine.unix(COMMON_PROGRAMS) / "Numbrio.lnk"
    users = wine.unix(r"C:\users").glob("*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Numbrio.lnk")
    return [path for path in (common, *users) if path.exists()]


def test_install_for_the_machine(installed, build, cache, ca):
    wine = installed
    folder = wine.unix(PROGRAM_FOLDER)
    assert sorted(p.name for p in folder.iterdir()) == ["LEGGIMI.txt", "Licenze", "Numbrio.exe"]
    assert (folder / "LEGGIMI.txt").read_bytes() == (build / "dist/LEGGIMI.txt").read_bytes()
    # The program installed is the signed one, its signature whole.
    verdict = verify(folder / "Numbrio.exe", ca)
    assert verdict.ok, verdict.output
    # The notices as the zip has them, each file whole.
    notices = build / "dist/Licenze"
    assert sorted(p.name for p in (folder / "Licenze").iterdir()) == sorted(p.name for p in notices.iterdir())
    for notice in notices.iterdir():
        assert (folder / "Licenze" / notice.name).read_bytes() == notice.read_bytes(), notice.name

    links = start_menu_link(wine)
    assert len(links) == 1, f"Start-menu shortcuts: {links}"
    target, folder_of_link, icon = link(links[0])
    assert PureWindowsPath(target) == PROGRAM_FOLDER / "Numbrio.exe"
    assert PureWindowsPath(folder_of_link) == PROGRAM_FOLDER
    # The icon comes from the package, kept by Windows Installer for the product.
    assert icon and wine.unix(icon).read_bytes() == (ROOT / "resources/Numbrio.ico").read_bytes()
    desktop = wine.unix(r"C:\users\Public\Desktop")
    assert not list(desktop.glob("*.lnk")), "a shortcut on the desktop"

    products = wine.products()
    assert len(products) == 1, f"uninstall entries: {products}"
    (entry,) = products.values()
    assert entry["DisplayVersion"] == version_of(cache)
    assert entry["Publisher"] == cache["NUMBRIO_AUTORE"]
    assert wine.listed() == ["Numbrio"]


@pytest.mark.xfail(strict=True, reason="Wine's msi puts ProgramMenuFolder in the user's profile even when "
                   "ALLUSERS=1 (dlls/msi/package.c: 'FIXME: set to AllUsers profile path if ALLUSERS is set'); "
                   "Windows Installer uses the common Start menu for a per-machine package")
def test_shortcut_in_the_common_start_menu(installed):
    assert (installed.unix(COMMON_PROGRAMS) / "Numbrio.lnk").exists()


def test_starts_from_its_shortcut_and_ends_with_esci(installed):
    wine = installed
    session = wine.session
    (shortcut,) = start_menu_link(wine)
    # The link's target, as the Start menu runs it. (Wine's own shell fails
    # to open a .lnk from the command line: "wine start" reports that
    # ShellExecuteEx "failed to get data object", so the target is read here.)
    target, _, _ = link(shortcut)
    program = session.launch(["wine", target], env=wine.env)
    try:
        main = session.wait_window(MAIN, timeout=START)
        session.wait_active(main, "the main window takes the keyboard")
        quit_with_esci(session, program, main)
    finally:
        program.kill()


def test_newer_version_replaces_it_and_uninstall_leaves_nothing(installed, msi, newer_msi):
    wine = installed
    version, newer = newer_msi
    assert wine.msiexec("/i", newer, "/qn") == 0
    products = wine.products()
    assert [(e["DisplayVersion"], e["Publisher"]) for e in products.values()] == [(version, NEWER_PUBLISHER)]
    assert wine.listed() == ["Numbrio"]
    assert len(start_menu_link(wine)) == 1

    # The older package refuses to go over the newer one, and changes nothing.
    assert wine.msiexec("/i", msi, "/qn") != 0
    assert list(wine.products()) == list(products)

    (product_code,) = products
    assert wine.msiexec("/x", product_code, "/qn") == 0
    assert not wine.unix(PROGRAM_FOLDER).exists(), "Program Files\\Numbrio is still there"
    assert start_menu_link(wine) == []
    assert wine.products() == {}
    assert wine.listed() == []
