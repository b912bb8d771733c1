"""The Debian package as a school PC gets it: `apt-get install ./numbrio_*.deb`
in a minimal root of the Debian release it was built on (debootstrap's
minbase variant: Debian 12 on Debian 12, Debian 13 in script/debian13's
root), which pulls in the fonts the windows are measured in and the
release's own Qt; the program installed there, started on the private X
server, draws its main window pixel for pixel as the build does on this
machine, and a close request ends it with 0.

The root is made once and kept as a tarball in the user's cache folder
(numbrio/debian-<suite>-<variant>.tar), the packages apt fetches for it in a
folder beside it; each run unpacks a fresh copy. debootstrap and chroot need
root: as another user the file is skipped. The packages come from the Debian
mirror that apt on this machine uses."""

import os
import re
import shutil
import subprocess
import tempfile
from pathlib import Path

import pytest

from driver import Failure, wait_until


def release():
    """The code name of the Debian release this runs on (bookworm, trixie)."""
    fields = dict(re.findall(r'^(\w+)="?([^"\n]*)"?$', Path("/etc/os-release").read_text(), re.M))
    return fields.get("VERSION_CODENAME") or "bookworm"


SUITE, VARIANT = release(), "minbase"
# The program loads Wine's Tahoma from its file; Arial is fontconfig's to find.
TAHOMA = "/usr/share/wine/fonts/tahoma.ttf"
# The main window of the installed program and of the build differ by no more
# than this (root mean square, 0 to 1); a fallback font differs by far more.
SAME_PICTURE = 0.002


def run(argv, **options):
    done = subprocess.run([str(a) for a in argv], capture_output=True, text=True, **options)
    if done.returncode != 0:
        raise Failure(f"{' '.join(map(str, argv))} ended with {done.returncode}:\n{done.stdout}{done.stderr}")
    return done.stdout


def debian_mirror():
    """The Debian archive that apt on this machine takes the suite from."""
    sources = Path("/etc/apt")
    for path in [sources / "sources.list", *sorted((sources / "sources.list.d").glob("*"))]:
        if not path.is_file() or path.suffix not in (".list", ".sources"):
            continue
        text = path.read_text(errors="replace")
        if path.suffix == ".list":
            for line in text.splitlines():
                found = re.match(r"\s*deb\s+(?:\[[^]]*\]\s+)?(\S+)\s+" + SUITE + r"\s", line)
                if found:
                    return found.group(1)
        else:
            for stanza in re.split(r"\n\s*\n", text):
                fields = dict(re.findall(r"^(\w[\w-]*):\s*(.*)$", stanza, re.M))
                if ("deb" in fields.get("Types", "").split() and SUITE in fields.get("Suites", "").split()
                        and fields.get("Enabled", "yes") != "no"):
                    return fields["URIs"].split()[0]
    pytest.fail(f"no Debian mirror for {SUITE} among apt's sources", pytrace=False)


def cached_root():
    """The tarball of the minimal root, made with debootstrap the first time."""
    cache = Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache") / "numbrio"
    tarball = cache / f"debian-{SUITE}-{VARIANT}.tar"
    if not tarball.exists():
        cache.mkdir(parents=True, exist_ok=True)
        with tempfile.TemporaryDirectory(prefix="debootstrap-", dir=cache) as made:
            run(["debootstrap", f"--variant={VARIANT}", SUITE, made, debian_mirror()])
            run(["tar", "--numeric-owner", "-C", made, "-cf", f"{tarball}.part", "."])
        os.replace(f"{tarball}.part", tarball)
    return tarball, cache / f"debian-{SUITE}-{VARIANT}-archives"


