"""Orca, the screen reader a blind child listens to, on the private desktop
of a driver session, with its speech written down instead of played.

speech-dispatcher runs with a configuration of its own, in the session's
throw-away XDG_CONFIG_HOME: its one output module is the generic one, whose
"synthesizer" is a shell command that appends each utterance, as a line, to
a transcript. Orca (Debian's /usr/bin/orca) speaks through it with its
default settings, in English (the session's locale is C), as it would for
a child who never opened its preferences; its settings folder is in the
session's throw-away HOME.

    orca = Orca(session, speech="timed")         # speech-dispatcher started
    orca.start()                                 # waits for "Screen reader on."
    mark = orca.mark()
    session.key("Tab")
    orca.wait_for(r"Addizioni link", mark, "Tab reaches the first link")
    orca.spoken(mark)                            # the utterances since mark
    orca.close()

The stand-in synthesizer writes each utterance down as it starts, with the
time; with speech="timed" it then takes as long as speaking it would (0.3 s
and a sixteenth of a second a character), so that what Orca says next waits
for it or interrupts it, as with a real voice; with "instant" it takes no
time. orca.said(mark) gives each utterance with its start, and
orca.heard_at(utterance, index) when the voice reaches a character of it.

NUMBRIO_ORCA_DEBUG=FILE in the environment keeps Orca's own debug log in
FILE, the place to look when something is not spoken; NUMBRIO_ORCA_TRANSCRIPT
=FILE keeps what Orca said, one utterance a line.
"""

import os
import re
import shutil
import subprocess
import time
from pathlib import Path

from accessibility import registered_events
from driver import TIMEOUT, Failure, wait_until
from processes import end_group
from numbrio import MAIN

ORCA = shutil.which("orca")
SPEECH_DISPATCHER = shutil.which("speech-dispatcher")
GENERIC_MODULE = Path("/usr/lib/speech-dispatcher-modules/sd_generic")
# Orca takes several seconds to start on a loaded machine: it loads its
# scripts and reads every application on the accessibility bus.
START_TIMEOUT = max(TIMEOUT, 45)
# What Orca listens for on the AT-SPI bus once it is ready for a program's windows.
LISTENS_FOR = {"object:statechanged:focused", "window:activate", "window:deactivate"}
# How long the stand-in synthesizer takes for an utterance, by the speech parameter.
SPEECH = {"instant": "", "timed": "sleep $(echo \"$text\" | awk '{ printf \"%.3f\", 0.3 + length($0) / 16 }')\n"}
# The timed voice: a sixteenth of a second a character, and 0.3 s after an utterance.
CHARACTER, TRAIL = 1 / 16, 0.3


def version():
    """Orca's major version (43 on Debian 12, 48 on Debian 13)."""
    shown = subprocess.run([ORCA, "--version"], capture_output=True, text=True).stdout
    found = re.search(r"(\d+)\.\d+", shown)
    return int(found.group(1)) if found else 0


def available():
    """Why Orca cannot be heard here, or None when it can."""
    for path, package in ((ORCA, "orca"), (SPEECH_DISPATCHER, "speech-dispatcher"),
                          (GENERIC_MODULE if GENERIC_MODULE.exists() else None, "speech-dispatcher")):
        if not path:
            return f"{package} is not installed (script/bootstrap test)"
    return None


def start_from_the_desktop(session, path):
    """The program as a desktop starts it: accessibility is left to the
    desktop, not forced on as the other tests do."""
    env = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": None}
    program = session.launch([path], env)
    session.wait_window(MAIN)
    return program


