"""The Debian package's documents made for one author's settings (by
tests/settings): the copyright file, the changelog and the manual page parse
as Debian's tools read them and give the author, the address and the notice
as they were given, however they need escaping.

    python3 -m pytest tests/desktop/test_debian_documents.py --documents FOLDER \
        --author NAME --email ADDRESS --copyright NOTICE
"""

from pathlib import Path

import debian_documents


def test_documents_give_the_settings_as_given(given):
    folder = Path(given("documents"))
    debian_documents.check(folder / "copyright", folder / "changelog", folder / "Numbrio.6",
                           given("author"), given("email"), given("copyright"))
