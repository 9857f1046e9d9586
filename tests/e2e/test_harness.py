"""The harness's own test, on the raw-Qt probe window (probe/main.cpp): a window titled "한글 창"
(client area 400 by 160) with a line edit at (20, 20, 360, 32) and a button "끝내기" at
(20, 80, 160, 48) that prints "text=<the line edit's text>" and exits with 3.  A close request
prints "closed" and exits with 0."""

import os
import re
import struct
import subprocess
import zlib

import desktop
import wayland
from desktop import (WINDOW_MANAGERS, Desktop, DesktopTestCase, DeadlineExceeded, Rect, program_from_env,
                     window_manager_missing)

TITLE = "한글 창"
CLIENT_SIZE = (400, 160)
EDIT = Rect(20, 20, 360, 32)
BUTTON = Rect(20, 80, 160, 48)


def read_png(path):
    """Decodes the 8-bit RGB, filter-0 PNG files that desktop.Image writes: (width, height, rgb).
    Checks the signature and every chunk's CRC."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG signature"
    pos, chunks = 8, {}
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        payload = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert zlib.crc32(kind + payload) & 0xFFFFFFFF == crc, f"bad CRC in {kind!r}"
        chunks.setdefault(kind, []).append(payload)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"][0])
    assert (depth, colour, interlace) == (8, 2, 0)
    raw = zlib.decompress(b"".join(chunks[b"IDAT"]))
    stride = width * 3
    assert len(raw) == height * (stride + 1)
    rows = []
    for r in range(height):
        line = raw[r * (stride + 1):(r + 1) * (stride + 1)]
        assert line[0] == 0, "unexpected PNG filter"
        rows.append(line[1:])
    assert b"IEND" in chunks
    return width, height, b"".join(rows)


class DesktopEnvironmentTest(DesktopTestCase):
    def test_private_desktop_is_managed_and_isolated(self):
        d = self.desktop
        self.assertRegex(d.display_name, r"^:\d+$")
        self.assertNotEqual(d.env["DISPLAY"], os.environ.get("DISPLAY"))
        self.assertEqual((d.width, d.height), (1280, 1024))
        screen = d.display.screen()
        self.assertEqual((screen.width_in_pixels, screen.height_in_pixels), (1280, 1024))
        self.assertEqual(screen.root_depth, 24)
        # The window manager announced itself; the program environment is private and UTF-8.
        self.assertTrue(d._window_manager_ready())
        for key in ("HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"):
            self.assertTrue(d.env[key].startswith(d.tmp), key)
            self.assertTrue(os.path.isdir(d.env[key]), key)
        self.assertEqual(os.stat(d.env["XDG_RUNTIME_DIR"]).st_mode & 0o777, 0o700)
        self.assertEqual(d.env["LANG"], "C.UTF-8")
        self.assertEqual(d.env["QT_QPA_PLATFORM"], "xcb")
        self.assertNotIn("WAYLAND_DISPLAY", d.env)
        # A private bus that answers (dbus-send exits 0 only when the bus replied).
        address = d.env["DBUS_SESSION_BUS_ADDRESS"]
        self.assertIn(d.tmp, address)
        ping = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                               "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId"],
                              env=d.env, capture_output=True, timeout=30)
        self.assertEqual(ping.returncode, 0, ping.stderr)

    def test_a_korean_font_is_installed(self):
        # Without one, Hangul draws as boxes in every screenshot.
        families = subprocess.run(["fc-list", ":lang=ko", "family"], capture_output=True, text=True,
                                  timeout=60, env=self.desktop.env)
        self.assertEqual(families.returncode, 0, families.stderr)
        self.assertTrue(families.stdout.strip(), "no font covers Korean (install fonts-nanum)")


class ProbeWindowTest(DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.probe = program_from_env()

    def test_window_found_by_pid_with_korean_title_and_sane_geometry(self):
        app = self.start([self.probe], name="probe")
        win = app.wait_window()
        self.assertEqual(win.title, TITLE)
        self.assertEqual(app.wait_window(title=TITLE), win)
        self.assertEqual(app.wait_window(title=re.compile("^한글")), win)
        self.assertEqual(app.windows(), [win])

        client = win.geometry()
        self.assertEqual((client.width, client.height), CLIENT_SIZE)
        left, right, top, bottom = win.frame_extents()
        # openbox draws a title bar and thin borders.
        self.assertGreater(top, max(left, right, bottom))
        self.assertTrue(all(0 <= e <= 64 for e in (left, right, bottom)))
        outer = win.outer_geometry()
        self.assertEqual(outer, Rect(client.x - left, client.y - top, client.width + left + right,
                                     client.height + top + bottom))
        self.assertTrue(outer.contains(client))
        self.assertTrue(Rect(0, 0, 1280, 1024).contains(outer), outer)

        image = win.wait_painted()
        self.assertEqual((image.width, image.height), CLIENT_SIZE)
        self.assertFalse(image.crop(*BUTTON).is_blank(), "the button is not drawn")
        path = win.screenshot("probe-window")
        width, height, _rgb = read_png(path)
        self.assertEqual((width, height), (outer.width, outer.height))

    def test_typing_hangul_and_clicking_the_button(self):
        app = self.start([self.probe], name="probe")
        win = app.wait_window(title=TITLE)
        empty_edit = win.wait_painted().crop(*EDIT)
        win.activate()
        self.desktop.type_text("abc 한글")
        desktop.wait_until(lambda: win.grab(outer=False).crop(*EDIT).rgb != empty_edit.rgb, 10,
                           "the typed text to show in the line edit")
        # Short text leaves the right end of the line edit its plain background.
        typed_edit = win.grab(outer=False).crop(*EDIT)
        spot = (EDIT.width - 20, EDIT.height // 2)
        self.assertEqual(typed_edit.pixel(*spot), empty_edit.pixel(*spot))
        client = win.geometry()
        self.assertEqual(self.desktop.pixel(client.x + EDIT.x + spot[0], client.y + EDIT.y + spot[1]),
                         empty_edit.pixel(*spot))
        self.desktop.screenshot("probe-typed")
        win.screenshot("probe-typed-window")

        win.click(BUTTON.x + BUTTON.width // 2, BUTTON.y + BUTTON.height // 2)
        self.assertEqual(app.wait_exit(), 3, app.describe())
        self.assertIn("text=abc 한글\n", app.stdout())

    def test_keys_reach_the_focused_window(self):
        app = self.start([self.probe], name="probe")
        win = app.wait_window(title=TITLE)
        win.activate()
        self.desktop.type_text("xy")
        self.desktop.key("BackSpace", "Home", "a")
        # Tab moves to the button, space presses it.
        self.desktop.key("Tab", "space")
        self.assertEqual(app.wait_exit(), 3, app.describe())
        self.assertIn("text=ax\n", app.stdout())

    def test_context_menu_is_found_as_a_popup(self):
        app = self.start([self.probe], name="probe")
        win = app.wait_window(title=TITLE)
        win.activate()
        self.assertEqual(app.popups(), [])
        # Qt's own context menu of a line edit: an override-redirect window at the pointer.
        win.click(EDIT.x + 40, EDIT.y + 10, button=3)
        menu = app.wait_popup()
        self.assertNotIn(menu, app.windows())
        where = menu.geometry()
        client = win.geometry()
        self.assertGreater(where.width, 0)
        self.assertLessEqual(abs(where.x - (client.x + EDIT.x + 40)), 2, where)
        self.assertFalse(menu.wait_painted().is_blank())
        menu.screenshot("probe-context-menu")
        self.desktop.key("Escape")
        desktop.wait_until(lambda: not app.popups(), 10, "the context menu to close")
        self.assertTrue(app.running)

    def test_close_through_the_window_manager(self):
        first = self.start([self.probe], name="probe-first")
        second = self.start([self.probe], name="probe-second")
        w1 = first.wait_window(title=TITLE)
        w2 = second.wait_window(title=TITLE)
        self.assertNotEqual(w1, w2)
        self.assertEqual(first.windows(), [w1])
        self.assertEqual(second.windows(), [w2])

        w2.close()
        self.assertEqual(second.wait_exit(), 0, second.describe())
        self.assertEqual(second.stdout().splitlines()[-1], "closed")
        w2.wait_gone()
        self.assertTrue(first.running)
        self.assertEqual(first.windows(), [w1])

        # Alt+F4 is openbox's close key: the same close request.
        w1.activate()
        self.desktop.key("alt+F4")
        self.assertEqual(first.wait_exit(), 0, first.describe())
        self.assertIn("closed", first.stdout())

    def test_waits_fail_at_their_deadline(self):
        app = self.start([self.probe], name="probe")
        win = app.wait_window()
        with self.assertRaises(DeadlineExceeded):
            app.wait_window(title="no such title", timeout=0.5)
        with self.assertRaises(DeadlineExceeded):
            app.wait_exit(timeout=0.3)
        with self.assertRaises(DeadlineExceeded):
            win.wait_title("another title", timeout=0.3)
        with self.assertRaises(DeadlineExceeded):
            app.wait_output("never printed", timeout=0.3)
        self.assertTrue(app.running)

    def test_a_program_that_exits_early_fails_the_wait_at_once(self):
        app = self.start(["sh", "-c", "echo gone >&2; exit 7"], name="early-exit")
        with self.assertRaisesRegex(AssertionError, "ended while waiting") as caught:
            app.wait_window(timeout=60)
        self.assertNotIsInstance(caught.exception, DeadlineExceeded)
        self.assertIn("gone", str(caught.exception))
        self.assertEqual(app.wait_exit(), 7)

    def test_screenshot_png_holds_the_grabbed_pixels(self):
        app = self.start([self.probe], name="probe")
        win = app.wait_window(title=TITLE)
        win.wait_painted()
        self.desktop.park_pointer()
        image = self.desktop.grab()
        path = self.desktop.screenshot("screen")
        width, height, rgb = read_png(path)
        self.assertEqual((width, height), (1280, 1024))
        # Nothing on the screen changes between the grab and the screenshot.
        self.assertEqual(rgb, image.rgb)
        client = win.geometry()
        self.assertEqual(image.crop(*client).rgb, win.grab(outer=False).rgb)


class OtherDesktopsTest(DesktopTestCase):
    """The harness on the other desktops it offers: each window manager, and weston."""

    window_manager = False

    def test_every_window_manager_frames_answers_the_barrier_and_closes(self):
        # mutter shows a window a moment after it is mapped, over a gradient wallpaper, and KWin
        # never answers _NET_REQUEST_FRAME_EXTENTS: the paint wait and the barrier must hold there.
        probe = program_from_env()
        for kind in WINDOW_MANAGERS:
            with self.subTest(window_manager=kind):
                if window_manager_missing(kind):
                    self.skipTest(f"{kind} needs {window_manager_missing(kind)}")
                with Desktop(name=f"harness-{kind}", window_manager=kind) as d:
                    self.assertEqual(d.window_manager, kind)
                    app = d.start([probe], name=f"probe-{kind}")
                    win = app.wait_window(title=TITLE)
                    image = win.wait_painted()
                    self.assertEqual((image.width, image.height), CLIENT_SIZE)
                    self.assertFalse(image.crop(*BUTTON).is_blank(), "the button is not drawn")
                    # What the wait returned is what the screen shows, not what it showed before.
                    self.assertEqual(image.rgb, win.grab(outer=False).rgb)
                    self.assertGreater(win.frame_extents()[2], 0, "no title bar")
                    win.sync()
                    d.sync()
                    d.screenshot(f"probe-{kind}")
                    win.activate()
                    d.key("alt+F4")
                    self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_weston_shows_a_wayland_window_that_takes_a_click_and_an_xwayland_one(self):
        if wayland.missing():
            self.skipTest(f"weston needs {wayland.missing()}")
        weston = wayland.Weston(self.desktop, xwayland=True)
        probe = program_from_env()
        app = self.start([probe], name="probe-wayland", env=weston.env(native=True))
        surface = weston.wait_surface(title=TITLE, pid=app.pid)
        # On Wayland Qt draws the frame itself: the window's opaque part is its client area.
        self.assertEqual((surface.client.width, surface.client.height), CLIENT_SIZE)
        self.assertTrue(surface.rect.contains(surface.client))
        image = weston.wait_steady(surface.client)
        self.assertFalse(image.crop(*BUTTON).is_blank(), "the button is not drawn")
        self.desktop.screenshot("probe-weston")
        weston.click(surface.client.x + BUTTON.x + BUTTON.width // 2, surface.client.y + BUTTON.y + BUTTON.height // 2)
        self.assertEqual(app.wait_exit(), 3, app.describe())

        # An X program reaches weston through XWayland, where its windows are X windows.
        app = self.start([probe], name="probe-xwayland", env={**weston.env(native=False), "QT_QPA_PLATFORM": "xcb"})
        surface = weston.wait_surface(title=TITLE)
        self.assertIsNone(surface.app_id)
        windows = desktop.wait_until(lambda: weston.x_window_ids(app.pid), 10, "the probe's window on XWayland")
        self.assertEqual([weston.x_title(w) for w in windows], [TITLE])
        app.kill()


class TeardownTest(DesktopTestCase):
    def test_close_ends_every_process_it_started(self):
        probe = program_from_env()
        d = Desktop(name="teardown")
        try:
            app = d.start([probe], name="probe")
            app.wait_window()
            pids = [p.pid for _what, p in d._helpers] + [app.pid]
            tmp = d.tmp
            self.assertEqual(len(pids), 4)  # Xvfb, dbus-daemon, openbox, the program
        finally:
            d.close()
        for pid in pids:
            with self.assertRaises(ProcessLookupError, msg=f"pid {pid} still there"):
                os.kill(pid, 0)
        self.assertFalse(os.path.exists(tmp))
        d.close()  # twice is harmless


if __name__ == "__main__":
    desktop.main()