class Orca:
    """speech-dispatcher writing to a transcript, and Orca speaking to it."""

    def __init__(self, session, speech="instant"):
        self.session = session
        self.speech = speech
        self.env = dict(session.env)
        self.folder = Path(session.tmp) / "orca"
        self.folder.mkdir(exist_ok=True)
        self.transcript = self.folder / "spoken.txt"
        self.transcript.touch()
        self.orca = None
        self._configure_speech()
        self.speechd = self._spawn("speech-dispatcher",
                                   [SPEECH_DISPATCHER, "--run-single", "--timeout", "0",
                                    "--config-dir", str(self.config), "--log-dir", str(self.folder),
                                    "--socket-path", "default"])
        socket = Path(self.env["XDG_RUNTIME_DIR"]) / "speech-dispatcher" / "speechd.sock"
        try:
            wait_until(socket.exists, "speech-dispatcher listens on its socket", START_TIMEOUT)
            # Its socket is there before it answers: Orca connecting then, on a
            # busy machine, found no speech server, and Orca 48 then never
            # said "Screen reader on." (3 of 8 worlds in one loaded run). At
            # login speech-dispatcher has long been up.
            wait_until(lambda: self._answers(socket), "speech-dispatcher answers with its transcript module",
                       START_TIMEOUT)
        except BaseException:
            end_group(self.speechd)
            raise

    @staticmethod
    def _answers(socket):
        import speechd
        try:
            client = speechd.SSIPClient("numbrio-tests", address=f"unix_socket:{socket}", autospawn=False)
        except Exception:
            return False
        try:
            return "transcript" in client.list_output_modules()
        except Exception:
            return False
        finally:
            client.close()

    def _configure_speech(self):
        # The configuration where Orca's speech-dispatcher client and an
        # autospawned server would look for it, too.
        self.config = Path(self.env["XDG_CONFIG_HOME"]) / "speech-dispatcher"
        (self.config / "modules").mkdir(parents=True, exist_ok=True)
        (self.config / "speechd.conf").write_text(
            'AddModule "transcript" "sd_generic" "transcript.conf"\n'
            'DefaultModule transcript\n'
            'LanguageDefaultModule "en" "transcript"\n'
            'LanguageDefaultModule "it" "transcript"\n'
            'LogLevel 3\n'
            'DefaultVolume 100\n'
            # The generic module plays nothing, but speech-dispatcher wants a
            # sound output: libao's null driver, chosen in HOME/.libao.
            'AudioOutputMethod "libao"\n')
        Path(self.env["HOME"], ".libao").write_text("default_driver=null\n")
        # Each utterance whole, on a line of its own: no splitting at
        # punctuation, no punctuation taken out, line breaks made spaces.
        speak = self.folder / "speak"
        speak.write_text("#!/bin/sh\n"
                         "text=$(printf '%s' \"$1\" | tr '\\n' ' ')\n"
                         f"printf '%s\\t%s\\n' \"$(date +%s.%N)\" \"$text\" >> '{self.transcript}'\n"
                         + SPEECH[self.speech])
        speak.chmod(0o755)
        (self.config / "modules" / "transcript.conf").write_text(
            f'GenericExecuteSynth "{speak} \\\'$DATA\\\'"\n'
            'GenericDelimiters ""\n'
            'GenericMaxChunkLength 100000\n'
            'GenericStripPunctChars ""\n'
            # Orca 48 asks for the language "c" in the C locale; each one
            # is handed on in UTF-8 ("utf8": speech-dispatcher 0.12's module
            # takes "utf-8" as no recoding and garbles the text).
            'GenericLanguage "en" "en" "utf8"\n'
            'GenericLanguage "it" "it" "utf8"\n'
            'GenericLanguage "c" "c" "utf8"\n'
            'AddVoice "en" "MALE1" "transcript"\n'
            'AddVoice "it" "MALE1" "transcript"\n'
            'DefaultVoice "transcript"\n')

    def _spawn(self, name, argv):
        log = open(self.folder / f"{name}.log", "ab")
        try:
            return subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                    start_new_session=True)
        finally:
            log.close()

    # --- Orca ----------------------------------------------------------------------

    def start(self):
        """Starts Orca and waits until it says it is on and listens for the
        focus and the windows, as Orca started at login does long before a
        program starts: it speaks "Screen reader on." before it registers
        for events, and a window shown in between goes unheard."""
        mark = self.mark()
        before = registered_events(self.env["DBUS_SESSION_BUS_ADDRESS"])
        # Orca refuses to start beside another of the same user anywhere on
        # the machine, and --replace would kill the others (a person's own
        # screen reader among them): as root it runs in a process namespace
        # of its own, where it is the only Orca.
        alone = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"] if os.geteuid() == 0 else []
        argv = [*alone, ORCA, "--user-prefs", str(self.folder / "settings")]
        debug = os.environ.get("NUMBRIO_ORCA_DEBUG")
        if debug:
            argv += ["--debug-file", debug]
        (self.folder / "settings").mkdir(exist_ok=True)
        self.orca = self._spawn("orca", argv)
        try:
            self.wait_for(r"^Screen reader on\.", mark, "Orca starts", START_TIMEOUT)

            new = set()

            def listening():
                new.update(event for _, event in registered_events(self.env["DBUS_SESSION_BUS_ADDRESS"]) - before)
                return LISTENS_FOR <= new
            try:
                wait_until(listening, f"Orca registers for {sorted(LISTENS_FOR)}", START_TIMEOUT)
            except Failure as failure:
                raise Failure(f"{failure}; registered: {sorted(new)}") from None
        except Failure as failure:
            raise Failure(f"{failure}\n{self.log()}") from None
        return self

    def stop(self):
        end_group(self.orca)
        self.orca = None

    def close(self):
        self.stop()
        end_group(self.speechd)
        kept = os.environ.get("NUMBRIO_ORCA_TRANSCRIPT")
        if kept:
            with open(kept, "a") as transcript:
                transcript.write("\n".join(self.utterances()) + "\n")

    def log(self):
        """What Orca and speech-dispatcher wrote, for failure messages."""
        return "\n".join(f"--- {path.name}\n{path.read_text(errors='replace')[-4000:]}"
                         for path in sorted(self.folder.glob("*.log")))

    # --- what it said ----------------------------------------------------------------

    def said(self, since=0):
        """The utterances after since, each as (the time it started, its text)."""
        lines = (line.partition("\t") for line in self.transcript.read_text(errors="replace").splitlines())
        return [(float(start), text) for start, _, text in lines if text.strip()][since:]

    def utterances(self):
        return [text for _, text in self.said()]

    def heard_at(self, utterance, index):
        """When the voice reaches the character at index of an utterance."""
        start, _ = utterance
        return start + (index * CHARACTER if self.speech == "timed" else 0)

    def ends_at(self, utterance):
        """When the voice has said an utterance whole."""
        start, text = utterance
        return start + (TRAIL + len(text) * CHARACTER if self.speech == "timed" else 0)

    def wait_quiet(self, what):
        """Waits until the voice has said everything it began, as a child
        listens before the next key."""
        def quiet():
            said = self.said()
            return not said or time.time() > self.ends_at(said[-1]) + 0.1
        wait_until(quiet, f"{what}: Orca stops speaking")

    def mark(self):
        """A place in the transcript: what is spoken from now on comes after it."""
        return len(self.utterances())

    def keys(self, session, keys, pattern, what):
        """Presses keys (one name or a tuple of them) and waits until Orca
        says pattern; returns the place in the transcript before the keys."""
        since = self.mark()
        session.key(*([keys] if isinstance(keys, str) else keys))
        self.wait_for(pattern, since, what)
        return since

    def spoken(self, since=0):
        return self.utterances()[since:]

    def wait_for(self, pattern, since, what, timeout=TIMEOUT):
        """The first utterance after since that matches pattern (a regular
        expression searched in it); fails with what was said instead."""
        expression = re.compile(pattern)

        def heard():
            return next((line for line in self.spoken(since) if expression.search(line)), None)
        try:
            return wait_until(heard, f"{what}: Orca says /{pattern}/", timeout)
        except Failure as failure:
            ended = self.orca.poll() if self.orca else None
            gone = f"; Orca had ended with {ended}" if ended is not None else ""
            raise Failure(f"{failure}; it said {self.spoken(since)}{gone}") from None
