"""Windows stay reachable on small screens and at large scale factors: on a 1024 by 768 screen,
and at QT_SCALE_FACTOR=1.5 on 1280 by 1024 (where the main window is wider than the screen), the
frame of the login dialog, of the main window and of the modal view lies inside the screen, and the
main window's close request still ends the program with 0.
"""

import unittest

import desktop
from desktop import Desktop, Rect
from shellkit import MODAL_OK, StoreMixin, center, log_in, program, tool_button_center, wait_login

MODAL_BUTTON = 1


class ScreenTest(StoreMixin, unittest.TestCase):
    def test_every_frame_lies_inside_the_screen(self):
        for width, height, env in ((1024, 768, {}), (1280, 1024, {"QT_SCALE_FACTOR": "1.5"})):
            with self.subTest(screen=f"{width}x{height}", **env):
                with Desktop(name=f"screen-{width}x{height}", width=width, height=height) as d:
                    screen = Rect(0, 0, width, height)
                    app = d.start([program()], env={**self.store.env, **env}, name=f"{width}x{height}")
                    login = wait_login(app)
                    self.assertTrue(screen.contains(login.outer_geometry()), login.outer_geometry())
                    main = log_in(d, app)
                    # The frame is known once the window is managed; the window is moved after.
                    desktop.wait_until(lambda: screen.contains(main.outer_geometry()), 10,
                                       f"the main window inside the screen (now {main.outer_geometry()})")
                    shown = main.wait_painted()
                    main.click(*tool_button_center(shown, MODAL_BUTTON))
                    dialog = app.wait_window(title="모달 작업폼")
                    dialog.wait_painted()
                    d.screenshot(f"screen-{width}x{height}")
                    self.assertTrue(screen.contains(dialog.outer_geometry()), dialog.outer_geometry())
                    self.assertTrue(screen.contains(main.outer_geometry()), main.outer_geometry())
                    ok = center(MODAL_OK)
                    scale = float(env.get("QT_SCALE_FACTOR", 1))
                    dialog.click(int(ok[0] * scale), int(ok[1] * scale))
                    dialog.wait_gone()
                    main.close()
                    self.assertEqual(app.wait_exit(), 0, app.describe())

if __name__ == "__main__":
    desktop.main()
