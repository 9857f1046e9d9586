"""A private X desktop for one whole-program test.

`Desktop` starts Xvfb (on a display it picks itself), a private D-Bus session and a window
manager (openbox; mutter or KWin if asked; or none), all with a private HOME, XDG_RUNTIME_DIR and
XDG_CONFIG_HOME in a temporary folder.  Programs started through it (`Desktop.start`) get that environment, their process id
is kept and their standard output and error are written to files.  Windows are found by the
process id (`_NET_WM_PID` of the window manager's `_NET_CLIENT_LIST`), read (UTF-8 title,
geometry, frame extents), driven with xdotool (focus, typing, keys, clicks) and closed the way
a person closes them: through the window manager, which sends the program its close request.

Every wait has a deadline; running past it raises `DeadlineExceeded`, an AssertionError, so the
test fails instead of hanging.  Deadlines are multiplied by the environment variable
APPSHELL_E2E_TIMEOUT_SCALE (the sanitizer build sets it).  `Desktop.close` ends every process
the desktop started, by process id, also when the test failed.

Only the standard library and python3-xlib are used.  See README.md beside this file.
"""

import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

try:
    import Xlib.display
    import Xlib.error
    import Xlib.protocol.event
    import Xlib.X
    import Xlib.Xatom
except ImportError as exc:  # pragma: no cover - CMake checks this before adding any test
    raise ImportError("the e2e harness needs python3-xlib (Debian package python3-xlib)") from exc


SCREEN_WIDTH = 1280
SCREEN_HEIGHT = 1024


class DeadlineExceeded(AssertionError):
    """A wait ran past its deadline."""


def timeout_scale():
    try:
        return max(1.0, float(os.environ.get("APPSHELL_E2E_TIMEOUT_SCALE", "1")))
    except ValueError:
        return 1.0


def deadline_seconds(seconds):
    """`seconds` scaled for slow builds (sanitizers) and slow machines."""
    return seconds * timeout_scale()


def wait_until(predicate, timeout, what, interval=0.02):
    """Polls `predicate` until it returns a true value, which is returned.

    Raises DeadlineExceeded naming `what` when `timeout` (scaled) seconds pass first.
    """
    limit = time.monotonic() + deadline_seconds(timeout)
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= limit:
            raise DeadlineExceeded(f"deadline of {deadline_seconds(timeout):.1f} s passed waiting for {what}")
        time.sleep(interval)


_ARTIFACT_SUFFIXES = (".png", ".log", ".stdout", ".stderr")
_artifacts_cleared = False


def artifacts_dir():
    """The folder for screenshots and program output: $APPSHELL_E2E_ARTIFACTS (set per test by
    CTest), else a folder under the system's temporary folder.  With APPSHELL_E2E_CLEAN_ARTIFACTS=1
    (CTest sets it) the first call removes what an earlier run of the test left there."""
    global _artifacts_cleared
    path = os.environ.get("APPSHELL_E2E_ARTIFACTS")
    if not path:
        path = os.path.join(tempfile.gettempdir(), "appshell-e2e-artifacts")
    os.makedirs(path, exist_ok=True)
    if not _artifacts_cleared and os.environ.get("APPSHELL_E2E_CLEAN_ARTIFACTS") == "1":
        for folder in (path, os.path.join(path, "logs")):
            if not os.path.isdir(folder):
                continue
            for entry in os.listdir(folder):
                full = os.path.join(folder, entry)
                if entry.endswith(_ARTIFACT_SUFFIXES) and os.path.isfile(full):
                    os.remove(full)
    _artifacts_cleared = True
    return path


def program_from_env(variable="APPSHELL_E2E_PROGRAM"):
    """The path of the program under test, as CTest passes it (appshell_add_e2e_test PROGRAM)."""
    path = os.environ.get(variable)
    if not path:
        raise AssertionError(f"{variable} is not set: run this test through CTest")
    if not os.access(path, os.X_OK):
        raise AssertionError(f"{variable}={path} is not an executable file")
    return path


def _set_parent_death_signal():
    """Runs in the child before exec: the child gets SIGKILL when the test process dies, so a test
    killed by CTest's timeout leaves no Xvfb or program behind."""
    try:
        import ctypes

        libc = ctypes.CDLL(None, use_errno=True)
        pr_set_pdeathsig = 1
        libc.prctl(pr_set_pdeathsig, signal.SIGKILL, 0, 0, 0)
    except Exception:  # noqa: BLE001 - best effort; close() still ends the process
        pass


def end_process(popen, grace=3.0):
    """Ends one process we started (and its process group, which it leads): SIGTERM, then SIGKILL
    after `grace` seconds.  Returns its exit status."""
    if popen.poll() is not None:
        return popen.returncode
    for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, 5.0)):
        try:
            os.killpg(popen.pid, sig)
        except ProcessLookupError:
            pass
        except PermissionError:
            popen.send_signal(sig)
        try:
            return popen.wait(timeout=wait)
        except subprocess.TimeoutExpired:
            continue
    return popen.poll()


class Rect:
    """A rectangle in root-window (screen) coordinates."""

    __slots__ = ("x", "y", "width", "height")

    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def __iter__(self):
        return iter((self.x, self.y, self.width, self.height))

    def __eq__(self, other):
        return tuple(self) == tuple(other)

    def __repr__(self):
        return f"Rect(x={self.x}, y={self.y}, width={self.width}, height={self.height})"

    @property
    def right(self):
        return self.x + self.width

    @property
    def bottom(self):
        return self.y + self.height

    def contains(self, other):
        return (self.x <= other.x and self.y <= other.y and other.right <= self.right
                and other.bottom <= self.bottom)


