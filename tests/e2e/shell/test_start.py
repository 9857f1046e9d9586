"""How the real program starts, and fails to: a start with no display to reach says why in one line
and ends with 1 (no abort, no core); without a font for Hangul it warns (in Korean and in English,
naming fonts-nanum) and still works.
"""

import os
import shutil
import subprocess
import tempfile
import unittest

import desktop
from desktop import DesktopTestCase, deadline_seconds
from shellkit import StoreMixin, log_in, program, wait_login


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


if __name__ == "__main__":
    desktop.main()
