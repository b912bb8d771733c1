"""Numbrio.exe as Windows loads it: a 64-bit program for the Windows
subsystem that needs no DLL but the system's, carrying exactly the
resources its configured resource script compiles to, read back from the
built file with pefile. What those resources hold (the icon, every field of
the version information, all in Italian) is checked on the script itself
by tests/desktop/test_windows_resource.py."""

import re
import shutil
from pathlib import Path

import pefile
import pytest

from pe_resources import RT_GROUP_ICON, RT_VERSION, ProgramFile, link_script

# The DLLs Wine provides in place of Windows' own.
WINE_SYSTEM_DLLS = Path("/usr/lib/x86_64-linux-gnu/wine/x86_64-windows")


@pytest.fixture(scope="module")
def program(exe):
    return ProgramFile(exe)


def test_windows_gui_program_for_x86_64(program):
    headers = program.pe
    assert headers.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]
    assert headers.OPTIONAL_HEADER.Magic == pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS, "not a 64-bit program file"
    assert headers.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"], \
        "not the Windows subsystem"


def test_needs_only_system_dlls(program):
    dlls = program.dlls()
    assert dlls, "no imports read"
    runtime = [d for d in dlls if re.match(r"lib(stdc\+\+|gcc_s|winpthread)|qt6|jpeg", d)]
    assert not runtime, f"needs DLLs that must be shipped beside it: {runtime}"
    # api-ms-win-* name API sets, which Windows (and Wine) resolve themselves.
    system = {p.name.lower() for p in WINE_SYSTEM_DLLS.glob("*.dll")}
    others = [d for d in dlls if d not in system and not d.startswith("api-ms-win-")]
    assert not others, f"not system DLLs: {others}"


@pytest.fixture(scope="module")
def script(build, tmp_path_factory):
    """The resources that the configured script compiles to, read the same way."""
    windres = shutil.which("x86_64-w64-mingw32-windres")
    if not windres:
        pytest.fail("x86_64-w64-mingw32-windres not found (script/bootstrap windows installs it)", pytrace=False)
    return ProgramFile(link_script(windres, build / "resources" / "Numbrio.rc", tmp_path_factory.mktemp("rc")))


def test_carries_what_the_resource_script_says(program, script):
    in_exe, in_script = program.resources, script.resources
    assert (RT_GROUP_ICON, "MAINICON") in in_script and any(kind == RT_VERSION for kind, _ in in_script), \
        f"the script compiles to {sorted(in_script, key=str)}"
    assert sorted(in_exe, key=str) == sorted(in_script, key=str)
    for key, resource in in_script.items():
        assert in_exe[key] == resource, f"resource {key} differs from the script's"

