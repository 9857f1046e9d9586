"""A real input method for whole-program tests: ibus with its Hangul engine on a `desktop.Desktop`.

`InputMethod(desktop)` sets the Hangul engine to start in Hangul mode, starts ibus-daemon (no
panel, no emoji extension) as a child of the test, waits until the engine is listed and makes it
the engine in use.  Programs started afterwards with `env` talk to it through Qt's ibus plugin.

Keys are sent as the keyboard sends them (xdotool); the engine composes them.  In the 2-set
layout "한글" is the keys g k s r m f (`keys_for("한글")`); the syllable being composed is
pre-edit, not yet in the field's text, until Enter, a space or a focus change commits it.  Keys that
reach a program before its input context has the input method's focus arrive as Latin letters:
`wait_focused()` waits for that moment.

Needs ibus and ibus-hangul (and gsettings, dbus); `missing()` names what is absent so that a test
can skip.  See A11Y-IME.md beside this file.
"""

import os
import shutil
import sys

from a11y import Accessibility, Helpers, run_tool, skip_for_absent
from desktop import DeadlineExceeded, DesktopTestCase, wait_until

ENGINE_SCHEMA = "org.freedesktop.ibus.engine.hangul"

PROGRAM_ENV = {
    "QT_IM_MODULE": "ibus",
    "XMODIFIERS": "@im=ibus",
    "GTK_IM_MODULE": "ibus",
}

IBUS_PATH = "/org/freedesktop/IBus"
IBUS_NAME = "org.freedesktop.IBus"


def _engine_component_installed(engine):
    folder = "/usr/share/ibus/component"
    if not os.path.isdir(folder):
        return False
    for entry in os.listdir(folder):
        try:
            with open(os.path.join(folder, entry), encoding="utf-8", errors="replace") as f:
                if f"<name>{engine}</name>" in f.read():
                    return True
        except OSError:
            continue
    return False


def missing(engine="hangul"):
    """The Debian packages whose programs are absent (empty when all is there)."""
    absent = []
    if not shutil.which("ibus-daemon") or not shutil.which("ibus"):
        absent.append("ibus")
    if not _engine_component_installed(engine):
        absent.append(f"ibus-{engine}")
    if not shutil.which("gsettings") or not shutil.which("gdbus"):
        absent.append("libglib2.0-bin (gsettings, gdbus)")
    return absent


def skip_if_missing(what="input-method"):
    """For a test script's start: exits with SKIP_RETURN_CODE, saying why, when packages are absent."""
    skip_for_absent(what, missing())


# -- Hangul to keys (2-set layout) --------------------------------------------------------------------

_INITIAL_KEYS = "r R s e E f a q Q t T d w W c z x v g".split()
_MEDIAL_KEYS = "k o i O j p u P h hk ho hl y n nj np nl b m ml l".split()
_FINAL_KEYS = [""] + "r R rt s sw sg e f fr fa fq ft fx fv fg a q qt t T d w c z x v g".split()