class Image:
    """An RGB picture grabbed from the screen: `pixel`, `crop`, `colors`, `save_png`."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = bytes(rgb)  # width * height * 3 bytes, rows top to bottom

    def pixel(self, x, y):
        """(r, g, b) at (x, y), relative to this picture."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(f"pixel ({x}, {y}) outside a {self.width}x{self.height} picture")
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def crop(self, x, y, width, height):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + width), min(self.height, y + height)
        if x1 <= x0 or y1 <= y0:
            raise ValueError(f"crop ({x}, {y}, {width}, {height}) misses a {self.width}x{self.height} picture")
        stride = self.width * 3
        rows = [self.rgb[r * stride + x0 * 3:r * stride + x1 * 3] for r in range(y0, y1)]
        return Image(x1 - x0, y1 - y0, b"".join(rows))

    def colors(self):
        """The set of distinct (r, g, b) colours."""
        data = self.rgb
        return {data[i:i + 3] for i in range(0, len(data), 3)}

    def is_blank(self):
        """True when every pixel has the same colour."""
        first = self.rgb[:3]
        return self.rgb == first * (self.width * self.height)

    def save_png(self, path):
        """Writes the picture as an 8-bit RGB PNG file (zlib + struct, no imaging library)."""
        stride = self.width * 3
        raw = b"".join(b"\x00" + self.rgb[r * stride:(r + 1) * stride] for r in range(self.height))

        def chunk(kind, payload):
            body = kind + payload
            return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", header))
            out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            out.write(chunk(b"IEND", b""))
        return path