class Root:
    """A fresh copy of the minimal root, with /proc, the X server's sockets and
    apt's cache of packages mounted into it, all unmounted at the end."""

    def __init__(self, tarball, archives):
        self.path = Path(tempfile.mkdtemp(prefix="numbrio-debian-root-"))
        self.mounts = []
        run(["tar", "--numeric-owner", "-C", self.path, "-xf", tarball])
        shutil.copy("/etc/resolv.conf", self.path / "etc/resolv.conf")
        (archives / "partial").mkdir(parents=True, exist_ok=True)
        self.mount(["-t", "proc", "proc"], "proc")
        self.mount(["--bind", archives], "var/cache/apt/archives")
        self.mount(["--bind", "/tmp/.X11-unix"], "tmp/.X11-unix")

    def mount(self, how, where):
        target = self.path / where
        target.mkdir(parents=True, exist_ok=True)
        run(["mount", *how, target])
        self.mounts.append(target)

    def run(self, *argv):
        """A command run inside the root, as its root user."""
        env = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "HOME": "/root", "LC_ALL": "C.UTF-8",
               "DEBIAN_FRONTEND": "noninteractive"}
        return run(["chroot", self.path, *argv], env=env)

    def close(self):
        for target in reversed(self.mounts):
            subprocess.run(["umount", target], capture_output=True)
        still = [str(t) for t in self.mounts if os.path.ismount(t)]
        # What is still mounted belongs to this machine: the copy stays rather than deleting through it.
        if still:
            raise Failure(f"still mounted, {self.path} left in place: {still}")
        shutil.rmtree(self.path, ignore_errors=True)


@pytest.fixture(scope="module")
def package(given):
    if os.geteuid() != 0:
        pytest.skip("debootstrap and chroot need root")
    with tempfile.TemporaryDirectory(prefix="numbrio-package-") as folder:
        run(["cpack", "-G", "DEB", "--config", Path(given("build")).resolve() / "CPackConfig.cmake", "-B", folder],
            cwd=folder)
        packages = sorted(Path(folder).glob("numbrio_*.deb"))
        assert packages, "cpack made no numbrio_*.deb"
        yield packages[0]


@pytest.fixture(scope="module")
def debian_root(package):
    """The minimal root with the package installed as a person would install it."""
    root = Root(*cached_root())
    try:
        shutil.copy(package, root.path / "tmp")
        root.run("apt-get", "update", "-q")
        root.run("apt-get", "install", "-y", "-q", f"/tmp/{package.name}")
        yield root
    finally:
        root.close()


def test_the_package_brings_the_fonts_the_windows_are_measured_in(debian_root):
    status = debian_root.run("dpkg-query", "-W", "-f", "${Package} ${db:Status-Status}\n", "numbrio",
                             "qt6-wayland")
    assert status.split("\n")[:2] == ["numbrio installed", "qt6-wayland installed"], status
    assert (debian_root.path / TAHOMA.lstrip("/")).is_file(), f"{TAHOMA} is not in the root"
    assert debian_root.run("fc-match", "-f", "%{family[0]}", "Arial") == "Liberation Sans"


def test_installed_program_draws_as_the_build_does(session, debian_root, numbrio_command):
    def main_window(argv, env=None, like=None):
        """The main window's picture, once painted (like the picture given,
        if one is); then a close request, which ends the program with 0."""
        program = session.launch(argv, env)
        window = session.wait_window("Numbrio")
        session.wait_active(window, "the main window")
        pictures = []

        def painted():
            pictures.append(session.grab(window.geometry))
            if like is None:
                return len(pictures) > 1 and pictures[-1] == pictures[-2]
            return pictures[-1].distance(like) <= SAME_PICTURE

        try:
            wait_until(painted, f"{argv[-1]}: the main window is painted")
        except Failure:
            if like is None:
                raise
        window.close()
        assert program.wait_exit() == 0, f"{argv[-1]} on a close request"
        session.wait_gone("Numbrio")
        return pictures[-1]

    built = main_window(numbrio_command)
    # Nothing of this machine's desktop folders or buses exists inside the root.
    outside = {name: None for name in session.env if name.startswith(("XDG_", "DBUS_", "AT_SPI"))}
    installed = main_window(["chroot", debian_root.path, "/usr/bin/Numbrio"], dict(outside, HOME="/root"), built)
    assert (installed.width, installed.height) == (built.width, built.height), "the main window's size"
    difference = installed.distance(built)
    if difference > SAME_PICTURE:
        folder = Path(tempfile.mkdtemp(prefix="numbrio-debian-root-"))
        built.save_png(folder / "built.png")
        installed.save_png(folder / "installed.png")
        pytest.fail(f"the installed program's main window differs from the build's by {difference:.4f}: {folder}")
