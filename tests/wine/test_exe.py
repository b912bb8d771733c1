"""Numbrio.exe as Windows loads it: a 64-bit program for the Windows
subsystem that needs no DLL but the system's, and the icon and version
information read back from the built file with pefile."""

import re
import shutil
import struct
from pathlib import Path

import pefile
import pytest

from pe_resources import ITALIAN, RT_GROUP_ICON, RT_ICON, ProgramFile, icon_group, link_script

ROOT = Path(__file__).resolve().parents[2]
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
    assert sorted(in_exe, key=str) == sorted(in_script, key=str)
    for key, resource in in_script.items():
        assert in_exe[key] == resource, f"resource {key} differs from the script's"


def test_every_resource_is_italian(program):
    languages = {key: resource.language for key, resource in program.resources.items()}
    assert len(languages) == 5, languages  # three icons, the icon group, the version
    assert set(languages.values()) == {ITALIAN}, languages


def test_icon_group_is_the_icon_file(program):
    """MAINICON holds the three images of resources/Numbrio.ico, byte for byte."""
    ico = (ROOT / "resources" / "Numbrio.ico").read_bytes()
    header, entries = icon_group(program.resources[(RT_GROUP_ICON, "MAINICON")].data)
    assert struct.unpack_from("<HHH", ico) == header and header[2] == 3
    for i, entry in enumerate(entries):
        file_entry = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        assert (entry.width, entry.height, entry.colors, entry.reserved, entry.planes, entry.bits, entry.size) \
            == file_entry[:7], f"group entry {i + 1}"
        size, offset = file_entry[6:]
        assert program.resources[(RT_ICON, entry.id)].data == ico[offset:offset + size], f"icon image {i + 1}"
    assert [entry.width for entry in entries] == [48, 32, 16]


def test_version_information(program, cache):
    info = program.version()
    assert info is not None, "no version resource"
    version = cache["CMAKE_PROJECT_VERSION"]
    major, minor, patch, tweak = map(int, version.split("."))
    assert list(info.fixed.values())[:6] == [0xFEEF04BD, 0x00010000, major << 16 | minor, patch << 16 | tweak,
                                             major << 16 | minor, patch << 16 | tweak]
    assert list(info.strings) == ["041004E4"]
    got = {string.key: string.text for string in info.strings["041004E4"]}
    assert got == {
        "CompanyName": cache["NUMBRIO_AUTORE"], "FileDescription": "Operazioni matematiche",
        "FileVersion": version, "InternalName": "", "LegalCopyright": cache["NUMBRIO_COPYRIGHT"],
        "LegalTrademarks": "", "OriginalFilename": "Numbrio", "ProductName": "Numbrio",
        "ProductVersion": version, "Comments": "", "SpecialBuild": "",
    }
    assert info.variables["Translation"] == (ITALIAN, 0x04E4)