class Program:
    """A program started on a Desktop: its pid, output files, windows and exit."""

    def __init__(self, desktop, popen, name, stdout_path, stderr_path):
        self.desktop = desktop
        self.popen = popen
        self.pid = popen.pid
        self.name = name
        self.stdout_path = stdout_path
        self.stderr_path = stderr_path

    def __repr__(self):
        return f"Program({self.name!r}, pid={self.pid})"

    @property
    def running(self):
        return self.popen.poll() is None

    @property
    def returncode(self):
        return self.popen.poll()

    def stdout(self):
        with open(self.stdout_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def describe(self):
        """The tail of the program's output, for failure messages."""
        state = "running" if self.running else f"exited with {self.returncode}"
        return (f"{self.name} (pid {self.pid}) {state}\n--- stdout:\n{self.stdout()[-2000:]}"
                f"\n--- stderr:\n{self.stderr()[-4000:]}")

    def wait_output(self, pattern, stream="stdout", timeout=20):
        """Waits until the program's stdout (or "stderr") matches the regular expression `pattern`;
        returns the match.  Fails early if the program exits without printing it."""
        regex = re.compile(pattern)
        read = self.stdout if stream == "stdout" else self.stderr

        def found():
            match = regex.search(read())
            if match:
                return match
            if not self.running:
                # One more read: the program may have printed it just before exiting.
                match = regex.search(read())
                if match:
                    return match
                raise AssertionError(f"{pattern!r} not on {stream}; {self.describe()}")
            return None

        return wait_until(found, timeout, f"{pattern!r} on {self.name}'s {stream}")

    def windows(self):
        """This program's managed top-level windows (Window objects), in stacking-list order."""
        return [Window(self.desktop, w) for w in self.desktop.window_ids(self.pid)]

    def wait_window(self, title=None, timeout=20, exclude=()):
        """Waits for a managed top-level window of this program, optionally one whose title matches
        `title` (a string for equality, a compiled regular expression, or a predicate), and not one
        of `exclude` (Windows or ids).  Returns the Window."""
        excluded = {int(w) for w in exclude}
        matches = _title_matcher(title)

        def find():
            if not self.running:
                raise AssertionError(f"program ended while waiting for its window; {self.describe()}")
            for wid in self.desktop.window_ids(self.pid):
                if wid in excluded:
                    continue
                if matches(self.desktop.title(wid)):
                    return Window(self.desktop, wid)
            return None

        what = f"a window of {self.name}" + ("" if title is None else f" titled {title!r}")
        try:
            return wait_until(find, timeout, what)
        except DeadlineExceeded as exc:
            titles = [self.desktop.title(w) for w in self.desktop.window_ids(self.pid)]
            raise DeadlineExceeded(f"{exc}; its windows now: {titles!r}; {self.describe()}") from None

    def popups(self):
        """This program's pop-up windows now showing (menus, tool tips, drop-down lists: mapped
        override-redirect windows, which no window manager lists), bottom to top."""
        return [Window(self.desktop, w) for w in self.desktop.popup_ids(self.pid)]

    def wait_popup(self, timeout=20, exclude=()):
        """Waits for a pop-up window of this program (the topmost one not in `exclude`)."""
        excluded = {int(w) for w in exclude}

        def find():
            shown = [w for w in self.desktop.popup_ids(self.pid) if w not in excluded]
            return Window(self.desktop, shown[-1]) if shown else None

        return wait_until(find, timeout, f"a pop-up window of {self.name}")

    def wait_no_window(self, timeout=20):
        """Waits until the program shows no managed window."""
        wait_until(lambda: not self.desktop.window_ids(self.pid), timeout, f"{self.name} to show no window")

    def wait_exit(self, timeout=20):
        """Waits for the program to end and returns its exit code (negative: killed by that signal)."""
        try:
            return self.popen.wait(timeout=deadline_seconds(timeout))
        except subprocess.TimeoutExpired:
            raise DeadlineExceeded(
                f"deadline of {deadline_seconds(timeout):.1f} s passed waiting for {self.name} to exit; "
                f"{self.describe()}") from None

    def kill(self):
        return end_process(self.popen, grace=2.0)


def _title_matcher(title):
    if title is None:
        return lambda _t: True
    if callable(title):
        return title
    if isinstance(title, re.Pattern):
        return lambda t: t is not None and title.search(t) is not None
    return lambda t: t == title


class Window:
    """A top-level X window on a Desktop.  Coordinates for `click` are relative to the client area
    (the program's own window, inside the window manager's frame)."""

    def __init__(self, desktop, wid):
        self.desktop = desktop
        self.id = int(wid)

    def __int__(self):
        return self.id

    def __eq__(self, other):
        return isinstance(other, Window) and other.id == self.id

    def __hash__(self):
        return self.id

    def __repr__(self):
        return f"Window(0x{self.id:x})"

    @property
    def title(self):
        return self.desktop.title(self.id)

    def wait_title(self, title, timeout=20):
        return self.desktop.wait_title(self.id, title, timeout)

    def geometry(self):
        return self.desktop.client_geometry(self.id)

    def frame_extents(self):
        return self.desktop.frame_extents(self.id)

    def state(self):
        return self.desktop.window_state(self.id)

    def viewable(self):
        return self.desktop.window_viewable(self.id)

    def outer_geometry(self):
        return self.desktop.outer_geometry(self.id)

    def activate(self, timeout=10):
        self.desktop.activate(self.id, timeout)
        return self

    def focus(self, timeout=10):
        self.desktop.focus(self.id, timeout)
        return self

    def sync(self, timeout=10):
        """Returns once the program and the window manager have handled all sent so far."""
        self.desktop.sync(self.id, timeout)
        return self

    def click(self, x, y, button=1):
        self.desktop.click(self.id, x, y, button)

    def close(self):
        self.desktop.close_window(self.id)

    def wait_gone(self, timeout=20):
        self.desktop.wait_window_gone(self.id, timeout)

    def exists(self):
        return self.desktop.window_exists(self.id)

    def grab(self, outer=True):
        return self.desktop.grab_window(self.id, outer)

    def screenshot(self, name, outer=True):
        return self.desktop.screenshot(name, self.id, outer)

    def wait_painted(self, timeout=10):
        return self.desktop.wait_painted(self.id, timeout)


WINDOW_MANAGERS = ("openbox", "mutter", "kwin")


def window_manager_missing(kind):
    """The programs that window manager `kind` needs and this machine lacks (empty: it can run)."""
    needs = {"openbox": ["openbox"], "mutter": ["mutter"], "kwin": ["kwin_x11", "kglobalaccel5"]}[kind]
    missing = [p for p in needs if not shutil.which(p)]
    if kind == "kwin" and not missing and not _kwin_has_frames():
        missing.append("kwin-style-breeze")
    return missing


def _kwin_has_frames():
    # Without the Breeze decoration KWin draws no frame and no close box.
    import glob

    return bool(glob.glob("/usr/lib/*/qt5/plugins/org.kde.kdecoration2/*breeze*"))


class Desktop:
    """A private Xvfb + D-Bus desktop with a window manager.  Use as a context manager or call close().

    `window_manager`: True or "openbox" (the default), "mutter" (GNOME's, compositing), "kwin"
    (KDE's, compositing), or False for none (then windows are never active and have no frames)."""

    def __init__(self, name="desktop", window_manager=True, width=SCREEN_WIDTH, height=SCREEN_HEIGHT):
        if window_manager is True:
            window_manager = "openbox"
        if window_manager and window_manager not in WINDOW_MANAGERS:
            raise ValueError(f"unknown window manager {window_manager!r}; one of {WINDOW_MANAGERS}")
        self.window_manager = window_manager or None
        self.name = re.sub(r"[^A-Za-z0-9_.-]+", "_", name)
        self.width = width
        self.height = height
        self.artifacts = artifacts_dir()
        self.logs = os.path.join(self.artifacts, "logs")  # helpers' output, programs' stdout and stderr
        os.makedirs(self.logs, exist_ok=True)
        self.tmp = tempfile.mkdtemp(prefix="appshell-e2e-")
        self._helpers = []  # (name, Popen) of Xvfb, dbus-daemon, the window manager
        self._programs = []
        self._log_files = []
        self.display_name = None
        self.display = None
        self.env = None
        self._closed = False
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    # -- start and stop ---------------------------------------------------------------------------

    def _log(self, what):
        path = os.path.join(self.logs, f"{self.name}.{what}.log")
        f = open(path, "wb")  # noqa: SIM115 - closed in close()
        self._log_files.append(f)
        return f

    def _spawn_helper(self, what, argv, env, pass_fds=()):
        popen = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=self._log(what),
                                 stderr=subprocess.STDOUT, pass_fds=pass_fds, start_new_session=True,
                                 preexec_fn=_set_parent_death_signal)
        self._helpers.append((what, popen))
        return popen

    def _read_fd_line(self, fd, popen, what, timeout):
        """Reads one line that a helper writes to our pipe `fd` when it is ready."""
        data = b""
        limit = time.monotonic() + deadline_seconds(timeout)
        while b"\n" not in data:
            left = limit - time.monotonic()
            if left <= 0:
                raise DeadlineExceeded(f"deadline passed waiting for {what} to start")
            ready, _, _ = select.select([fd], [], [], min(left, 0.1))
            if ready:
                chunk = os.read(fd, 256)
                if not chunk:
                    break
                data += chunk
            elif popen.poll() is not None:
                break
        if b"\n" not in data:
            raise AssertionError(f"{what} did not start (exit status {popen.poll()}); see its log in {self.logs}")
        return data.split(b"\n", 1)[0].decode().strip()

    def _start(self):
        home = os.path.join(self.tmp, "home")
        runtime = os.path.join(self.tmp, "runtime")
        config = os.path.join(home, ".config")
        for path in (home, runtime, config, os.path.join(home, ".cache"), os.path.join(home, ".local", "share")):
            os.makedirs(path, mode=0o700, exist_ok=True)
        os.chmod(runtime, 0o700)

        base = dict(os.environ)
        # Nothing of the caller's desktop session may leak in.
        for key in list(base):
            if key in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS",
                       "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                       "QT_IM_MODULE", "XMODIFIERS", "GTK_IM_MODULE", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                       "XDG_STATE_HOME") or key.startswith(("QT_", "APPSHELL_CREDENTIALS")):
                del base[key]
        base.update({
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": config,
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
            "GSETTINGS_BACKEND": "memory",
            "NO_AT_BRIDGE": "1",
        })

        # Xvfb picks a free display and writes its number to our pipe once it accepts clients.
        read_fd, write_fd = os.pipe()
        try:
            xvfb = self._spawn_helper(
                "xvfb",
                ["Xvfb", "-displayfd", str(write_fd), "-noreset", "-nolisten", "tcp",
                 "-screen", "0", f"{self.width}x{self.height}x24", "-dpi", "96"],
                base, pass_fds=(write_fd,))
            os.close(write_fd)
            write_fd = None
            number = self._read_fd_line(read_fd, xvfb, "Xvfb", timeout=30)
        finally:
            os.close(read_fd)
            if write_fd is not None:
                os.close(write_fd)
        self.display_name = f":{number}"
        base["DISPLAY"] = self.display_name
        self.display = Xlib.display.Display(self.display_name)
        self.root = self.display.screen().root
        self._atoms = {}
        self._listening_on_root = False
        self._serial = 0
        self._probe_window = None
        self._pings_answered = set()
        # The barrier's questions to the owner of WM_Sn carry a time stamp of their own, which the
        # answer repeats; it lies before the owner took the selection, so the owner refuses, but
        # it answers.
        self._selection_token = 0
        self._selections_answered = set()

        base["DBUS_SESSION_BUS_ADDRESS"] = self._start_dbus(base)

        self.env = base
        if self.window_manager:
            self._start_window_manager(base)
        # The first synthetic key event makes the server copy the XTEST keyboard's map to the core
        # keyboard, and the window manager then drops and re-grabs its keys: a close key sent in
        # that moment reaches the program instead.  Get it over with now, before any window exists.
        self.xdotool("key", "shift")
        self.sync()

    def _start_window_manager(self, env):
        kind = self.window_manager
        missing = window_manager_missing(kind)
        if missing:
            raise AssertionError(f"window manager {kind} needs {', '.join(missing)} (scripts/install-deps)")
        if kind == "openbox":
            self._spawn_helper("openbox", ["openbox", "--sm-disable"], env)
        elif kind == "mutter":
            # No session manager, no Wayland; it finds its settings in memory (GSETTINGS_BACKEND).
            self._spawn_helper("mutter", ["mutter", "--x11", "--replace", "--sm-disable"], env)
        else:
            # KWin's keys (Alt+F4) are kglobalaccel's, which the private bus cannot start by itself.
            self._spawn_helper("kglobalaccel", ["kglobalaccel5"], env)
            wait_until(lambda: self._bus_has_name(env, "org.kde.kglobalaccel"), 30, "kglobalaccel5 on the bus")
            self._spawn_helper("kwin", ["kwin_x11", "--replace"], env)
        wait_until(self._window_manager_ready, 30, f"{kind} to manage the screen")

    def _bus_has_name(self, env, name):
        for what, popen in self._helpers:
            if popen.poll() is not None:
                raise AssertionError(f"{what} exited with {popen.returncode}; see its log in {self.logs}")
        result = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.NameHasOwner", f"string:{name}"],
            env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=deadline_seconds(10))
        return result.returncode == 0 and b"boolean true" in result.stdout

    def _start_dbus(self, env):
        """A private session bus with no service activation, so that nothing Qt asks for gets started
        behind our back (and libdbus never runs dbus-launch).  Without dbus-daemon, an address
        where no bus listens does the second half of that."""
        socket = os.path.join(self.tmp, "bus")
        if not shutil.which("dbus-daemon"):
            return f"unix:path={socket}-none"
        conf = os.path.join(self.tmp, "session.conf")
        with open(conf, "w", encoding="utf-8") as f:
            f.write(f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""")
        read_fd, write_fd = os.pipe()
        try:
            bus = self._spawn_helper(
                "dbus", ["dbus-daemon", f"--config-file={conf}", "--nofork", f"--print-address={write_fd}"],
                env, pass_fds=(write_fd,))
            os.close(write_fd)
            write_fd = None
            return self._read_fd_line(read_fd, bus, "dbus-daemon", timeout=30)
        finally:
            os.close(read_fd)
            if write_fd is not None:
                os.close(write_fd)

    def _window_manager_ready(self):
        for what, popen in self._helpers:
            if popen.poll() is not None:
                raise AssertionError(f"{what} exited with {popen.returncode}; see its log in {self.logs}")
        check = self._prop(self.root, "_NET_SUPPORTING_WM_CHECK", Xlib.Xatom.WINDOW)
        if not check:
            return False
        # The check window must exist and point at itself (a stale property from a dead manager doesn't).
        child = check[0]
        return self._prop(child, "_NET_SUPPORTING_WM_CHECK", Xlib.Xatom.WINDOW) == [child]

    def start(self, argv, name=None, env=None, cwd=None, env_first=None):
        """Starts a program on this desktop with the desktop's environment plus `env` (a dict; a
        value of None removes the variable), and `env_first` (a dict) ahead of all of them in the
        environment's order.  Returns a Program."""
        argv = [str(a) for a in argv]
        name = name or os.path.basename(argv[0])
        index = len(self._programs) + 1
        stem = os.path.join(self.logs, f"{self.name}.{index}.{re.sub(r'[^A-Za-z0-9_.-]+', '_', name)}")
        full_env = dict(env_first or {})
        full_env.update((key, value) for key, value in self.env.items() if key not in full_env)
        for key, value in (env or {}).items():
            if value is None:
                full_env.pop(key, None)
            else:
                full_env[key] = str(value)
        with open(stem + ".stdout", "wb") as out, open(stem + ".stderr", "wb") as err:
            popen = subprocess.Popen(argv, env=full_env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                     start_new_session=True, preexec_fn=_set_parent_death_signal)
        program = Program(self, popen, name, stem + ".stdout", stem + ".stderr")
        self._programs.append(program)
        return program

    def close(self):
        """Ends every program and helper this desktop started (by pid, newest first) and removes its
        temporary folder.  Safe to call twice."""
        if self._closed:
            return
        self._closed = True
        for program in reversed(self._programs):
            program.kill()
        if self.display is not None:
            try:
                self.display.close()
            except Exception:  # noqa: BLE001 - the server may be gone already
                pass
            self.display = None
        for _what, popen in reversed(self._helpers):
            end_process(popen, grace=5.0)
        for f in self._log_files:
            f.close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    # -- window properties -------------------------------------------------------------------------

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self.display.intern_atom(name)
        return self._atoms[name]

    def _window(self, wid):
        return self.display.create_resource_object("window", int(wid))

    def _prop(self, wid, name, prop_type=Xlib.X.AnyPropertyType):
        """A property's value (list of ints, or bytes for 8-bit formats), or None."""
        window = wid if hasattr(wid, "get_full_property") else self._window(wid)
        try:
            reply = window.get_full_property(self.atom(name), prop_type)
        except (Xlib.error.BadWindow, Xlib.error.BadDrawable, Xlib.error.BadMatch):
            return None
        if reply is None:
            return None
        value = reply.value
        if reply.format == 8:
            return value if isinstance(value, bytes) else value.encode("latin-1")
        return list(value)

    def window_exists(self, wid):
        try:
            self._window(wid).get_attributes()
            return True
        except (Xlib.error.BadWindow, Xlib.error.BadDrawable):
            return False

    def window_ids(self, pid=None):
        """Managed top-level windows (the window manager's _NET_CLIENT_LIST), optionally only those
        whose _NET_WM_PID is `pid`.  Without a window manager: the mapped top-level windows that
        are no pop-ups, bottom to top."""
        if self.window_manager is None:
            clients = self._mapped_top_levels()
        else:
            clients = self._prop(self.root, "_NET_CLIENT_LIST", Xlib.Xatom.WINDOW) or []
        if pid is None:
            return clients
        return [w for w in clients if self._prop(w, "_NET_WM_PID", Xlib.Xatom.CARDINAL) == [pid]]

    def _mapped_top_levels(self):
        found = []
        for child in self.root.query_tree().children:
            try:
                attributes = child.get_attributes()
            except (Xlib.error.BadWindow, Xlib.error.BadDrawable):
                continue
            if not attributes.override_redirect and attributes.map_state == Xlib.X.IsViewable:
                found.append(child.id)
        return found

    def popup_ids(self, pid=None):
        """Mapped override-redirect children of the root window (pop-ups), bottom to top,
        optionally only those whose _NET_WM_PID is `pid`."""
        found = []
        for child in self.root.query_tree().children:
            try:
                attributes = child.get_attributes()
            except (Xlib.error.BadWindow, Xlib.error.BadDrawable):
                continue
            if not attributes.override_redirect or attributes.map_state != Xlib.X.IsViewable:
                continue
            if pid is None or self._prop(child, "_NET_WM_PID", Xlib.Xatom.CARDINAL) == [pid]:
                found.append(child.id)
        return found

    def title(self, wid):
        """The window's title: _NET_WM_NAME (UTF-8), else WM_NAME; None if it has neither."""
        value = self._prop(wid, "_NET_WM_NAME", self.atom("UTF8_STRING"))
        if value is not None:
            return value.decode("utf-8", errors="replace")
        value = self._prop(wid, "WM_NAME")
        if value is not None:
            return value.decode("latin-1")
        return None

    def wait_title(self, wid, title, timeout=20):
        matches = _title_matcher(title)
        return wait_until(lambda: (lambda t: t if matches(t) else None)(self.title(wid)), timeout,
                          f"window 0x{int(wid):x} to be titled {title!r} (now {self.title(wid)!r})")

    def client_geometry(self, wid):
        """The client area (the program's own window, without the frame) in screen coordinates."""
        window = self._window(wid)
        geometry = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        # translate_coords(src=root) gives the root's origin in the window: negate for the window's.
        return Rect(-origin.x, -origin.y, geometry.width, geometry.height)

    def frame_extents(self, wid):
        """(left, right, top, bottom) of the window manager's frame; zeros when there is none."""
        value = self._prop(wid, "_NET_FRAME_EXTENTS", Xlib.Xatom.CARDINAL)
        return tuple(value) if value and len(value) == 4 else (0, 0, 0, 0)

    def outer_geometry(self, wid):
        """The window with its frame, in screen coordinates."""
        client = self.client_geometry(wid)
        left, right, top, bottom = self.frame_extents(wid)
        return Rect(client.x - left, client.y - top, client.width + left + right, client.height + top + bottom)

    def window_viewable(self, wid):
        """Whether the window is mapped, and so are its ancestors (not minimised, not withdrawn)."""
        try:
            return self._window(wid).get_attributes().map_state == Xlib.X.IsViewable
        except (Xlib.error.BadWindow, Xlib.error.BadDrawable):
            return False

    def window_state(self, wid):
        """The names in the window's _NET_WM_STATE ("_NET_WM_STATE_MAXIMIZED_VERT", ...)."""
        atoms = self._prop(wid, "_NET_WM_STATE", Xlib.Xatom.ATOM) or []
        return {self.display.get_atom_name(a) for a in atoms}

    def active_window(self):
        value = self._prop(self.root, "_NET_ACTIVE_WINDOW", Xlib.Xatom.WINDOW)
        return value[0] if value else None

    def wait_window_gone(self, wid, timeout=20):
        """Waits until the window is no longer managed (closed, hidden or destroyed)."""
        wait_until(lambda: int(wid) not in self.window_ids(), timeout, f"window 0x{int(wid):x} to go")

    # -- input ------------------------------------------------------------------------------------

    def xdotool(self, *args, timeout=10):
        """Runs xdotool on this desktop; fails the test on an error or when it does not return."""
        argv = ["xdotool", *[str(a) for a in args]]
        try:
            result = subprocess.run(argv, env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                                    timeout=deadline_seconds(timeout), start_new_session=True)
        except subprocess.TimeoutExpired:
            raise DeadlineExceeded(f"{' '.join(argv)} did not return") from None
        if result.returncode != 0:
            raise AssertionError(f"{' '.join(argv)} failed ({result.returncode}): "
                                 f"{result.stderr.decode(errors='replace').strip()}")
        return result.stdout.decode(errors="replace")

    def _focused_within(self, wid):
        focus = self.display.get_input_focus().focus
        if isinstance(focus, int):
            return False  # None or PointerRoot
        # The focus may sit on a child of the client window.
        window = focus
        for _ in range(64):
            if window.id == int(wid):
                return True
            try:
                parent = window.query_tree().parent
            except Xlib.error.BadWindow:
                return False
            if not parent or parent.id == self.root.id:
                return False
            window = parent
        return False

    def activate(self, wid, timeout=10):
        """Raises and activates the window through the window manager and waits until it has the
        keyboard focus and both the program and the window manager have handled the activation
        (see `sync`), so that keys sent next go to it and the window manager's keys act on it."""
        self.xdotool("windowactivate", "--sync", int(wid), timeout=timeout)
        wait_until(lambda: self._focused_within(wid), timeout, f"window 0x{int(wid):x} to take the focus")
        self.sync(wid, timeout)
        wait_until(lambda: self._focused_within(wid), timeout, f"window 0x{int(wid):x} to keep the focus")

    def sync(self, wid=None, timeout=10):
        """A barrier: returns once the program owning window `wid` has handled every X event sent
        to it so far (a _NET_WM_PING round trip, where the window takes part in it) and then the
        window manager has handled everything sent to it so far, the program's requests included.
        Without `wid`, only the window manager."""
        if wid is not None and self.atom("_NET_WM_PING") in (self._prop(wid, "WM_PROTOCOLS") or []):
            self._ping(wid, timeout)
        if self._wm_check_window() is not None:
            self._sync_window_manager(timeout)

    def _pump_events(self):
        """Takes every event waiting on the harness's own connection: the answers to pings and to
        the window-manager barrier's selection questions are noted, everything else is dropped."""
        protocols, ping = self.atom("WM_PROTOCOLS"), self.atom("_NET_WM_PING")
        while self.display.pending_events():
            event = self.display.next_event()
            if event.type == Xlib.X.ClientMessage and event.client_type == protocols and event.data[1][0] == ping:
                self._pings_answered.add(event.data[1][1])
            elif (event.type == Xlib.X.SelectionNotify and self._probe_window is not None
                  and getattr(event.requestor, "id", event.requestor) == self._probe_window.id):
                self._selections_answered.add(event.time)

    def _ping(self, wid, timeout):
        # The program answers by sending the message back to the root window, where we listen.
        if not self._listening_on_root:
            self.root.change_attributes(event_mask=Xlib.X.StructureNotifyMask)
            self._listening_on_root = True
        self._serial = (self._serial + 1) & 0xFFFFFFFF
        token = self._serial
        protocols, ping = self.atom("WM_PROTOCOLS"), self.atom("_NET_WM_PING")
        event = Xlib.protocol.event.ClientMessage(window=self._window(wid), client_type=protocols,
                                                  data=(32, [ping, token, int(wid), 0, 0]))
        self._window(wid).send_event(event, event_mask=0)
        self.display.flush()

        def answered():
            self._pump_events()
            if token in self._pings_answered:
                self._pings_answered.discard(token)
                return True
            return False

        wait_until(answered, timeout, f"the program of window 0x{int(wid):x} to answer a ping")

    def _wm_check_window(self):
        check = self._prop(self.root, "_NET_SUPPORTING_WM_CHECK", Xlib.Xatom.WINDOW)
        return check[0] if check else None

    def _sync_window_manager(self, timeout):
        # Two questions that a window manager answers once it has handled everything queued for it
        # before them: _NET_FRAME_EXTENTS, which it sets on an unmapped window that asks for it
        # (openbox, mutter; KWin 5.27 never answers), and a conversion of the WM_Sn selection it
        # owns, which it answers if only to refuse (mutter, KWin; openbox never answers).  The first
        # answer to either is the barrier.
        if self._probe_window is None:
            self._probe_window = self.root.create_window(-10, -10, 1, 1, 0, self.display.screen().root_depth)
        probe = self._probe_window
        # A question sent while the window manager is still starting can go to nobody: ask again now
        # and then (an answer to a later question still comes after everything before the first).
        extents = self.atom("_NET_FRAME_EXTENTS")
        probe.delete_property(extents)
        event = Xlib.protocol.event.ClientMessage(window=probe, client_type=self.atom("_NET_REQUEST_FRAME_EXTENTS"),
                                                  data=(32, [0, 0, 0, 0, 0]))
        mask = Xlib.X.SubstructureRedirectMask | Xlib.X.SubstructureNotifyMask
        selection = self.atom(f"WM_S{self.display.get_default_screen()}")
        asked = [0.0]
        tokens = set()
        self._pump_events()
        self._selections_answered.clear()  # answers to earlier barriers' questions

        def answered():
            self._pump_events()
            if self._prop(probe, "_NET_FRAME_EXTENTS") is not None or tokens & self._selections_answered:
                return True
            if time.monotonic() - asked[0] > 0.5:
                self.root.send_event(event, event_mask=mask)
                self._selection_token = self._selection_token % 0xFFFF + 1
                tokens.add(self._selection_token)
                probe.convert_selection(selection, self.atom("TIMESTAMP"), self.atom("_APPSHELL_E2E_BARRIER"),
                                        self._selection_token)
                self.display.flush()
                asked[0] = time.monotonic()
            return False

        wait_until(answered, timeout, "the window manager to answer")

    def focus(self, wid, timeout=10):
        """Gives the window the keyboard focus without asking the window manager."""
        self.xdotool("windowfocus", "--sync", int(wid), timeout=timeout)
        wait_until(lambda: self._focused_within(wid), timeout, f"window 0x{int(wid):x} to take the focus")

    def type_text(self, text, delay_ms=12):
        """Types `text` (Hangul included) into the focused window.

        Characters the keyboard map lacks are first given spare key codes of their own, so that
        xdotool finds them in the map: left to itself, xdotool re-maps one scratch key code for each
        such character while typing, and Qt, which reads the map when it handles the change, may
        see a later mapping than the key was sent with and drop or repeat characters."""
        pieces = self._pieces_for_spare_keycodes(text)
        for index, (piece, symbols) in enumerate(pieces):
            if symbols:
                if index > 0:
                    # Let the program handle the keys of the previous piece before their key codes
                    # change meaning (only texts with very many distinct characters get here).
                    time.sleep(deadline_seconds(0.5))
                for keycode, symbol in zip(self._spare_keycodes, symbols):
                    self.display.change_keyboard_mapping(keycode, [(symbol, symbol)])
                # openbox re-grabs its keys on a map change: let it finish first.
                self.sync()
            self.xdotool("type", "--delay", delay_ms, "--", piece, timeout=30 + len(piece) * delay_ms / 1000)

    @staticmethod
    def _keysym(char):
        code = ord(char)
        if 0x20 <= code <= 0x7E or 0xA0 <= code <= 0xFF:
            return code  # Latin-1 keysyms are the code points
        return 0x01000000 + code  # the keysym of any Unicode character

    def _pieces_for_spare_keycodes(self, text):
        """Splits `text` into pieces whose characters missing from the keyboard map fit the spare key
        codes; returns [(piece, keysyms to map first)]."""
        info = self.display.display.info
        first, count = info.min_keycode, info.max_keycode - info.min_keycode + 1
        keymap = self.display.get_keyboard_mapping(first, count)
        if not hasattr(self, "_spare_keycodes"):
            # Key codes without symbols when the harness first looks; key code 8 is skipped because
            # some clients ignore it.
            self._spare_keycodes = [first + i for i, syms in enumerate(keymap)
                                    if not any(syms) and first + i > 8]
        spare = set(self._spare_keycodes)
        present = {sym for i, syms in enumerate(keymap) if first + i not in spare for sym in syms if sym}
        pieces, piece, symbols = [], "", []
        for char in text:
            symbol = self._keysym(char)
            if char in "\n\t" or symbol in present or symbol in symbols:
                piece += char
                continue
            if len(symbols) == len(self._spare_keycodes):
                pieces.append((piece, symbols))
                piece, symbols = "", []
            symbols.append(symbol)
            piece += char
        pieces.append((piece, symbols))
        if not self._spare_keycodes and any(symbols for _piece, symbols in pieces):
            return [(text, [])]  # no spare key codes: leave it to xdotool's scratch key code
        return pieces

    def key(self, *keys):
        """Presses keys by X keysym name, in order: key("Return"), key("alt+F4"), key("Tab", "Tab")."""
        self.xdotool("key", "--delay", 20, *keys)

    def pointer(self):
        reply = self.root.query_pointer()
        return reply.root_x, reply.root_y

    def move_pointer(self, x, y, timeout=10):
        """Moves the pointer to screen coordinates (x, y) and waits until the server has it there.
        (`xdotool mousemove --sync` never returns when the pointer is already there.)"""
        if self.pointer() == (x, y):
            return
        self.xdotool("mousemove", x, y)
        wait_until(lambda: self.pointer() == (x, y), timeout, f"the pointer to reach ({x}, {y})")

    def park_pointer(self):
        """Moves the pointer to the screen's bottom-right corner, away from windows."""
        self.move_pointer(self.width - 1, self.height - 1)

    def click(self, wid, x, y, button=1):
        """Clicks at (x, y) relative to the window's client area."""
        client = self.client_geometry(wid)
        if not (0 <= x < client.width and 0 <= y < client.height):
            raise AssertionError(f"click at ({x}, {y}) is outside window 0x{int(wid):x} of {client}")
        self.move_pointer(client.x + x, client.y + y)
        self.xdotool("click", button)

    def close_window(self, wid):
        """Asks the window manager to close the window (_NET_CLOSE_WINDOW), as its close box does:
        the program gets WM_DELETE_WINDOW and runs its own close procedure."""
        event = Xlib.protocol.event.ClientMessage(
            window=self._window(wid), client_type=self.atom("_NET_CLOSE_WINDOW"),
            data=(32, [Xlib.X.CurrentTime, 2, 0, 0, 0]))
        mask = Xlib.X.SubstructureRedirectMask | Xlib.X.SubstructureNotifyMask
        self.root.send_event(event, event_mask=mask)
        self.display.flush()

    # -- pictures ---------------------------------------------------------------------------------

    def grab(self, x=0, y=0, width=None, height=None):
        """An Image of a screen region (the whole screen by default), clipped to the screen."""
        width = self.width - x if width is None else width
        height = self.height - y if height is None else height
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + width), min(self.height, y + height)
        if x1 <= x0 or y1 <= y0:
            raise ValueError(f"region ({x}, {y}, {width}, {height}) is off the screen")
        w, h = x1 - x0, y1 - y0
        return self._image(self.root.get_image(x0, y0, w, h, Xlib.X.ZPixmap, 0xFFFFFFFF), w, h)

    def _image(self, reply, w, h):
        data = reply.data if isinstance(reply.data, bytes) else bytes(reply.data)
        if len(data) != w * h * 4:
            raise AssertionError(f"unexpected image format: {len(data)} bytes for {w}x{h} at depth {reply.depth}")
        rgb = bytearray(w * h * 3)
        if self.display.display.info.image_byte_order == Xlib.X.LSBFirst:  # B, G, R, X in memory
            rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
        else:  # X, R, G, B
            rgb[0::3], rgb[1::3], rgb[2::3] = data[1::4], data[2::4], data[3::4]
        return Image(w, h, rgb)

    def compositing(self):
        """Whether a compositing manager draws the screen (mutter, KWin): a window then shows a
        moment after it is drawn, and the screen may show something else than the window holds."""
        owner = self.display.get_selection_owner(self.atom(f"_NET_WM_CM_S{self.display.get_default_screen()}"))
        return getattr(owner, "id", owner) not in (0, None)

    def grab_contents(self, wid):
        """An Image of what the window's client area holds (under a compositing manager, the window's
        own picture, whatever the screen shows of it)."""
        geometry = self._window(wid).get_geometry()
        return self._image(self._window(wid).get_image(0, 0, geometry.width, geometry.height, Xlib.X.ZPixmap,
                                                       0xFFFFFFFF), geometry.width, geometry.height)

    def _shown_whole(self, wid):
        """The window's client area lies on the screen and no managed window above it overlaps it."""
        client = self.client_geometry(wid)
        if not Rect(0, 0, self.width, self.height).contains(client):
            return False
        stacking = self._prop(self.root, "_NET_CLIENT_LIST_STACKING", Xlib.Xatom.WINDOW) or []
        if int(wid) not in stacking:
            return True
        for other in stacking[stacking.index(int(wid)) + 1:]:
            if not self.window_viewable(other):
                continue
            o = self.outer_geometry(other)
            if o.x < client.right and client.x < o.right and o.y < client.bottom and client.y < o.bottom:
                return False
        return True

    def grab_window(self, wid, outer=True):
        """An Image of the window as it shows on screen, with its frame when `outer`."""
        rect = self.outer_geometry(wid) if outer else self.client_geometry(wid)
        return self.grab(*rect)

    def pixel(self, x, y):
        """(r, g, b) of one screen pixel."""
        return self.grab(x, y, 1, 1).pixel(0, 0)

    def wait_painted(self, wid, timeout=10, settle=0.15):
        """Waits until the window's client area is not one flat colour and has stopped changing
        (two grabs `settle` seconds apart are equal).  Returns the last Image.

        Under a compositing manager, what counts is the window's own picture, and the wait goes on
        until the screen shows it (where the screen can show it whole: no other window over it, not
        off the screen's edge): such a manager shows a new window a moment after it is mapped, over
        a wallpaper that is no flat colour."""
        last = [None]
        compositing = self.compositing()

        def steady():
            image = self.grab_window(wid, outer=False)
            if compositing:
                try:
                    own = self.grab_contents(wid)
                except (Xlib.error.BadMatch, Xlib.error.BadDrawable, Xlib.error.BadWindow):
                    return None  # not viewable (yet): the window manager has not mapped it
                if own.rgb != image.rgb and self._shown_whole(wid):
                    last[0] = None
                    time.sleep(settle)
                    return None
                image = own
            previous, last[0] = last[0], image
            if image.is_blank():
                return None
            if previous is not None and previous.width == image.width and previous.rgb == image.rgb:
                return image
            time.sleep(settle)
            return None

        return wait_until(steady, timeout, f"window 0x{int(wid):x} to be painted")

    def screenshot(self, name, wid=None, outer=True):
        """Writes a PNG of the screen (or of one window) to the artifacts folder; returns its path."""
        image = self.grab() if wid is None else self.grab_window(wid, outer)
        path = os.path.join(self.artifacts, re.sub(r"[^A-Za-z0-9_.-]+", "_", name) + ".png")
        return image.save_png(path)


class DesktopTestCase(unittest.TestCase):
    """A unittest base class: each test gets `self.desktop`, a fresh Desktop, and leaves a
    screenshot of the whole screen, "<Class>.<test>.last.png", in the artifacts folder when it ends
    (passed or failed) before the desktop is torn down."""

    window_manager = True  # or "mutter", "kwin", False (see Desktop)
    screen_size = (SCREEN_WIDTH, SCREEN_HEIGHT)

    def setUp(self):
        super().setUp()
        name = f"{type(self).__name__}.{self._testMethodName}"
        width, height = self.screen_size
        self.desktop = Desktop(name=name, window_manager=self.window_manager, width=width, height=height)
        self.addCleanup(self.desktop.close)
        self.addCleanup(self._last_screenshot, name)

    def _last_screenshot(self, name):
        try:
            self.desktop.screenshot(f"{name}.last")
        except Exception as exc:  # noqa: BLE001 - a dead server must not hide the test's own failure
            print(f"no last screenshot: {exc}", file=sys.stderr)

    def start(self, argv, **kwargs):
        return self.desktop.start(argv, **kwargs)


def main():
    """Runs the calling module's tests verbosely; the exit status is non-zero on any failure."""
    unittest.main(module="__main__", verbosity=2)
