"""weston, the reference Wayland compositor, on a private desktop: nested in the desktop's Xvfb
through weston's x11 back end, so that screenshots and xdotool's input work as on X, with XWayland
for X programs if asked.

    d = Desktop(name, window_manager=False)      # weston's window then covers the screen at (0, 0)
    weston = Weston(d, xwayland=True)
    app = d.start([program], env=weston.env(native=True))     # Qt's Wayland platform
    app = d.start([program], env=weston.env(native=False))    # both displays set, no platform named
    main = weston.wait_surface(title="frmMain", pid=app.pid)  # a Surface: title, rect, client, z
    weston.click(x, y)                                        # screen coordinates

No Wayland client can ask where a window is: weston tells through its debug protocol
(`weston-debug scene-graph`), which `surfaces()` reads.  weston's x11 back end moves its pointer by
the difference of X motion events and drops the first one, so the harness first drives the pointer
into the top-left corner, where both agree; weston's pointer then follows xdotool's exactly.

Every wait has a deadline (desktop.wait_until).  weston is one of the desktop's helpers: Desktop.close
ends it.
"""

import os
import re
import shutil
import subprocess
import time

from desktop import Rect, deadline_seconds, wait_until

SOCKET = "wayland-appshell"

_VIEW = re.compile(r"^\s*View \d+ \(role (?P<role>[^,]*), PID (?P<pid>-?\d+), surface ID \d+, (?P<what>.*), 0x[0-9a-f]+\):$")
# A Wayland window names its application id; an XWayland one does not, and its view's process is
# XWayland's (or weston's), not the program's.
_TOPLEVEL = re.compile(r"^top-level window '(?P<title>.*)'(?: of (?P<app_id>.*))?$")
_POSITION = re.compile(r"^\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)")
_OPAQUE = re.compile(r"^\s*\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\]")


def missing():
    """The programs this needs and the machine lacks (weston, weston-debug; Xwayland)."""
    return [p for p in ("weston", "weston-debug", "Xwayland") if not shutil.which(p)]


def _rect(match):
    x0, y0, x1, y1 = (int(v) for v in match.groups())
    return Rect(x0, y0, x1 - x0, y1 - y0)


class Surface:
    """One view in weston's scene graph.  `rect`: where it is on the screen, a client-side frame
    included; `client`: its opaque part (a Qt window's client area, without the frame Qt draws
    itself on Wayland), or `rect`; `z`: 0 for the topmost view, counting down the stack."""

    def __init__(self, role, pid, what, rect, opaque, z):
        self.role = role
        self.pid = pid
        self.what = what
        self.rect = rect
        self.client = opaque or rect
        self.z = z
        match = _TOPLEVEL.match(what)
        self.title = match.group("title") if match else None
        self.app_id = match.group("app_id") if match else None

    def __repr__(self):
        return f"Surface({self.role}, pid {self.pid}, {self.what!r}, {self.rect}, z={self.z})"


