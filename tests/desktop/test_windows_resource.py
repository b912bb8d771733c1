"""The configured resource script, compiled the way a Windows build does it
and read back from the compiled resources: every resource Italian, the icon
group and its three icons, and every field of the version information."""

import shutil
import struct
import subprocess
import tempfile
from pathlib import Path

import pytest


RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16
ITALIAN = 0x0410


def align4(n):
    return (n + 3) & ~3


def read_id(buf, off):
    """A resource type or name: 0xFFFF and an ordinal, or a UTF-16 string."""
    (first,) = struct.unpack_from("<H", buf, off)
    if first == 0xFFFF:
        return struct.unpack_from("<H", buf, off + 2)[0], off + 4
    end = off
    while struct.unpack_from("<H", buf, end)[0] != 0:
        end += 2
    return buf[off:end].decode("utf-16-le"), end + 2


def read_resources(data):
    """(type, name) -> (language, bytes) of each resource in a .res file."""
    resources = {}
    off = 0
    while off < len(data):
        data_size, header_size = struct.unpack_from("<II", data, off)
        rtype, p = read_id(data, off + 8)
        name, p = read_id(data, p)
        _data_version, _memory_flags, language = struct.unpack_from("<IHH", data, align4(p))
        if data_size:  # the file starts with an empty entry
            resources[(rtype, name)] = (language, data[off + header_size:off + header_size + data_size])
        off = align4(off + header_size + data_size)
    return resources


def parse_block(buf, off=0):
    """One VS_VERSIONINFO-style node: (key, value type, value length, value,
    children), and where it ends."""
    length, value_length, value_type = struct.unpack_from("<HHH", buf, off)
    end = off + length
    key_end = off + 6
    while struct.unpack_from("<H", buf, key_end)[0] != 0:
        key_end += 2
    key = buf[off + 6:key_end].decode("utf-16-le")
    p = align4(key_end + 2)
    value_bytes = value_length * 2 if value_type == 1 else value_length
    value = buf[p:p + value_bytes]
    p = align4(p + value_bytes)
    children = []
    while p < end:
        child, p = parse_block(buf, p)
        children.append(child)
        p = align4(p)
    return (key, value_type, value_length, value, children), end


@pytest.fixture(scope="module")
def resources(request, given):
    windres = request.config.getoption("windres")
    if not windres or not shutil.which(windres):
        pytest.skip("x86_64-w64-mingw32-windres not found (binutils-mingw-w64-x86-64)")
    # windres runs the script through a C preprocessor: the cross compiler's
    # when there is one, else the host's (the script has no #include).
    preprocessor = [] if shutil.which(windres.removesuffix("windres") + "gcc") else ["--preprocessor=cpp"]
    with tempfile.TemporaryDirectory() as work:
        res = Path(work) / "Numbrio.res"
        subprocess.run([windres, *preprocessor, "--input-format=rc", "--output-format=res",
                        f"--input={given('rc')}", f"--output={res}"], check=True)
        return read_resources(res.read_bytes())


def test_every_resource_is_italian(resources):
    assert {key: language for key, (language, _) in resources.items()} == dict.fromkeys(resources, ITALIAN)


def test_icon_group_and_icons(resources):
    assert (RT_GROUP_ICON, "MAINICON") in resources, "no icon group MAINICON"
    group = resources[(RT_GROUP_ICON, "MAINICON")][1]
    assert struct.unpack_from("<HHH", group, 0) == (0, 1, 3), "icon group reserved/type/count"
    sizes = []
    for i in range(3):
        w, h, colors, _r, planes, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        sizes.append(w)
        assert (icon_id, h, colors, planes, bits) == (i + 1, w, 0, 1, 32), f"icon {i + 1} in the group"
        icon = resources[(RT_ICON, icon_id)][1]
        assert len(icon) == size, f"icon {icon_id} size"
        header_size, bw, bh, _planes, bcount = struct.unpack_from("<IiiHH", icon, 0)
        assert (header_size, bw, bh, bcount) == (40, w, 2 * w, 32), f"icon {icon_id} bitmap header"
    assert sizes == [48, 32, 16]
    assert sorted(name for rtype, name in resources if rtype == RT_ICON) == [1, 2, 3]


@pytest.fixture(scope="module")
def version_info(resources):
    assert (RT_VERSION, 1) in resources, "no version resource 1"
    return parse_block(resources[(RT_VERSION, 1)][1])[0]


def test_fixed_version_information(given, version_info):
    key, _type, length, fixed, children = version_info
    assert (key, length) == ("VS_VERSION_INFO", 52)
    major, minor, patch, tweak = (int(x) for x in given("numbrio_version").split("."))
    ms, ls = (major << 16) | minor, (patch << 16) | tweak
    names = ["signature", "struct version", "file version MS", "file version LS", "product version MS",
             "product version LS", "flags mask", "flags", "OS", "type", "subtype", "date MS", "date LS"]
    want = [0xFEEF04BD, 0x00010000, ms, ls, ms, ls, 0x3F, 0x20, 0x4, 0x1, 0, 0, 0]
    assert dict(zip(names, map(hex, struct.unpack("<13I", fixed)))) == dict(zip(names, map(hex, want)))
    assert [c[0] for c in children] == ["StringFileInfo", "VarFileInfo"]


def test_version_strings(given, version_info):
    tables = version_info[4][0][4]
    assert [t[0] for t in tables] == ["041004E4"]
    version = given("numbrio_version")
    want = [("CompanyName", given("author")), ("FileDescription", "Operazioni matematiche"),
            ("FileVersion", version), ("InternalName", ""),
            ("LegalCopyright", given("copyright")), ("LegalTrademarks", ""),
            ("OriginalFilename", "Numbrio"), ("ProductName", "Numbrio"), ("ProductVersion", version),
            ("Comments", ""), ("SpecialBuild", "")]
    strings = []
    for key, value_type, length, value, _ in tables[0][4]:
        assert value_type == 1, f"{key} value type"
        text = value.decode("utf-16-le")
        if length:
            assert text[-1:] == "\0", f"{key} terminator"
            text = text[:-1]
        # The length counts the terminator; an empty value is a string of
        # length zero, with or without its terminator.
        assert length == len(text) + 1 or not text and length <= 1, f"{key} length"
        strings.append((key, text))
    assert strings == want


def test_translation(version_info):
    var = version_info[4][1][4]
    assert [v[0] for v in var] == ["Translation"]
    assert struct.unpack("<HH", var[0][3]) == (0x0410, 0x04E4)
