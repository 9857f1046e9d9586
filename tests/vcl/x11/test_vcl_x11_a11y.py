"""Runs the layer's X11 accessibility tests (the *Events suites of vcl_x11_tests, GoogleTest) on a
private desktop with the accessibility bus, where Qt sends its accessibility events, and passes
when all of them pass and none was skipped; their output is in the failure message."""

import a11y
import desktop
from a11y import AccessibilityTestCase
from desktop import program_from_env


class VclX11AccessibilityTest(AccessibilityTestCase):
    def test_all_pass(self):
        tests = self.start([program_from_env(), "--gtest_brief=0", "--gtest_filter=*Events*"])
        code = tests.wait_exit(timeout=120)
        self.assertEqual(code, 0, tests.describe())
        self.assertIn("[  PASSED  ]", tests.stdout(), tests.describe())
        self.assertNotIn("[  SKIPPED ]", tests.stdout(), tests.describe())


if __name__ == "__main__":
    a11y.skip_if_missing()
    desktop.main()
