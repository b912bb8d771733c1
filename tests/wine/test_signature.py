"""The signatures of what a school downloads: Numbrio.exe as the zip carries
it and Numbrio-<version>-win64.msi, read by osslsigncode as Windows checks
an Authenticode signature: they hold against the build's CA, name the
NUMBRIO_AUTORE setting as the publisher, and fail once a byte changes or
against any other CA. script/sign, which signs them, is tried on its own
too: certificates for awkward names, a password that no command line and
no output shows, and a timestamp from the server NUMBRIO_SIGN_TIMESTAMP
names (here one on 127.0.0.1), which keeps a signature valid after its
certificate expires.

    python3 -m pytest tests/wine/test_signature.py --build build-windows --ca build-windows/signing/ca.pem
"""

import calendar
import http.server
import os
import re
import shutil
import stat
import subprocess
import threading
import time
import zipfile
from pathlib import Path

import pefile
import pytest

from signature import verify

ROOT = Path(__file__).resolve().parents[2]
SIGN = ROOT / "script" / "sign"
TEST_CA = "Numbrio test CA (not trusted)"


def version_of(cache):
    return ".".join(cache["CMAKE_PROJECT_VERSION"].split(".")[:3])


@pytest.fixture(scope="module", params=["exe", "msi"])
def signed(request, build, cache, tmp_path_factory):
    """Numbrio.exe from the zip, or the MSI, as shipped."""
    name = f"Numbrio-{version_of(cache)}-win64"
    if request.param == "msi":
        return build / f"{name}.msi"
    folder = tmp_path_factory.mktemp("zip")
    with zipfile.ZipFile(build / f"{name}.zip") as archive:
        archive.extract(f"{name}/Numbrio.exe", folder)
    return folder / name / "Numbrio.exe"


def test_verifies_against_the_build_ca(signed, ca):
    verdict = verify(signed, ca)
    assert verdict.ok, verdict.output
    assert "Number of verified signatures: 1\n" in verdict.output
    # The file's digest, as the signature holds it, is SHA-256.
    assert re.search(r"^Message digest algorithm\s*: SHA256$", verdict.output, re.MULTILINE), verdict.output


def test_signer_is_the_author(signed, ca, cache):
    assert verify(signed, ca).signer()["CN"] == cache["NUMBRIO_AUTORE"], \
        "Windows shows the signer's common name as the publisher: set NUMBRIO_AUTORE to the certificate's name"


def certificate_table(path):
    """Where a program file's certificate table (its signatures) starts, and its size."""
    pe = pefile.PE(str(path), fast_load=True)
    entry = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_SECURITY"]]
    return entry.VirtualAddress, entry.Size  # a file offset, for this directory alone


