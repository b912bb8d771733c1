"""The documents of the Debian package read as Debian's own tools read them:
the machine-readable copyright file in its paragraphs of fields, the
changelog through dpkg-parsechangelog, the manual page through man (with its
warnings) and lexgrog, which gives its line for whatis and apropos. check()
holds each to the author settings that made it."""

import gzip
import os
import subprocess
import tempfile
from pathlib import Path

COPYRIGHT_FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def paragraphs(text):
    """The paragraphs of a file of Debian's control syntax, each a dict of
    field to value; a continuation line adds a line to the value, in which
    " ." stands for an empty one."""
    found, fields, name = [], {}, None
    for line in text.splitlines() + [""]:
        if not line.strip():
            if fields:
                found.append(fields)
            fields, name = {}, None
        elif line[0] in " \t":
            assert name, f"a continuation line before any field: {line!r}"
            more = line[1:]
            fields[name] += "\n" + ("" if more.strip() == "." else more)
        else:
            name, colon, value = line.partition(":")
            assert colon and " " not in name, f"not a field: {line!r}"
            assert name not in fields, f"{name} twice in one paragraph"
            fields[name] = value.strip()
    return found


def text_of(path):
    path = Path(path)
    return gzip.decompress(path.read_bytes()).decode() if path.suffix == ".gz" else path.read_text()


def changelog(path):
    """The latest entry of a changelog, as dpkg-parsechangelog gives its fields."""
    with tempfile.NamedTemporaryFile("w", suffix=".changelog") as plain:
        plain.write(text_of(path))
        plain.flush()
        done = subprocess.run(["dpkg-parsechangelog", "-l", plain.name], capture_output=True, text=True)
    assert done.returncode == 0 and not done.stderr, f"dpkg-parsechangelog: {done.stderr}"
    return paragraphs(done.stdout)[0]


def manual(path):
    """The manual page as man renders it, in lines wide enough not to break a
    name, and its whatis line."""
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="200")
    done = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", str(path)], capture_output=True,
                          text=True, env=env)
    assert done.returncode == 0 and not done.stderr, f"man's warnings on {path}:\n{done.stderr}"
    whatis = subprocess.run(["lexgrog", str(path)], capture_output=True, text=True)
    assert whatis.returncode == 0, f"lexgrog finds no NAME section in {path}: {whatis.stdout}{whatis.stderr}"
    return done.stdout, whatis.stdout.split(": ", 1)[1].strip().strip('"')


def check(copyright_file, changelog_file, manual_file, author, email, copyright):
    """The three documents parse, and name the author, the address and the
    notice as they were given. Returns the copyright file's paragraphs, the
    changelog's fields and the rendered manual, for what else the caller checks."""
    header, *files = paragraphs(Path(copyright_file).read_text())
    assert header.get("Format") == COPYRIGHT_FORMAT, f"not the machine-readable format: {header}"
    assert header.get("Upstream-Contact") == f"{author} <{email}>"
    assert files and files[0].get("Files") == "*", f"no paragraph for all files: {files}"
    assert files[0].get("Copyright") == copyright
    assert "\n" in files[0].get("License", ""), "a licence with no text"

    entry = changelog(changelog_file)
    assert entry["Maintainer"] == f"{author} <{email}>"

    page, whatis = manual(manual_file)
    assert whatis == "Numbrio - esercizi di aritmetica per la scuola primaria"
    assert f"{author} <{email}>." in page, f"the author as given, in:\n{page}"
    return header, files, entry, page
