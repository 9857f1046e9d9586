"""The form-library layer's demo program (main.cpp, fmDemo.form) on a real desktop: a window built
from its description, typed into, clicked, closed through the window manager; an exception in a
handler reported in a box that Enter dismisses while the program goes on; a failed start-up ending
with exit code 1."""

import re

import desktop
from desktop import DesktopTestCase, Rect, program_from_env

TITLE = "한글 데모"
# The description's bounds: screen position and outer size, frame included.
OUTER = Rect(200, 150, 480, 360)
# Client-area positions from the description (the window has no menu bar).
EDIT = (64 + 80, 56 + 10)
RADIO_GREEN = (240 + 16, 96 + 69)  # the second of three buttons, on its mark
ERROR_TITLE = "appshell-vcldemo"  # the application title: the program file's name


class VclDemoTest(DesktopTestCase):
    def start_demo(self, env=None):
        app = self.start([program_from_env()], env=env)
        window = app.wait_window(title=TITLE)
        window.wait_painted()
        return app, window

    def test_type_press_close(self):
        app, window = self.start_demo()
        self.assertEqual(window.outer_geometry(), OUTER, app.describe())
        left, right, top, bottom = window.frame_extents()
        client = window.geometry()
        self.assertEqual((client.width, client.height),
                         (OUTER.width - left - right, OUTER.height - top - bottom), app.describe())
        window.screenshot("vcldemo-start")

        window.activate()
        # The edit field is the first control in tab order: the window opens with the focus there.
        self.desktop.type_text("홍길동")
        self.desktop.key("Return")  # Enter in the field presses the default button "추가"
        app.wait_output(r"added: 홍길동")

        window.click(*EDIT)
        self.desktop.type_text("Kim")
        self.desktop.key("Return")
        app.wait_output(r"added: Kim")

        window.click(*RADIO_GREEN)
        app.wait_output(r"color: 1")
        window.screenshot("vcldemo-after-input")

        window.close()  # the window manager's close request runs the close procedure
        app.wait_output(r"closing")
        self.assertEqual(app.wait_exit(), 0, app.describe())
        self.assertRegex(app.stdout(), r"closing\s+exit")

    def test_handler_exception_is_reported_and_the_loop_goes_on(self):
        app, window = self.start_demo()
        window.activate()
        self.desktop.type_text("오류")
        self.desktop.key("Return")
        box = app.wait_window(title=ERROR_TITLE, exclude=[window])
        box.wait_painted()
        box.screenshot("vcldemo-error-box")
        self.desktop.screenshot("vcldemo-error-box-over-window")
        # The box is centred over the window it interrupts, not over the screen.
        outer, over = box.outer_geometry(), window.outer_geometry()
        for axis, (a, b) in {"x": (outer.x + outer.width / 2, over.x + over.width / 2),
                             "y": (outer.y + outer.height / 2, over.y + over.height / 2)}.items():
            self.assertLessEqual(abs(a - b), 3, f"box {outer} not centred over {over} ({axis})")
        # ... and belongs to it: the window manager keeps it above that window.
        self.assertEqual(self.desktop._prop(box.id, "WM_TRANSIENT_FOR"), [window.id])
        app.wait_output(r"잘못된 이름: 오류", stream="stderr")
        box.activate()
        self.desktop.key("Return")
        box.wait_gone()
        self.assertTrue(app.running, app.describe())

        window.activate()
        window.click(*EDIT)
        self.desktop.key("ctrl+a", "BackSpace")
        self.desktop.type_text("다시")
        self.desktop.key("Return")
        app.wait_output(r"added: 다시")
        self.desktop.key("alt+F4")
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_failed_start_up_ends_with_exit_code_1(self):
        app = self.start([program_from_env()], env={"APPSHELL_VCLDEMO_FAIL_AT_START": "1"})
        box = app.wait_window(title=ERROR_TITLE)
        box.wait_painted()
        box.screenshot("vcldemo-last-chance")
        box.activate()
        self.desktop.key("Return")
        self.assertEqual(app.wait_exit(), 1, app.describe())
        self.assertIn("Class TfrmMissing not found", app.stderr())
        self.assertNotRegex(app.stdout(), re.compile(r"^exit$", re.M))


if __name__ == "__main__":
    desktop.main()