def keys_for(text):
    """The keys that type `text` in the 2-set (dubeolsik) layout: a string of key letters for
    `Desktop.type_text` (capitals are shifted keys).  Hangul syllables become their jamo's keys;
    spaces and digits stay as they are.  Consecutive syllables need nothing between them: the engine
    moves a final consonant to the next syllable when a vowel follows."""
    keys = []
    for char in text:
        code = ord(char)
        if 0xAC00 <= code <= 0xD7A3:
            index = code - 0xAC00
            keys.append(_INITIAL_KEYS[index // 588] + _MEDIAL_KEYS[(index % 588) // 28] + _FINAL_KEYS[index % 28])
        elif char == " " or char.isdigit():
            keys.append(char)
        else:
            raise ValueError(f"keys_for: no 2-set keys for {char!r} (Hangul syllables, spaces and digits only)")
    return "".join(keys)


class InputMethod:
    """ibus with one engine (Hangul by default) on a Desktop.

    Start it before the program and give the program `env`.  Use as a context manager or call
    `close` (in a DesktopTestCase, add it to the cleanups after the desktop's, so that it runs first)."""

    def __init__(self, desktop, engine="hangul", timeout=20, initial_mode="hangul", panel=False):
        """`initial_mode` is the Hangul engine's mode in a new input context ("hangul" or "latin");
        `panel` starts a stand-in for the desktop's panel (ibuspanel.py), which hears the engine's
        mode: `hangul_mode()`."""
        self.initial_mode = initial_mode
        self._panel_log = None
        absent = missing(engine)
        if absent:
            raise AssertionError(f"the input method needs {', '.join(absent)}")
        self.desktop = desktop
        self.engine_name = engine
        self.address = None
        self.idle_context = None  # the daemon's own context, current while no program has the focus
        self._helpers = Helpers(desktop.logs, f"{desktop.name}.ime")
        # gsettings' key file backend: the setting written here is what the engine reads when it starts
        # (the memory backend keeps it inside one process), and it stays in the private XDG_CONFIG_HOME.
        self._env = dict(desktop.env)
        self._env["GSETTINGS_BACKEND"] = "keyfile"
        for key in ("IBUS_ADDRESS", "IBUS_ADDRESS_FILE"):
            self._env.pop(key, None)
        try:
            self._start(timeout, panel)
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _run(self, argv, timeout=10):
        return run_tool(argv, self._env, timeout)

    def _start(self, timeout, panel=False):
        if self.engine_name == "hangul":
            # ibus-hangul starts in Latin mode unless told otherwise; it reads this when it starts.
            rc, _out, err = self._run(["gsettings", "set", ENGINE_SCHEMA, "initial-input-mode", self.initial_mode])
            if rc != 0:
                raise AssertionError(f"gsettings set {ENGINE_SCHEMA} initial-input-mode {self.initial_mode} "
                                     f"failed: {err.strip()}")
        # A child of the test process (it ends with it); --config disable would make engine selection
        # time out, so its default configuration service runs.
        self._helpers.spawn("ibus-daemon", ["ibus-daemon", "--panel", "disable", "--emoji-extension", "disable"],
                            self._env)

        def listed():
            self._helpers.check_running()
            rc, out, _err = self._run(["ibus", "list-engine"])
            return rc == 0 and any(line.strip().split(" ")[0] == self.engine_name for line in out.splitlines())

        wait_until(listed, timeout, f"ibus to list the engine {self.engine_name!r}", interval=0.05)
        rc, out, _err = self._run(["ibus", "address"])
        self.address = out.strip() if rc == 0 else None
        if not self.address:
            raise AssertionError(f"ibus address gave nothing ({rc})")
        if panel:
            self._start_panel(timeout)
        rc, out, err = self._run(["ibus", "engine", self.engine_name])
        if rc != 0:
            raise AssertionError(f"ibus engine {self.engine_name} failed: {(err or out).strip()}")
        wait_until(lambda: self.engine() == self.engine_name, timeout, f"ibus to use {self.engine_name!r}")
        self.idle_context = wait_until(self.current_input_context, timeout, "ibus to have a current input context")

    def _start_panel(self, timeout):
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ibuspanel.py")
        self._helpers.spawn("panel", [sys.executable, "-B", script, self.address], self._env)
        self._panel_log = os.path.join(self.desktop.logs, f"{self.desktop.name}.ime.panel.log")

        def ready():
            self._helpers.check_running()
            return "ready" in self._panel_lines()

        wait_until(ready, timeout, "the stand-in panel to own its name on ibus's bus", interval=0.05)

    def _panel_lines(self):
        try:
            with open(self._panel_log, encoding="utf-8", errors="replace") as f:
                return [line.strip() for line in f]
        except OSError:
            return []

    def hangul_mode(self):
        """The Hangul engine's mode as the panel last heard of it: "hangul", "latin", or None when it
        heard nothing (needs `panel=True`)."""
        if self._panel_log is None:
            raise AssertionError("hangul_mode needs InputMethod(panel=True)")
        for line in reversed(self._panel_lines()):
            parts = line.split(" ")
            if parts[0] == "InputMode" and len(parts) > 1:
                return "hangul" if parts[1] == "1" else "latin"
        return None

    def wait_hangul_mode(self, mode, timeout=20):
        """Waits until the panel has heard that the engine is in `mode` ("hangul" or "latin")."""
        try:
            return wait_until(lambda: self.hangul_mode() == mode, timeout, f"the Hangul engine to be in {mode} mode",
                              interval=0.05)
        except DeadlineExceeded as exc:
            raise DeadlineExceeded(f"{exc} (the panel last heard {self.hangul_mode()!r})") from None

    @property
    def env(self):
        """The environment a program needs to use this input method (a dict for `desktop.start`)."""
        return dict(PROGRAM_ENV)

    def close(self):
        self._helpers.close()

    def engine(self):
        """The name of the engine in use, or None."""
        rc, out, _err = self._run(["ibus", "engine"])
        return out.strip() if rc == 0 and out.strip() else None

    def current_input_context(self):
        """The object path of the input context that has the input method's focus, or None."""
        rc, out, _err = self._run(["gdbus", "call", "--address", self.address, "--dest", IBUS_NAME,
                                   "--object-path", IBUS_PATH, "--method", f"{IBUS_NAME}.CurrentInputContext"])
        if rc != 0:
            return None
        start, end = out.find("'"), out.rfind("'")
        return out[start + 1:end] if 0 <= start < end else None

    def wait_focused(self, since=None, timeout=20):
        """Waits until a program's input context has the input method's focus: the current input
        context is neither the daemon's own idle one nor `since` (a path from current_input_context(),
        for a focus that moves from one program to another).  Returns the context's path."""
        excluded = {self.idle_context, since} - {None}

        def focused():
            self._helpers.check_running()
            current = self.current_input_context()
            return current if current and current not in excluded else None

        try:
            return wait_until(focused, timeout, "a program's input context to take the input method's focus",
                              interval=0.05)
        except DeadlineExceeded as exc:
            raise DeadlineExceeded(f"{exc} (current: {self.current_input_context()!r}, idle: {self.idle_context!r}); "
                                   f"is the program started with the input method's env and a text field focused?") from None

    def type_hangul(self, text):
        """Types `text` (Hangul syllables, spaces, digits) into the focused field as 2-set keys.  The
        last syllable stays pre-edit until it is committed (Enter, a space, a focus change)."""
        self.desktop.type_text(keys_for(text))


class InputMethodTestCase(DesktopTestCase):
    """A DesktopTestCase whose desktop has the input method (`self.ime`) and, unless the class sets
    `accessibility = False`, the accessibility bus (`self.a11y`, else None); `start` gives the
    program the environment of both (the test's own `env` entries win)."""

    accessibility = True

    def setUp(self):
        super().setUp()
        self.a11y = None
        if self.accessibility:
            self.a11y = Accessibility(self.desktop)
            self.addCleanup(self.a11y.close)
        self.ime = InputMethod(self.desktop)
        self.addCleanup(self.ime.close)

    def start(self, argv, env=None, **kwargs):
        merged = dict(self.ime.env)
        if self.a11y is not None:
            merged.update(self.a11y.env)
        merged.update(env or {})
        return super().start(argv, env=merged, **kwargs)