class Weston:
    """weston on `desktop` (which runs no window manager), with XWayland when `xwayland`."""

    def __init__(self, desktop, xwayland=False, timeout=30):
        if desktop.window_manager is not None:
            raise ValueError("weston draws its own desktop: make the Desktop with window_manager=False")
        lacking = missing()
        if lacking:
            raise AssertionError(f"weston needs {', '.join(lacking)} (scripts/install-deps)")
        self.desktop = desktop
        self.env_base = dict(desktop.env, WAYLAND_DISPLAY=SOCKET)
        argv = ["weston", "--backend=x11-backend.so", f"--socket={SOCKET}", f"--width={desktop.width}",
                f"--height={desktop.height}", "--use-pixman", "--idle-time=0", "--debug"]
        if xwayland:
            argv.append("--xwayland")
        self._popen = desktop._spawn_helper("weston", argv, desktop.env)
        self._log = os.path.join(desktop.logs, f"{desktop.name}.weston.log")
        runtime = desktop.env["XDG_RUNTIME_DIR"]
        wait_until(lambda: self._alive() and os.path.exists(os.path.join(runtime, SOCKET)), timeout,
                   "weston's socket")
        # Its desktop shell (panel, background) is a client of its own; once it shows, weston is ready.
        wait_until(lambda: any("background for output" in s.what for s in self.surfaces()), timeout,
                   "weston's desktop shell")
        wait_until(self._output_window, timeout, "weston's window on the X server")
        self.x_display_name = None
        if xwayland:
            self.x_display_name = wait_until(self._xwayland_display, timeout, "weston's XWayland display")
        self._pointer_synced = False

    def _alive(self):
        if self._popen.poll() is not None:
            raise AssertionError(f"weston exited with {self._popen.returncode}; see {self._log}")
        return True

    def _output_window(self):
        """weston's X window (its one output), mapped at the screen's top-left corner."""
        for wid in self.desktop.window_ids():
            geometry = self.desktop.client_geometry(wid)
            if geometry == Rect(0, 0, self.desktop.width, self.desktop.height):
                return wid
        return None

    def _xwayland_display(self):
        self._alive()
        with open(self._log, encoding="utf-8", errors="replace") as f:
            match = re.search(r"xserver listening on display (:\d+)", f.read())
        return match.group(1) if match else None

    def env(self, native=True):
        """The environment for Desktop.start: native Wayland (QT_QPA_PLATFORM=wayland), or both
        WAYLAND_DISPLAY and XWayland's DISPLAY set with no platform named (the program chooses)."""
        if native:
            env = {"WAYLAND_DISPLAY": SOCKET, "QT_QPA_PLATFORM": "wayland"}
            if "ASAN_OPTIONS" in os.environ:
                # Qt 6.4's Wayland platform leaves objects of libwayland-client and of its plugin
                # (unloaded before the report, so no suppression can name it) at exit: leaks are
                # checked in every run but the native Wayland ones.
                env["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"] + ":detect_leaks=0"
            return env
        if self.x_display_name is None:
            raise AssertionError("this weston runs without XWayland")
        return {"WAYLAND_DISPLAY": SOCKET, "DISPLAY": self.x_display_name, "QT_QPA_PLATFORM": None}

    # -- XWayland ------------------------------------------------------------------------------
    # Read with x11-utils and xdotool, not python3-xlib: a second Xlib connection in the test
    # process to a server whose extensions number their events otherwise (XWayland) corrupts the
    # module's table of event classes for every connection after it.

    def _x_tool(self, argv):
        env = dict(self.desktop.env, DISPLAY=self.x_display_name)
        try:
            result = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                    timeout=deadline_seconds(10))
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{' '.join(argv)} did not return") from None
        return result.returncode, result.stdout.decode("utf-8", errors="replace")

    def x_window_ids(self, pid):
        """XWayland's mapped windows whose _NET_WM_PID is `pid`."""
        code, out = self._x_tool(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid)])
        return [int(w) for w in out.split()] if code == 0 else []

    def x_property(self, wid, name):
        """An X property of an XWayland window as xprop prints its value ("window id # 0x..."), or None."""
        code, out = self._x_tool(["xprop", "-id", str(int(wid)), name])
        if code != 0 or "not found" in out or "no such atom" in out:
            return None
        return out.split("=", 1)[1].strip() if "=" in out else out.split(":", 1)[1].strip()

    def x_geometry(self, wid):
        """An XWayland window's client area in screen coordinates (XWayland's root is weston's
        output, at the same place)."""
        code, out = self._x_tool(["xwininfo", "-id", str(int(wid))])
        if code != 0:
            raise AssertionError(f"xwininfo -id {wid} failed: {out}")
        fields = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
        number = {k: int(fields[k].strip()) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")}
        return Rect(number["Absolute upper-left X"], number["Absolute upper-left Y"], number["Width"], number["Height"])

    def x_title(self, wid):
        value = self.x_property(wid, "_NET_WM_NAME")
        return value.strip('"') if value is not None else None

    # -- the scene graph ---------------------------------------------------------------------------

    def surfaces(self):
        """Every view weston shows, topmost first."""
        self._alive()
        try:
            result = subprocess.run(["weston-debug", "scene-graph"], env=self.env_base, stdin=subprocess.DEVNULL,
                                    capture_output=True, timeout=deadline_seconds(10))
        except subprocess.TimeoutExpired:
            raise AssertionError("weston-debug scene-graph did not return") from None
        found, current = [], None
        for line in result.stdout.decode("utf-8", errors="replace").splitlines():
            view = _VIEW.match(line)
            if view:
                current = [view.group("role"), int(view.group("pid")), view.group("what"), None, None]
                found.append(current)
                continue
            if current is None:
                continue
            position = _POSITION.match(line)
            if position and current[3] is None:
                current[3] = _rect(position)
            opaque = _OPAQUE.match(line)
            if opaque and current[4] is None:
                current[4] = _rect(opaque)
        return [Surface(role, pid, what, rect, opaque, z) for z, (role, pid, what, rect, opaque) in enumerate(found)
                if rect is not None]

    def windows(self, pid=None):
        """The top-level windows, topmost first, optionally only those of process `pid`."""
        return [s for s in self.surfaces() if s.title is not None and (pid is None or s.pid == pid)]

    def wait_surface(self, title=None, pid=None, timeout=20):
        """Waits for a top-level window titled `title` (any, if None) of process `pid` (None for an
        XWayland window, whose view weston gives XWayland's process)."""
        def find():
            for s in self.windows(pid):
                if title is None or s.title == title:
                    return s
            return None

        return wait_until(find, timeout, f"a window titled {title!r} on weston")

    def wait_surface_gone(self, title, pid=None, timeout=20):
        wait_until(lambda: all(s.title != title for s in self.windows(pid)), timeout,
                   f"the window titled {title!r} to go from weston")

    def wait_steady(self, rect, shows=None, timeout=10, settle=0.15):
        """Waits until the screen region `rect` is no flat colour, `shows(image)` (if given) is
        true of it, and two grabs `settle` seconds apart are equal; returns the Image.  (weston
        shows a window a moment after the program has drawn it, and its wallpaper is no flat
        colour: `shows` tells the window from what was there before.)"""
        last = [None]

        def steady():
            image = self.desktop.grab(*rect)
            previous, last[0] = last[0], image
            if image.is_blank() or (shows is not None and not shows(image)):
                last[0] = None
            elif previous is not None and previous.rgb == image.rgb:
                return image
            time.sleep(settle)
            return None

        return wait_until(steady, timeout, f"the region {rect} to be drawn and steady")

    # -- input -------------------------------------------------------------------------------------

    def _cursor(self):
        for s in self.surfaces():
            if s.role == "wl_pointer-cursor":
                return s.rect.x, s.rect.y
        return None

    def _sync_pointer(self):
        # Into the top-left corner, where weston's pointer stops as the X pointer does; weston
        # drops the first motion it sees, so move more than once.
        d = self.desktop
        for x, y in ((40, 40), (0, 0), (20, 20), (0, 0)):
            d.move_pointer(x, y)
        wait_until(lambda: self._cursor() is not None, 10, "weston's pointer")
        self._pointer_synced = True

    def move_pointer(self, x, y, timeout=10):
        """Moves the pointer to screen (x, y) and waits until weston has it there too, so that every
        X event sent before has reached weston.  (weston shows where its pointer is by its cursor's
        picture, which sits up to 64 pixels above and left of the pointer, by its hot spot.)"""
        if not self._pointer_synced:
            self._sync_pointer()
        d = self.desktop
        px, py = d.pointer()
        if (px, py) == (x, y):
            return
        before = self._cursor()
        d.move_pointer(x, y)

        def there():
            c = self._cursor()
            if c is None:
                return False
            if abs(x - px) <= 64 and abs(y - py) <= 64:
                # Close by: the same cursor picture, moved by as much.
                return c == (before[0] + x - px, before[1] + y - py)
            return -64 <= c[0] - x <= 0 and -64 <= c[1] - y <= 0

        wait_until(there, timeout, f"weston's pointer at ({x}, {y})")

    def click(self, x, y, button=1):
        """Clicks at screen (x, y); returns once weston has seen the pointer move away again
        afterwards (by 100 pixels), so the click has reached it."""
        self.move_pointer(x, y)
        self.desktop.xdotool("click", button)
        # A barrier: weston handles X events in order, so the pointer's next move comes after the click.
        # A long move, which move_pointer checks whatever the cursor's picture: the click may end or
        # open the window under the pointer, and the picture changes with it (Qt's and weston's have
        # their hot spots 4 and 5 pixels in), which a short move's check would wait for in vain.
        self.move_pointer(x + 100 if x + 100 < self.desktop.width else x - 100, y)

    def focus_keyboard(self):
        """Gives weston's X window the keyboard focus, so that xdotool's keys reach weston."""
        self.desktop.focus(self._output_window())
