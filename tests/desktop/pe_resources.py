"""The resources of a Windows program file as Windows finds them, read with
pefile: each resource with its language and bytes, the icon group's
entries, and the version information down to each string's header. The
tests of the Windows build read Numbrio.exe with it; the Linux build links
the resource script into a program file of nothing else (`link_script`)
and reads that the same way.

    exe = ProgramFile(path)
    exe.resources[(RT_GROUP_ICON, "MAINICON")].language == ITALIAN
    exe.version().strings["041004E4"]
"""

import shutil
import struct
import subprocess
from dataclasses import dataclass
from pathlib import Path

import pefile

RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16
ITALIAN = 0x0410
# The fields of VS_FIXEDFILEINFO, in their order, as pefile names them.
FIXED_FIELDS = ("Signature", "StrucVersion", "FileVersionMS", "FileVersionLS", "ProductVersionMS",
                "ProductVersionLS", "FileFlagsMask", "FileFlags", "FileOS", "FileType", "FileSubtype",
                "FileDateMS", "FileDateLS")


@dataclass(frozen=True)
class Resource:
    language: int
    data: bytes


@dataclass(frozen=True)
class IconEntry:
    """One entry of an icon group (GRPICONDIRENTRY): an .ico file's entry
    with the resource id in place of the offset."""
    width: int
    height: int
    colors: int
    reserved: int
    planes: int
    bits: int
    size: int
    id: int


def icon_group(data):
    """(reserved, type, count) of an icon group and its entries."""
    header = struct.unpack_from("<HHH", data)
    return header, [IconEntry(*struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i)) for i in range(header[2])]


@dataclass(frozen=True)
class VersionString:
    """A string of the version information as stored: its header's value
    type and length (in characters, the terminator counted), and the
    characters that length spans."""
    key: str
    value_type: int
    length: int
    value: str

    @property
    def text(self):
        return self.value.rstrip("\0")


@dataclass(frozen=True)
class Version:
    key: str            # "VS_VERSION_INFO"
    value_length: int   # the size of the fixed part
    fixed: dict         # FIXED_FIELDS -> value
    blocks: list        # the children's keys: "StringFileInfo", "VarFileInfo"
    strings: dict       # the string table's key ("041004E4") -> [VersionString]
    variables: dict     # "Translation" -> (language, code page)


class ProgramFile:
    """A Windows program file (or any PE file) and its resources."""

    def __init__(self, path):
        self.path = Path(path)
        self.data = self.path.read_bytes()
        self.pe = pefile.PE(data=self.data)
        self.resources = {}
        directory = getattr(self.pe, "DIRECTORY_ENTRY_RESOURCE", None)
        for kind in directory.entries if directory else ():
            for name in kind.directory.entries:
                for language in name.directory.entries:
                    entry = language.data.struct
                    self.resources[(_id(kind), _id(name))] = Resource(
                        language.id, self.pe.get_data(entry.OffsetToData, entry.Size))

    def dlls(self):
        """The names of the DLLs it imports from, in lower case."""
        return sorted({entry.dll.decode().lower() for entry in getattr(self.pe, "DIRECTORY_ENTRY_IMPORT", [])})

    def version(self):
        """The version information, or None."""
        if not hasattr(self.pe, "VS_VERSIONINFO"):
            return None
        info, fixed = self.pe.VS_VERSIONINFO[0], self.pe.VS_FIXEDFILEINFO[0]
        blocks, strings, variables = [], {}, {}
        for block in self.pe.FileInfo[0]:
            blocks.append(block.Key.decode())
            for table in getattr(block, "StringTable", []):
                strings[table.LangID.decode()] = [self._string(key, *table.entries_offsets[key])
                                                  for key in table.entries]
            for var in getattr(block, "Var", []):
                for key, words in var.entry.items():
                    variables[key.decode()] = tuple(int(word, 16) for word in words.split())
        return Version(info.Key.decode(), info.ValueLength, {f: getattr(fixed, f) for f in FIXED_FIELDS},
                       blocks, strings, variables)

    def _string(self, key, key_offset, value_offset):
        """The String structure whose key and value pefile found at these
        places in the file; its header (length, value length, type) stands
        just before the key."""
        _length, value_length, value_type = struct.unpack_from("<HHH", self.data, key_offset - 6)
        size = value_length * 2 if value_type == 1 else value_length
        return VersionString(key.decode(), value_type, value_length,
                             self.data[value_offset:value_offset + size].decode("utf-16-le"))


def _id(entry):
    """A resource directory entry's name, or its number where it has none."""
    return str(entry.name) if entry.name is not None else entry.id


def link_script(windres, rc, work):
    """Compiles the resource script as a Windows build does and links it,
    alone, into a program file; returns its path. windres runs the script
    through a C preprocessor: the cross compiler's when there is one, else
    the host's (the script has no #include)."""
    prefix = str(windres).removesuffix("windres")
    preprocessor = [] if shutil.which(prefix + "gcc") else ["--preprocessor=cpp"]
    work = Path(work)
    subprocess.run([windres, *preprocessor, "--input-format=rc", "--output-format=coff",
                    f"--input={rc}", f"--output={work / 'resources.o'}"], check=True)
    # No code and no entry point: only the resource section goes in.
    subprocess.run([prefix + "ld", "--subsystem=windows", "--entry=0", "-o", str(work / "resources.exe"),
                    str(work / "resources.o")], check=True)
    return work / "resources.exe"
