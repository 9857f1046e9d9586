"""Closing the main window through the window manager, as a person does: with no view and with a
sample view open the program ends with 0; with a view whose close query refuses (the test build
appshell-e2e-refuse, whose fourth command "닫기 거부 작업폼" opens it, without a login dialog) the
main window stays open without a message, and each further close asks the view again.

The refusing view prints each answer of its close query ("close query N: refuses|agrees|throws")
and "view destroyed"; its button "닫기 허용" makes it agree, "예외" makes its next answer an
exception.
"""

import a11y
import desktop
from a11y import AccessibilityTestCase
from desktop import program_from_env, wait_until
from shellkit import StoreMixin, click_tool_button, log_in, wait_main_tree

REFUSING = "닫기 거부 작업폼"
REFUSING_TITLE = "appshell-e2e-refuse-" + REFUSING


class CloseGuardTest(StoreMixin, AccessibilityTestCase):
    def test_closing_the_main_window_with_no_view_or_a_sample_view_ends_with_0(self):
        cases = [(None, "close box"), ("일반 작업폼 1", "close box"), ("일반 작업폼", "alt+F4")]
        for view, way in cases:
            with self.subTest(view=view, way=way):
                app = self.start_shell(name=f"{view or 'no view'} {way}")
                main = log_in(self.desktop, app)
                if view is not None:
                    wait_main_tree(self.a11y, app)
                    click_tool_button(self.a11y, app, view)
                    main.wait_title(f"appshell-{view}")
                    main.wait_painted()
                if way == "alt+F4":
                    main.activate()
                    self.desktop.key("alt+F4")
                else:
                    main.close()
                self.assertEqual(app.wait_exit(), 0, app.describe())
                self.assertEqual(app.stderr(), "")

    def start_refusing(self):
        """The refuse build at its main window, the refusing view open in it."""
        app = self.start([program_from_env("APPSHELL_E2E_REFUSE")])
        main = app.wait_window(title="frmMain")
        main.wait_painted()
        wait_main_tree(self.a11y, app)
        click_tool_button(self.a11y, app, REFUSING)
        main.wait_title(REFUSING_TITLE)
        app.wait_output(r"view opened\n")
        self.a11y.wait_node(app, role="push button", name="닫기 허용", states={"showing"})
        return app, main

    def answers(self, app):
        return [line for line in app.stdout().splitlines() if line.startswith("close query")]

    def wait_answers(self, app, expected):
        wait_until(lambda: self.answers(app) == expected, 20,
                   f"the close query answers {expected} (now {self.answers(app)})")

    def assert_still_open(self, app, main):
        """Nothing closed and nothing shown: the main window alone, with the view in it."""
        main.sync()
        self.assertTrue(app.running, app.describe())
        self.assertEqual(app.windows(), [main])
        self.assertEqual(main.title, REFUSING_TITLE)
        self.assertNotIn("view destroyed", app.stdout())
        self.assertTrue(self.a11y.tree(app).has(role="push button", name="닫기 허용", states={"showing"}))

    def test_refusing_view_keeps_the_main_window_open_and_a_second_close_asks_again(self):
        app, main = self.start_refusing()
        main.close()
        self.wait_answers(app, ["close query 1: refuses"])
        self.assert_still_open(app, main)
        main.screenshot("refused-once")

        main.activate()
        self.desktop.key("alt+F4")
        self.wait_answers(app, ["close query 1: refuses", "close query 2: refuses"])
        self.assert_still_open(app, main)

        # Once the view agrees, the same close ends the program.
        self.a11y.click(self.a11y.wait_node(app, role="push button", name="닫기 허용", states={"showing"}))
        app.wait_output(r"closing allowed\n")
        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())
        self.assertEqual(self.answers(app), ["close query 1: refuses", "close query 2: refuses",
                                             "close query 3: agrees"])
        self.assertIn("view destroyed", app.stdout())
        self.assertEqual(app.stderr(), "")

    def test_refusing_view_is_not_replaced_nor_closed_by_close_current_work(self):
        app, main = self.start_refusing()
        click_tool_button(self.a11y, app, "일반 작업폼 1")
        self.wait_answers(app, ["close query 1: refuses"])
        self.assert_still_open(app, main)
        root = self.a11y.tree(app)
        self.assertFalse(root.has(name="frmSub1"), root.outline())
        main.screenshot("not-replaced")
        self.a11y.click(self.a11y.wait_node(app, role="menu item", name="기본메뉴",
                                            predicate=lambda n: n.parent.role == "menu bar"))
        self.a11y.click(self.a11y.wait_node(app, role="menu item", name="현재작업닫기", states={"showing"}))
        self.wait_answers(app, ["close query 1: refuses", "close query 2: refuses"])
        self.assert_still_open(app, main)

    def test_exception_from_the_views_close_query_is_reported_and_the_program_goes_on(self):
        app, main = self.start_refusing()
        self.a11y.click(self.a11y.wait_node(app, role="push button", name="예외", states={"showing"}))
        app.wait_output(r"next close query throws\n")
        main.close()
        box = app.wait_window(exclude=[main])
        box.wait_painted()
        app.wait_output(r"close query failed on purpose", stream="stderr")
        self.desktop.screenshot("close-query-exception")
        self.assertEqual(self.answers(app), ["close query 1: throws"])
        box.activate()
        self.desktop.key("Return")
        box.wait_gone()
        self.assert_still_open(app, main)

        # The loop goes on: the next close asks again, and refuses as before.
        main.close()
        self.wait_answers(app, ["close query 1: throws", "close query 2: refuses"])
        self.assert_still_open(app, main)


if __name__ == "__main__":
    a11y.skip_if_missing()
    desktop.main()
