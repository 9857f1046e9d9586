"""Runs the layer's X11 tests (vcl_x11_tests, GoogleTest) on a private desktop and passes when
all of them pass; their output is in the failure message."""

import desktop
from desktop import DesktopTestCase, program_from_env


class VclX11Test(DesktopTestCase):
    def test_all_pass(self):
        tests = self.start([program_from_env(), "--gtest_brief=0"])
        code = tests.wait_exit(timeout=120)
        self.assertEqual(code, 0, tests.describe())
        self.assertIn("[  PASSED  ]", tests.stdout(), tests.describe())


if __name__ == "__main__":
    desktop.main()
