"""Numbrio.exe as Windows loads it: a 64-bit program for the Windows
subsystem that needs no DLL but the system's, and the icon and version
information read back from the built file."""

import re
import shutil
import struct
import subprocess
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16
ITALIAN = 0x0410
# The DLLs Wine provides in place of Windows' own.
WINE_SYSTEM_DLLS = Path("/usr/lib/x86_64-linux-gnu/wine/x86_64-windows")


def tool(name):
    path = shutil.which(name)
    if not path:
        pytest.fail(f"{name} not found (script/bootstrap windows installs it)", pytrace=False)
    return path


@pytest.fixture(scope="module")
def headers(exe):
    return subprocess.run([tool("x86_64-w64-mingw32-objdump"), "-p", str(exe)],
                          check=True, capture_output=True, text=True).stdout


def test_windows_gui_program_for_x86_64(headers):
    assert "file format pei-x86-64" in headers
    assert re.search(r"^Subsystem\s+00000002\s+\(Windows GUI\)", headers, re.M), "not the Windows subsystem"


def test_needs_only_system_dlls(headers):
    dlls = sorted({name.lower() for name in re.findall(r"DLL Name: (\S+)", headers)})
    assert dlls, "no imports read"
    runtime = [d for d in dlls if re.match(r"lib(stdc\+\+|gcc_s|winpthread)|qt6|jpeg", d)]
    assert not runtime, f"needs DLLs that must be shipped beside it: {runtime}"
    # api-ms-win-* name API sets, which Windows (and Wine) resolve themselves.
    system = {p.name.lower() for p in WINE_SYSTEM_DLLS.glob("*.dll")}
    others = [d for d in dlls if d not in system and not d.startswith("api-ms-win-")]
    assert not others, f"not system DLLs: {others}"


def read_res(path):
    """(type, name) -> data of each resource in a .res file."""
    def read_id(buf, at):
        if struct.unpack_from("<H", buf, at)[0] == 0xFFFF:
            return struct.unpack_from("<H", buf, at + 2)[0], at + 4
        end = buf.index(b"\0\0", at)
        while (end - at) % 2:
            end = buf.index(b"\0\0", end + 1)
        return buf[at:end].decode("utf-16-le"), end + 2

    data, resources, at = path.read_bytes(), {}, 0
    while at < len(data):
        size, header = struct.unpack_from("<II", data, at)
        kind, p = read_id(data, at + 8)
        name, p = read_id(data, p)
        if size:
            resources[(kind, name)] = data[at + header:at + header + size]
        at = (at + header + size + 3) & ~3
    return resources


@pytest.fixture(scope="module")
def resources(exe, build, tmp_path_factory):
    """The resources of the program file, and those the configured script
    compiles to."""
    windres = tool("x86_64-w64-mingw32-windres")
    work = tmp_path_factory.mktemp("res")
    subprocess.run([windres, "--input-format=coff", "--output-format=res", f"--input={exe}",
                    f"--output={work / 'exe.res'}"], check=True)
    subprocess.run([windres, "--input-format=rc", "--output-format=res",
                    f"--input={build / 'resources' / 'Numbrio.rc'}", f"--output={work / 'rc.res'}"], check=True)
    return read_res(work / "exe.res"), read_res(work / "rc.res")


def test_carries_what_the_resource_script_says(resources):
    in_exe, in_script = resources
    assert sorted(in_exe, key=str) == sorted(in_script, key=str)
    for key, data in in_script.items():
        assert in_exe[key] == data, f"resource {key} differs from the script's"


def test_every_resource_is_italian(exe):
    # Read with wrestool: windres does not carry the languages over from a
    # program file.
    listing = subprocess.run([tool("wrestool"), "--list", str(exe)],
                             check=True, capture_output=True, text=True).stdout.splitlines()
    assert len(listing) == 5, listing  # three icons, the icon group, the version
    assert all(f"--language={ITALIAN}" in line for line in listing), listing


def test_icon_group_is_the_icon_file(resources):
    """MAINICON holds the three images of resources/Numbrio.ico, byte for byte."""
    in_exe = resources[0]
    ico = (ROOT / "resources" / "Numbrio.ico").read_bytes()
    group = in_exe[(RT_GROUP_ICON, "MAINICON")]
    count = struct.unpack_from("<HHH", group)[2]
    assert struct.unpack_from("<HHH", ico) == (0, 1, count) and count == 3
    for i in range(count):
        entry = group[6 + 14 * i:6 + 14 * i + 14]
        icon_id = struct.unpack_from("<H", entry, 12)[0]
        file_entry = ico[6 + 16 * i:6 + 16 * i + 16]
        assert entry[:12] == file_entry[:12], f"group entry {i + 1}"
        size, offset = struct.unpack_from("<II", file_entry, 8)
        assert in_exe[(RT_ICON, icon_id)] == ico[offset:offset + size], f"icon image {i + 1}"
    assert [group[6 + 14 * i] for i in range(count)] == [48, 32, 16]


def version_nodes(buf, at=0):
    """The VS_VERSIONINFO tree: (key, value bytes, children)."""
    length, value_length, text = struct.unpack_from("<HHH", buf, at)
    end, key_end = at + length, buf.index(b"\0\0", at + 6)
    while (key_end - at) % 2:
        key_end = buf.index(b"\0\0", key_end + 1)
    p = (key_end + 2 + 3) & ~3
    value = buf[p:p + (value_length * 2 if text else value_length)]
    p = (p + len(value) + 3) & ~3
    children = []
    while p < end:
        child, p = version_nodes(buf, p)
        children.append(child)
        p = (p + 3) & ~3
    return (buf[at + 6:key_end].decode("utf-16-le"), value, children), end


def test_version_information(resources, cache):
    info = version_nodes(resources[0][(RT_VERSION, 1)])[0]
    version = cache["CMAKE_PROJECT_VERSION"]
    major, minor, patch, tweak = map(int, version.split("."))
    fixed = struct.unpack("<13I", info[1])
    assert fixed[:6] == (0xFEEF04BD, 0x00010000, major << 16 | minor, patch << 16 | tweak,
                         major << 16 | minor, patch << 16 | tweak)
    (table_key, _, strings), = info[2][0][2]
    assert table_key == "041004E4"
    got = {key: value.decode("utf-16-le").rstrip("\0") for key, value, _ in strings}
    assert got == {
        "CompanyName": cache["NUMBRIO_AUTORE"], "FileDescription": "Operazioni matematiche",
        "FileVersion": version, "InternalName": "", "LegalCopyright": cache["NUMBRIO_COPYRIGHT"],
        "LegalTrademarks": "", "OriginalFilename": "Numbrio", "ProductName": "Numbrio",
        "ProductVersion": version, "Comments": "", "SpecialBuild": "",
    }
    assert struct.unpack("<HH", info[2][1][2][0][1]) == (ITALIAN, 0x04E4)
