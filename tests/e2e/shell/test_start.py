"""How the real program starts, and fails to: a start with no display to reach says why in one line
and ends with 1 (no abort, no core); --help and --version need no display; without a font for
Hangul it warns (in Korean and in English, naming fonts-nanum) and still works; every window shows
the installed icon, found in the icon theme by the application id, else the built-in one.
"""

import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import zlib

import Xlib.Xatom

import desktop
from desktop import DesktopTestCase, deadline_seconds
from shellkit import StoreMixin, log_in, program, wait_login

APP_ID = "org.example.appshell"
ICON_SIZES = (16, 32, 48, 64, 128)
SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))


def read_png(path):
    """(width, height, RGBA bytes) of an 8-bit RGB or RGBA PNG, any filter, not interlaced."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, header = 8, b"", None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, payload = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", payload)
        elif kind == b"IDAT":
            idat += payload
        pos += 12 + length
    width, height, depth, colour, _c, _f, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, (path, header)
    channels = 4 if colour == 6 else 3
    raw, stride, rows, prior = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for r in range(height):
        kind, line = raw[r * (stride + 1)], bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prior[i], prior[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line) if channels == 4 else b"".join(bytes(line[i:i + 3]) + b"\xff"
                                                                 for i in range(0, stride, 3)))
        prior = line
    return width, height, b"".join(rows)


def window_icons(d, wid):
    """_NET_WM_ICON as {(width, height): RGBA bytes}."""
    value = d._prop(wid, "_NET_WM_ICON", Xlib.Xatom.CARDINAL) or []
    icons, i = {}, 0
    while i + 2 <= len(value):
        w, h = value[i], value[i + 1]
        pixels = value[i + 2:i + 2 + w * h]
        icons[(w, h)] = b"".join(bytes(((p >> 16) & 255, (p >> 8) & 255, p & 255, p >> 24)) for p in pixels)
        i += 2 + w * h
    return icons


def same_picture(a, b):
    """RGBA pictures alike, allowing for the rounding of a conversion through premultiplied alpha."""
    if len(a) != len(b):
        return False
    for i in range(0, len(a), 4):
        alpha = a[i + 3]
        if abs(alpha - b[i + 3]) > 1:
            return False
        if any(abs(a[i + k] - b[i + k]) * alpha > 3 * 255 for k in range(3)):
            return False
    return True


def free_display_number():
    """A display number that no X server on this machine listens on."""
    for n in range(987, 1100):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    raise AssertionError("no free display number")


class WithoutDisplayTest(unittest.TestCase):
    """The program on its own, without a desktop."""

    def run_program(self, args=(), env=None):
        runtime = tempfile.mkdtemp(prefix="appshell-e2e-runtime-")
        self.addCleanup(shutil.rmtree, runtime, True)
        os.chmod(runtime, 0o700)
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE") and not k.startswith("QT_")}
        base.update({"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "XDG_RUNTIME_DIR": runtime,
                     "APPSHELL_CREDENTIALS": "/nonexistent", "DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent"})
        for key, value in (env or {}).items():
            if value is None:
                base.pop(key, None)
            else:
                base[key] = value
        result = subprocess.run([program(), *args], env=base, cwd=runtime, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=deadline_seconds(30))
        return result, os.listdir(runtime)

    def test_a_start_with_no_display_to_reach_says_why_and_ends_with_1(self):
        absent = free_display_number()
        rows = [
            ("no DISPLAY", {}, ["DISPLAY가 설정되어 있지 않아"]),
            ("no server behind DISPLAY", {"DISPLAY": f":{absent}"}, [f"DISPLAY=:{absent}에서 응답하는 X 서버가 없습니다"]),
            ("Wayland asked for, no compositor", {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": "wayland-none"},
             ["QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-none에서 응답하는 Wayland 컴포지터가 없습니다"]),
            ("unknown platform", {"QT_QPA_PLATFORM": "nonesuch"},
             ["QT_QPA_PLATFORM=nonesuch", "그런 이름의 화면 플랫폼이 없습니다", "xcb", "wayland"]),
        ]
        for what, env, said in rows:
            with self.subTest(what):
                result, left = self.run_program(env=env)
                stderr = result.stderr.decode("utf-8", errors="replace")
                self.assertEqual(result.returncode, 1, f"{what}: {stderr}")  # not -SIGABRT
                lines = stderr.splitlines()
                self.assertEqual(len(lines), 1, stderr)
                self.assertTrue(lines[0].startswith("appshell: 창을 열 수 없습니다: "), lines[0])
                for text in said:
                    self.assertIn(text, lines[0])
                self.assertNotIn("Reinstalling", stderr)
                self.assertFalse([f for f in left if f.startswith("core")], left)

    def test_help_and_version_need_no_display(self):
        for args, said in ((["--help"], "사용법: appshell"), (["--version"], "appshell 0.1.0"),
                           (["-style", "fusion", "--version"], "appshell 0.1.0")):
            with self.subTest(args=args):
                result, _left = self.run_program(args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(said, result.stdout.decode())
                self.assertEqual(result.stderr, b"")


class HangulFontTest(StoreMixin, DesktopTestCase):
    def test_without_a_font_for_hangul_it_warns_and_still_works(self):
        # A configuration that rejects every face for Korean, as on a machine with none installed.
        config = os.path.join(self.desktop.tmp, "fonts.conf")
        with open(config, "w", encoding="utf-8") as f:
            f.write("""<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont><pattern><patelt name="lang"><string>ko</string></patelt></pattern></rejectfont></selectfont>
