"""fcitx5 with its Hangul engine on a `desktop.Desktop`, for whole-program tests.

`Fcitx5(desktop)` writes a profile with one group (the us keyboard layout and the Hangul engine) in
the desktop's private XDG_CONFIG_HOME, starts fcitx5 on the desktop's session bus as a child of the
test and waits until it answers.  Programs started afterwards with `env` talk to it through Qt's
fcitx5 plugin.  `active_by_default` says whether a new input context starts in Hangul (True) or
with the keyboard layout, in Latin letters (False, fcitx5's own default).

Each window of a program has an input context of its own; `state()` and `input_method()` read the
one that had the focus last, as `fcitx5-remote` does: state 2 is Hangul, 1 the keyboard layout.

Needs fcitx5, fcitx5-hangul and fcitx5-frontend-qt6; `missing()` names what is absent so that a test
can skip (scripts/install-deps installs them).  See A11Y-IME.md beside this file.
"""

import os
import shutil

from a11y import Helpers, run_tool, skip_for_absent
from desktop import wait_until

PROGRAM_ENV = {
    "QT_IM_MODULE": "fcitx",
    "XMODIFIERS": "@im=fcitx",
    "GTK_IM_MODULE": "fcitx",
}

HANGUL = 2
LATIN = 1

PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=hangul

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=hangul
Layout=

[GroupOrder]
0=Default
"""

# What a test desktop has no use for: the Wayland frontend, the tray and notification items, the
# clipboard watcher, XIM.
DISABLED_ADDONS = "wayland,waylandim,kimpanel,notificationitem,clipboard,xim"


def _qt6_plugin_installed():
    for folder in ("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforminputcontexts",
                   "/usr/lib/aarch64-linux-gnu/qt6/plugins/platforminputcontexts"):
        if os.path.exists(os.path.join(folder, "libfcitx5platforminputcontextplugin.so")):
            return True
    return False


def missing():
    """The Debian packages whose parts are absent (empty when all is there)."""
    absent = []
    if not shutil.which("fcitx5") or not shutil.which("fcitx5-remote"):
        absent.append("fcitx5")
    if not os.path.exists("/usr/share/fcitx5/inputmethod/hangul.conf"):
        absent.append("fcitx5-hangul")
    if not _qt6_plugin_installed():
        absent.append("fcitx5-frontend-qt6")
    return absent


def skip_if_missing(what="fcitx5"):
    skip_for_absent(what, missing())


class Fcitx5:
    """fcitx5 on a Desktop.  Start it before the program and give the program `env`; use as a context
    manager or call `close` (in a DesktopTestCase, add it to the cleanups after the desktop's)."""

    def __init__(self, desktop, active_by_default=False, timeout=20):
        absent = missing()
        if absent:
            raise AssertionError(f"fcitx5 needs {', '.join(absent)}")
        self.desktop = desktop
        self._env = dict(desktop.env)
        self._helpers = Helpers(desktop.logs, f"{desktop.name}.fcitx5")
        folder = os.path.join(self._env["XDG_CONFIG_HOME"], "fcitx5")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "profile"), "w", encoding="utf-8") as f:
            f.write(PROFILE)
        with open(os.path.join(folder, "config"), "w", encoding="utf-8") as f:
            f.write(f"[Behavior]\nActiveByDefault={active_by_default}\n")
        try:
            self._helpers.spawn("fcitx5", ["fcitx5", f"--disable={DISABLED_ADDONS}"], self._env)

            def answering():
                self._helpers.check_running()
                return run_tool(["fcitx5-remote"], self._env, 10)[0] == 0

            wait_until(answering, timeout, "fcitx5 to answer on the session bus", interval=0.05)
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    @property
    def env(self):
        """The environment a program needs to use fcitx5 (a dict for `desktop.start`)."""
        return dict(PROGRAM_ENV)

    def close(self):
        self._helpers.close()

    def state(self):
        """The state of the input context that had the focus last: HANGUL (2), LATIN (1), 0 (none)."""
        rc, out, _err = run_tool(["fcitx5-remote"], self._env, 10)
        return int(out.strip()) if rc == 0 and out.strip().isdigit() else None

    def input_method(self):
        """The input method of that input context ("hangul", "keyboard-us"), or None."""
        rc, out, _err = run_tool(["fcitx5-remote", "-n"], self._env, 10)
        return out.strip() if rc == 0 and out.strip() else None

    def wait_state(self, state, timeout=20):
        """Waits until the input context that had the focus last is in `state` (HANGUL or LATIN)."""
        name = "hangul" if state == HANGUL else "keyboard-us"

        def reached():
            self._helpers.check_running()
            return self.state() == state and self.input_method() == name

        return wait_until(reached, timeout, f"fcitx5 to be in state {state} ({name})", interval=0.05)
