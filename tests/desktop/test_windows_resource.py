"""The configured resource script, compiled the way a Windows build does it
and linked into a program file of its own, read back as Windows reads a
program file: every resource Italian, the icon group holding the three
images of resources/Numbrio.ico, and every field of the version
information. (The Windows build checks that Numbrio.exe carries exactly
what its own script compiles to: tests/wine/test_exe.py.)"""

import shutil
import struct
from pathlib import Path

import pytest

from pe_resources import FIXED_FIELDS, ITALIAN, RT_GROUP_ICON, RT_ICON, ProgramFile, icon_group, link_script


@pytest.fixture(scope="module")
def program_file(request, given, tmp_path_factory):
    windres = request.config.getoption("windres")
    if not windres or not shutil.which(windres):
        pytest.skip("x86_64-w64-mingw32-windres not found (binutils-mingw-w64-x86-64)")
    return ProgramFile(link_script(windres, given("rc"), tmp_path_factory.mktemp("rc")))


@pytest.fixture(scope="module")
def resources(program_file):
    return program_file.resources


def test_every_resource_is_italian(resources):
    assert {key: r.language for key, r in resources.items()} == dict.fromkeys(resources, ITALIAN)


def test_icon_group_and_icons(resources):
    assert (RT_GROUP_ICON, "MAINICON") in resources, "no icon group MAINICON"
    header, entries = icon_group(resources[(RT_GROUP_ICON, "MAINICON")].data)
    assert header == (0, 1, 3), "icon group reserved/type/count"
    # The group's entries are the icon file's, each with a resource id in place of its offset.
    ico = (Path(__file__).resolve().parents[2] / "resources" / "Numbrio.ico").read_bytes()
    assert struct.unpack_from("<HHH", ico) == header
    for i, entry in enumerate(entries):
        assert (entry.id, entry.height, entry.colors, entry.planes, entry.bits) == (i + 1, entry.width, 0, 1, 32), \
            f"icon {i + 1} in the group"
        file_entry = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        assert (entry.width, entry.height, entry.colors, entry.reserved, entry.planes, entry.bits, entry.size) \
            == file_entry[:7], f"group entry {i + 1} against the icon file's"
        size, offset = file_entry[6:]
        icon = resources[(RT_ICON, entry.id)].data
        assert icon == ico[offset:offset + size], f"icon {entry.id} is not the icon file's image {i + 1}"
        header_size, bw, bh, _planes, bcount = struct.unpack_from("<IiiHH", icon, 0)
        assert (header_size, bw, bh, bcount) == (40, entry.width, 2 * entry.width, 32), \
            f"icon {entry.id} bitmap header"
    assert [entry.width for entry in entries] == [48, 32, 16]
    assert sorted(name for rtype, name in resources if rtype == RT_ICON) == [1, 2, 3]


@pytest.fixture(scope="module")
def version(program_file):
    version = program_file.version()
    assert version is not None, "no version resource"
    return version


def test_fixed_version_information(given, version):
    assert (version.key, version.value_length) == ("VS_VERSION_INFO", 52)
    major, minor, patch, tweak = (int(x) for x in given("numbrio_version").split("."))
    ms, ls = (major << 16) | minor, (patch << 16) | tweak
    want = [0xFEEF04BD, 0x00010000, ms, ls, ms, ls, 0x3F, 0x20, 0x4, 0x1, 0, 0, 0]
    assert {name: hex(value) for name, value in version.fixed.items()} == dict(zip(FIXED_FIELDS, map(hex, want)))
    assert version.blocks == ["StringFileInfo", "VarFileInfo"]


def test_version_strings(given, version):
    assert list(version.strings) == ["041004E4"]
    number = given("numbrio_version")
    want = [("CompanyName", given("author")), ("FileDescription", "Operazioni matematiche"),
            ("FileVersion", number), ("InternalName", ""),
            ("LegalCopyright", given("copyright")), ("LegalTrademarks", ""),
            ("OriginalFilename", "Numbrio"), ("ProductName", "Numbrio"), ("ProductVersion", number),
            ("Comments", ""), ("SpecialBuild", "")]
    strings = []
    for string in version.strings["041004E4"]:
        assert string.value_type == 1, f"{string.key} value type"
        text = string.value
        if string.length:
            assert text[-1:] == "\0", f"{string.key} terminator"
            text = text[:-1]
        # The length counts the terminator; an empty value is a string of
        # length zero, with or without its terminator.
        assert string.length == len(text) + 1 or not text and string.length <= 1, f"{string.key} length"
        strings.append((string.key, text))
    assert strings == want


def test_translation(version):
    assert version.variables == {"Translation": (ITALIAN, 0x04E4)}