</fontconfig>
""")
        with_font = self.start_shell(name="with-font")
        wait_login(with_font).close()
        self.assertEqual(with_font.wait_exit(), 0, with_font.describe())
        self.assertNotIn("fonts-nanum", with_font.stderr())

        app = self.start_shell(env={"FONTCONFIG_FILE": config}, name="without-font")
        stderr = app.wait_output("fonts-nanum", stream="stderr").string
        self.assertIn("appshell: 경고: 한글을 그릴 글꼴이 없어", stderr)
        self.assertIn("appshell: warning: no installed font covers Hangul", stderr)
        self.assertEqual(stderr.count("fonts-nanum"), 4, stderr)  # two lines, each naming it twice
        main = log_in(self.desktop, app)
        main.screenshot("main-without-hangul-font")
        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())


class IconTest(StoreMixin, DesktopTestCase):
    def installed_prefix(self):
        """The program's run-time files installed as a user would (cmake --install), privately."""
        prefix = os.path.join(self.desktop.tmp, "prefix")
        result = subprocess.run(["cmake", "--install", os.environ["APPSHELL_BUILD_DIR"], "--component", "Runtime",
                                 "--prefix", prefix], capture_output=True, timeout=deadline_seconds(60))
        self.assertEqual(result.returncode, 0, result.stderr)
        return prefix

    def assert_icon(self, wid, pictures, drawn_from_others=()):
        """The window's icon holds `pictures` ({size: RGBA}); those of the sizes `drawn_from_others`
        only by their size."""
        icons = window_icons(self.desktop, wid)
        self.assertEqual(sorted(icons), sorted(pictures), "the icon's sizes")
        for size, rgba in pictures.items():
            if size not in drawn_from_others:
                self.assertTrue(same_picture(icons[size], rgba), f"the {size[0]}-pixel icon is another picture")

    def test_every_window_shows_the_installed_icon_else_the_built_in_one(self):
        pngs = {}
        for size in ICON_SIZES + (256,):
            w, h, rgba = read_png(os.path.join(SOURCE_DIR, "data", "icons", f"appshell-{size}.png"))
            pngs[(w, h)] = rgba

        # Installed: the theme's pictures by the application id, every size it has.
        prefix = self.installed_prefix()
        share = os.path.join(prefix, "share")
        self.assertTrue(os.path.exists(os.path.join(share, "icons", "hicolor", "48x48", "apps", f"{APP_ID}.png")))
        app = self.start_shell(env={"XDG_DATA_DIRS": f"{share}:/usr/share"}, name="installed")
        # (hicolor's 256-pixel folder is scalable down to 64 pixels, and Qt draws the 128-pixel
        # picture from it.)
        self.assert_icon(wait_login(app).id, pngs, drawn_from_others=[(128, 128)])
        main = log_in(self.desktop, app)
        self.assert_icon(main.id, pngs, drawn_from_others=[(128, 128)])
        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())

        # Found by the id: another picture under that name in the user's theme is the one shown.
        theme = os.path.join(self.desktop.env["XDG_DATA_HOME"], "icons", "hicolor", "48x48", "apps")
        os.makedirs(theme)
        desktop.Image(48, 48, bytes((0, 200, 0)) * 48 * 48).save_png(os.path.join(theme, f"{APP_ID}.png"))
        app = self.start_shell(name="theme")
        self.assert_icon(wait_login(app).id, {(48, 48): bytes((0, 200, 0, 255)) * 48 * 48})
        app.kill()
        shutil.rmtree(os.path.join(self.desktop.env["XDG_DATA_HOME"], "icons"))

        # Nothing installed: the built-in pictures, not Qt's default (none).
        app = self.start_shell(env={"XDG_DATA_DIRS": "/nonexistent"}, name="built-in")
        self.assert_icon(wait_login(app).id, {(s, s): pngs[(s, s)] for s in ICON_SIZES})
        app.kill()


if __name__ == "__main__":
    desktop.main()
