#!/usr/bin/env bash
# Compiles the configured resource script the way a Windows build would and
# reads the compiled resources back: the icon group, the icons and every
# field of the version information.
#
# usage: check_windows_resource.sh WINDRES RC_FILE VERSION AUTHOR COPYRIGHT
# Exits 77 (a skip for CTest) when windres or python3 is not there.
set -euo pipefail

if [ $# -ne 5 ]; then
    echo "usage: $0 WINDRES RC_FILE VERSION AUTHOR COPYRIGHT" >&2
    exit 2
fi
windres=$1 rc=$2 version=$3 author=$4 copyright=$5

if [ -z "$windres" ] || ! command -v "$windres" >/dev/null; then
    echo "SKIP: x86_64-w64-mingw32-windres not found (binutils-mingw-w64-x86-64)"
    exit 77
fi
if ! command -v python3 >/dev/null; then
    echo "SKIP: python3 not found"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# windres runs the script through a C preprocessor: the cross compiler's
# when there is one, else the host's (the script has no #include).
preprocessor=()
if ! command -v "${windres%windres}gcc" >/dev/null; then
    preprocessor=(--preprocessor=cpp)
fi
"$windres" "${preprocessor[@]}" --input-format=rc --output-format=res \
    --input="$rc" --output="$work/Numbrio.res"

python3 - "$work/Numbrio.res" "$version" "$author" "$copyright" <<'PY'
import struct
import sys

res_path, version, author, copyright_notice = sys.argv[1:]
data = open(res_path, "rb").read()
failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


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


# --- the resources in the file ----------------------------------------------
RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16
resources = {}  # (type, name) -> (language, bytes)
off = 0
while off < len(data):
    data_size, header_size = struct.unpack_from("<II", data, off)
    rtype, p = read_id(data, off + 8)
    name, p = read_id(data, p)
    p = align4(p)
    _data_version, _memory_flags, language = struct.unpack_from("<IHH", data, p)
    body = data[off + header_size: off + header_size + data_size]
    if data_size:  # the file starts with an empty entry
        resources[(rtype, name)] = (language, body)
    off = align4(off + header_size + data_size)

ITALIAN = 0x0410  # 1040
for (rtype, name), (language, _) in sorted(resources.items(), key=str):
    check(f"language of resource type {rtype} name {name!r}", language, ITALIAN)

# --- the icon -----------------------------------------------------------------
group = resources.get((RT_GROUP_ICON, "MAINICON"))
if group is None:
    failures.append("no icon group MAINICON")
else:
    reserved, kind, count = struct.unpack_from("<HHH", group[1], 0)
    check("icon group reserved/type/count", (reserved, kind, count), (0, 1, 3))
    sizes = []
    for i in range(count):
        w, h, colors, _r, planes, bits, size, icon_id = struct.unpack_from(
            "<BBBBHHIH", group[1], 6 + 14 * i)
        sizes.append(w)
        check(f"icon {i + 1} id", icon_id, i + 1)
        check(f"icon {i + 1} height", h, w)
        check(f"icon {i + 1} colours/planes/bits", (colors, planes, bits), (0, 1, 32))
        icon = resources.get((RT_ICON, icon_id))
        if icon is None:
            failures.append(f"icon {icon_id} named by the group is missing")
            continue
        check(f"icon {icon_id} size", len(icon[1]), size)
        header_size, bw, bh, _planes, bcount = struct.unpack_from("<IiiHH", icon[1], 0)
        check(f"icon {icon_id} bitmap header", (header_size, bw, bh, bcount), (40, w, 2 * w, 32))
    check("icon sizes", sizes, [48, 32, 16])
icons = sorted(name for (rtype, name) in resources if rtype == RT_ICON)
check("icon resources", icons, [1, 2, 3])

# --- the version information ---------------------------------------------------
def parse_block(buf, off):
    """One VS_VERSIONINFO-style node: (key, value type, value, children)."""
    length, value_length, value_type = struct.unpack_from("<HHH", buf, off)
    end = off + length
    p = off + 6
    key_end = p
    while struct.unpack_from("<H", buf, key_end)[0] != 0:
        key_end += 2
    key = buf[p:key_end].decode("utf-16-le")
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


version_res = resources.get((RT_VERSION, 1))
if version_res is None:
    failures.append("no version resource 1")
else:
    (key, vtype, vlen, fixed, children), _ = parse_block(version_res[1], 0)
    check("root key", key, "VS_VERSION_INFO")
    check("fixed info length", vlen, 52)
    fields = struct.unpack("<13I", fixed)
    major, minor, patch, tweak = (int(x) for x in version.split("."))
    ms, ls = (major << 16) | minor, (patch << 16) | tweak
    names = ["signature", "struct version", "file version MS", "file version LS",
             "product version MS", "product version LS", "flags mask", "flags",
             "OS", "type", "subtype", "date MS", "date LS"]
    want = [0xFEEF04BD, 0x00010000, ms, ls, ms, ls, 0x3F, 0x20, 0x4, 0x1, 0, 0, 0]
    for n, g, w in zip(names, fields, want):
        check(f"fixed info {n}", hex(g), hex(w))

    check("blocks", [c[0] for c in children], ["StringFileInfo", "VarFileInfo"])
    by_key = {c[0]: c for c in children}
    if "StringFileInfo" in by_key:
        tables = by_key["StringFileInfo"][4]
        check("string tables", [t[0] for t in tables], ["041004E4"])
        strings = []
        for t in tables[:1]:
            for skey, stype, slen, svalue, _ in t[4]:
                check(f"{skey} value type", stype, 1)
                text = svalue.decode("utf-16-le")
                if slen:
                    check(f"{skey} terminator", text[-1:], "\0")
                    text = text[:-1]
                strings.append((skey, text, slen))
        want_strings = [
            ("CompanyName", author),
            ("FileDescription", "Operazioni matematiche"),
            ("FileVersion", version),
            ("InternalName", ""),
            ("LegalCopyright", copyright_notice),
            ("LegalTrademarks", ""),
            ("OriginalFilename", "Numbrio"),
            ("ProductName", "Numbrio"),
            ("ProductVersion", version),
            ("Comments", ""),
            ("SpecialBuild", ""),
        ]
        check("string keys in order", [s[0] for s in strings], [w[0] for w in want_strings])
        for (skey, text, slen), (wkey, wtext) in zip(strings, want_strings):
            if skey == wkey:
                check(f"{skey}", text, wtext)
                # The length counts the terminator; an empty value is a
                # string of length zero, with or without its terminator.
                if wtext or slen > 1:
                    check(f"{skey} length", slen, len(wtext) + 1)
    if "VarFileInfo" in by_key:
        var = by_key["VarFileInfo"][4]
        check("VarFileInfo entries", [v[0] for v in var], ["Translation"])
        if var:
            check("translation", struct.unpack("<HH", var[0][3]), (0x0410, 0x04E4))

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("Windows resources: icon group, 3 icons and version information as expected")
PY
