"""A signed program file or installer as osslsigncode verifies it: whether
its Authenticode signature holds against a CA file, and whom it names as
the signer (the publisher Windows shows)."""

import re
import subprocess
from dataclasses import dataclass


@dataclass
class Verdict:
    status: int
    output: str

    @property
    def ok(self):
        return self.status == 0 and "\nSignature verification: ok\n" in self.output

    def signer(self, field="Subject"):
        """The signer certificate's subject (or "Issuer"), attribute -> value."""
        block = self.output.partition("Signer's certificate:")[2].partition("Signer #0:")[2]
        match = re.search(rf"^\s*{field}\s*: (.*)$", block, re.MULTILINE)
        assert match, f"osslsigncode names no signer:\n{self.output}"
        return subject(match[1])


def verify(path, ca, *options):
    result = subprocess.run(["osslsigncode", "verify", "-CAfile", str(ca), *map(str, options), "-in", str(path)],
                            capture_output=True, timeout=120)
    return Verdict(result.returncode, (result.stdout + result.stderr).decode(errors="replace"))


def subject(line):
    """A name as OpenSSL writes it on one line, "/CN=.../O=...": "/" and "+"
    within a value escaped with a backslash, bytes outside printable ASCII
    (UTF-8) as \\xHH."""
    fields = {}
    for field in re.split(r"(?<!\\)/", line)[1:]:
        key, _, value = field.partition("=")
        raw = re.sub(rb"\\x([0-9A-Fa-f]{2})|\\([/+])",
                     lambda m: bytes([int(m[1], 16)]) if m[1] else m[2], value.encode())
        fields[key] = raw.decode("utf-8")
    return fields