def changed_places(path):
    """Bytes the signature covers: the middle of the file and, in a program
    file, the last one before the signature, where the data appended to a
    program (an installer's payload) would end."""
    places = {"the middle": path.stat().st_size // 2}
    if path.suffix == ".exe":
        start, size = certificate_table(path)
        assert size, f"{path} has no certificate table"
        places["the last before the signature"] = start - 1
    return places


def test_one_byte_changed_fails(signed, ca, tmp_path):
    for place, offset in changed_places(signed).items():
        copy = tmp_path / signed.name
        shutil.copyfile(signed, copy)
        with copy.open("r+b") as file:
            file.seek(offset)
            byte = file.read(1)
            file.seek(offset)
            file.write(bytes([byte[0] ^ 0x01]))
        verdict = verify(copy, ca)
        assert verdict.status != 0 and not verdict.ok, f"{place} (byte {offset}) changed, yet:\n{verdict.output}"
        assert "MISMATCH" in verdict.output, f"{place} changed, but not its digest failed:\n{verdict.output}"


def test_trusted_through_its_ca_alone(signed, ca, tmp_path):
    """Against another CA the signature fails; against the system's CAs too
    when a throw-away test CA issued the certificate."""
    made = sign({}, "--test-certificate", tmp_path, "Numbrio")
    assert made.returncode == 0, made.stderr
    others = {"another test CA": tmp_path / "ca.pem"}
    if verify(signed, ca).signer("Issuer").get("CN") == TEST_CA:
        others["the system's CAs"] = Path("/etc/ssl/certs/ca-certificates.crt")
    for name, other in others.items():
        verdict = verify(signed, other)
        assert verdict.status != 0 and not verdict.ok, f"verified against {name}:\n{verdict.output}"
        assert "certificate verify error" in verdict.output, verdict.output


# --- script/sign on its own ------------------------------------------------------------

@pytest.fixture(scope="module")
def unsigned(build):
    """A program file never signed: the build's own Numbrio.exe."""
    path = build / "Numbrio.exe"
    assert certificate_table(path) == (0, 0), f"{path} is signed"
    return path


def sign(env, *argv):
    return subprocess.run([SIGN, *map(str, argv)], env={**os.environ, **env}, capture_output=True, text=True)


@pytest.mark.parametrize("author", [
    'Mario "Super" Rossi',
    "Rossi & Bianchi <scuola>",
    "Scuola Primaria Niccolò Tommaseo / Plesso + 2",
    "L'Aquila, 1° Circolo = A",
    "x" * 64,
])
def test_certificate_names_any_author(author, unsigned, tmp_path):
    made = sign({}, "--test-certificate", tmp_path / "signing", author)
    assert made.returncode == 0, made.stderr
    program = tmp_path / "Numbrio.exe"
    shutil.copyfile(unsigned, program)
    signed = sign({"NUMBRIO_SIGN_PKCS12": str(tmp_path / "signing/signer.p12")}, program)
    assert signed.returncode == 0, signed.stderr
    verdict = verify(program, tmp_path / "signing/ca.pem")
    assert verdict.ok, verdict.output
    assert verdict.signer() == {"CN": author}


def test_names_no_certificate_can_hold(tmp_path):
    for author, why in (("", "empty"), ("x" * 65, "64 characters")):
        made = sign({}, "--test-certificate", tmp_path, author)
        assert made.returncode != 0 and why in made.stderr, made.stderr
        assert not (tmp_path / "signer.p12").exists()


def test_password_never_shown(unsigned, tmp_path):
    """openssl and osslsigncode, watched through stand-ins that log their
    command lines, never get the password there; neither does the output,
    also when the password is wrong."""
    password = "Segreto-" + os.urandom(8).hex()
    watched = tmp_path / "bin"
    watched.mkdir()
    log = tmp_path / "argv.log"
    for tool in ("openssl", "osslsigncode"):
        stand_in = watched / tool
        stand_in.write_text(f'#!/bin/sh\nprintf "%s\\n" "$0 $*" >>"{log}"\nexec {shutil.which(tool)} "$@"\n')
        stand_in.chmod(stand_in.stat().st_mode | stat.S_IXUSR)
    env = {"PATH": f"{watched}:{os.environ['PATH']}", "NUMBRIO_SIGN_PASSWORD": password}

    made = sign(env, "--test-certificate", tmp_path / "signing", "Numbrio")
    assert made.returncode == 0, made.stderr
    program = tmp_path / "Numbrio.exe"
    shutil.copyfile(unsigned, program)
    env["NUMBRIO_SIGN_PKCS12"] = str(tmp_path / "signing/signer.p12")
    signed = sign(env, program)
    assert signed.returncode == 0, signed.stderr
    assert verify(program, tmp_path / "signing/ca.pem").ok

    wrong = tmp_path / "wrong.exe"
    shutil.copyfile(unsigned, wrong)
    refused = sign({**env, "NUMBRIO_SIGN_PASSWORD": password[::-1]}, wrong)
    assert refused.returncode != 0, "signed with a wrong password"
    assert wrong.read_bytes() == unsigned.read_bytes(), "a failed signing changed the file"

    lines = log.read_text()
    assert "osslsigncode sign" in lines and "openssl pkcs12" in lines, lines
    for run in (made, signed, refused):
        assert password not in run.stdout + run.stderr
        assert password[::-1] not in run.stdout + run.stderr
    assert password not in lines and password[::-1] not in lines


class TimestampServer(http.server.ThreadingHTTPServer):
    """An RFC 3161 timestamp authority on 127.0.0.1: each query, posted over
    HTTP as osslsigncode posts it, answered by openssl ts with a throw-away
    TSA certificate (tsa.pem), which is its own CA."""

    def __init__(self, folder):
        self.folder, self.queries = folder, 0
        made = subprocess.run(
            ["openssl", "req", "-x509", "-new", "-newkey", "rsa:2048", "-nodes", "-days", "30",
             "-subj", "/CN=Numbrio test TSA", "-addext", "basicConstraints=critical,CA:FALSE",
             "-addext", "keyUsage=critical,digitalSignature", "-addext", "extendedKeyUsage=critical,timeStamping",
             "-keyout", folder / "tsa.key", "-out", folder / "tsa.pem"], capture_output=True, text=True)
        assert made.returncode == 0, made.stderr
        (folder / "serial").write_text("01\n")
        (folder / "tsa.cnf").write_text(
            f"[tsa]\ndefault_tsa = here\n[here]\nserial = {folder}/serial\nsigner_cert = {folder}/tsa.pem\n"
            f"signer_key = {folder}/tsa.key\nsigner_digest = sha256\ndefault_policy = 1.2.3.4.1\n"
            "digests = sha256, sha384, sha512\ness_cert_id_alg = sha256\n")
        super().__init__(("127.0.0.1", 0), TimestampReply)
        self.url = f"http://127.0.0.1:{self.server_address[1]}/"

    def __enter__(self):
        threading.Thread(target=self.serve_forever, daemon=True).start()
        return self

    def __exit__(self, *exception):
        self.shutdown()
        self.server_close()


class TimestampReply(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        server = self.server
        server.queries += 1
        query = server.folder / f"query{server.queries}.tsq"
        query.write_bytes(self.rfile.read(int(self.headers["Content-Length"])))
        reply = query.with_suffix(".tsr")
        answered = subprocess.run(["openssl", "ts", "-reply", "-config", server.folder / "tsa.cnf",
                                   "-queryfile", query, "-out", reply], capture_output=True)
        if answered.returncode != 0 or self.headers["Content-Type"] != "application/timestamp-query":
            self.send_error(400)
            return
        data = reply.read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


def expiry(verdict):
    """When the signer's certificate expires, in seconds since the epoch."""
    block = verdict.output.partition("Signer #0:")[2]
    when = re.search(r"notAfter : (.*) GMT", block)[1]
    return calendar.timegm(time.strptime(when, "%b %d %H:%M:%S %Y"))


def test_timestamp_outlives_the_certificate(unsigned, tmp_path):
    """Timestamped by the server named, a signature verifies even after its
    certificate has expired; without a timestamp it then fails."""
    made = sign({}, "--test-certificate", tmp_path / "signing", "Numbrio")
    assert made.returncode == 0, made.stderr
    ca, tsa = tmp_path / "signing/ca.pem", tmp_path / "tsa"
    tsa.mkdir()
    programs = {timestamped: tmp_path / f"timestamped-{timestamped}.exe" for timestamped in (True, False)}
    with TimestampServer(tsa) as server:
        for timestamped, program in programs.items():
            shutil.copyfile(unsigned, program)
            signed = sign({"NUMBRIO_SIGN_PKCS12": str(tmp_path / "signing/signer.p12"),
                           "NUMBRIO_SIGN_TIMESTAMP": server.url if timestamped else ""}, program)
            assert signed.returncode == 0, signed.stderr
        assert server.queries == 1, "the timestamp server was not asked once"

    now = {timestamped: verify(program, ca, "-TSA-CAfile", tsa / "tsa.pem")
           for timestamped, program in programs.items()}
    assert now[True].ok and now[False].ok, now
    assert "Timestamp Server Signature verification: ok" in now[True].output, now[True].output
    assert "Issuer: /CN=Numbrio test TSA" in now[True].output.partition("Countersignatures:")[2]
    assert "Timestamp is not available" in now[False].output

    later = expiry(now[True]) + 86400
    for timestamped, program in programs.items():
        verdict = verify(program, ca, "-TSA-CAfile", tsa / "tsa.pem", "-time", later)
        assert verdict.ok == timestamped, verdict.output
        assert timestamped or "certificate has expired" in verdict.output, verdict.output
