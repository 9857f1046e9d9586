"""The accessibility helpers (a11y.py) on raw-Qt programs.

probe/ (APPSHELL_E2E_PROGRAM): a window "한글 창" with a line edit at client (20, 20, 360, 32) and a
button "끝내기" at (20, 80, 160, 48) that prints "text=<the edit's text>" and exits with 3.
a11yprobe/ (APPSHELL_E2E_A11Y_PROBE): a main window with a menu bar, a tool bar with an enabled and
a disabled button, and a modal login dialog with labelled fields (see its main.cpp).
"""

import re

import a11y
import desktop
from a11y import AccessibilityTestCase, PendingAction
from desktop import DeadlineExceeded, Rect, program_from_env

TITLE = "한글 창"
EDIT = Rect(20, 20, 360, 32)
BUTTON = Rect(20, 80, 160, 48)


def offset(rect, origin):
    return Rect(origin.x + rect.x, origin.y + rect.y, rect.width, rect.height)


class ProbeTreeTest(AccessibilityTestCase):
    def start_probe(self, name="probe"):
        app = self.start([program_from_env()], name=name)
        window = app.wait_window(title=TITLE)
        window.wait_painted()
        return app, window

    def test_tree_has_roles_names_states_and_screen_extents_of_each_program(self):
        first, first_window = self.start_probe("first")
        second, second_window = self.start_probe("second")
        second_window.activate()
        self.desktop.type_text("abc 한글")
        typed = self.a11y.wait_node(second, role="text", predicate=lambda n: n.text == "abc 한글")
        root = list(typed.ancestors())[-1]
        self.assertEqual((root.role, root.pid), ("application", second.pid))

        # Only the active window's field has the keyboard focus.
        for app, window, text, focus in ((first, first_window, "", set()), (second, second_window, "abc 한글", {"focused"})):
            with self.subTest(program=app.name):
                root = self.a11y.tree(app)
                self.assertIsNotNone(root, app.describe())
                client = window.geometry()
                top = root.find(name=TITLE)
                self.assertEqual(top.extents, client, root.outline())
                edit = top.find(role="text")
                self.assertEqual(edit.extents, offset(EDIT, client), root.outline())
                self.assertEqual(edit.text, text)
                self.assertTrue({"enabled", "sensitive", "showing", "editable"} <= edit.states, edit.states)
                self.assertEqual(edit.states & {"focused"}, focus)
                button = top.find(role="push button", name="끝내기")
                self.assertEqual(button.extents, offset(BUTTON, client))
                self.assertTrue({"enabled", "sensitive", "showing"} <= button.states, button.states)
                self.assertIn("press", [a.lower() for a in button.actions])
                self.assertEqual(button.center(), (client.x + 100, client.y + 104))
                self.assertEqual([n.role for n in top.children], ["text", "push button"])
        self.desktop.screenshot("two-probes")
        self.assertIn(("appshell-e2e-probe", first.pid), self.a11y.applications())

    def test_real_click_on_the_extents_presses_the_button(self):
        app, _window = self.start_probe()
        button = self.a11y.wait_node(app, role="push button", name="끝내기")
        self.a11y.click(button)
        self.assertEqual(app.wait_exit(), 3, app.describe())
        self.assertIn("text=\n", app.stdout())

    def test_press_action_is_sent_without_waiting_for_the_answer(self):
        app, window = self.start_probe()
        window.activate()
        self.desktop.type_text("xyz")
        button = self.a11y.wait_node(app, role="push button", name="끝내기")
        pending = self.a11y.do_action(button, "Press")
        self.assertIsInstance(pending, PendingAction)
        self.assertEqual(app.wait_exit(), 3, app.describe())
        self.assertIn("text=xyz\n", app.stdout())

    def test_unknown_pid_missing_node_and_ended_program_fail_within_their_deadlines(self):
        app, _window = self.start_probe()
        self.assertIsNone(self.a11y.tree(2 ** 22 + 12345))  # above any pid this machine hands out
        with self.assertRaises(DeadlineExceeded) as caught:
            self.a11y.wait_node(app, role="push button", name="없는 단추", timeout=1)
        self.assertIn("끝내기", str(caught.exception))  # the outline of what was there
        root = self.a11y.tree(app)
        with self.assertRaises(AssertionError) as caught:
            root.find(role="check box")
        self.assertIn("push button '끝내기'", str(caught.exception))
        with self.assertRaises(AssertionError):
            self.a11y.do_action(root.find(role="text"), "press")  # a line edit has no press
        app.kill()
        with self.assertRaisesRegex(AssertionError, "program ended"):
            self.a11y.wait_tree(app, timeout=5)


class MainWindowTest(AccessibilityTestCase):
    def start_main(self):
        app = self.start([program_from_env("APPSHELL_E2E_A11Y_PROBE")])
        window = app.wait_window(title="접근성 창")
        window.wait_painted()
        self.a11y.wait_node(app, role="tool bar")
        return app, window

    def test_menu_items_in_order_and_enabled_states_of_tool_buttons(self):
        app, _window = self.start_main()
        root = self.a11y.tree(app)
        bar = root.find(role="menu bar")
        self.assertEqual([(n.role, n.name) for n in bar.children],
                         [("menu item", "기본메뉴"), ("menu item", "작업폼메뉴")], root.outline())
        for entry, items in (("기본메뉴", ["열기", "끝내기"]), ("작업폼메뉴", ["보기", "잠김"])):
            popup = bar.find(role="menu item", name=entry).find(role="popup menu")
            self.assertNotIn("showing", popup.states)  # closed
            self.assertEqual([n.name for n in popup.children], items)
            with self.assertRaisesRegex(AssertionError, "not showing"):
                popup.children[0].center()  # a closed menu's items are nowhere to click
        self.assertFalse(bar.find(role="menu item", name="잠김").enabled)
        self.assertTrue(bar.find(role="menu item", name="보기").enabled)

        tools = root.find(role="tool bar")
        opener, locked = tools.find(role="push button", name="열기"), tools.find(role="push button", name="잠김")
        self.assertTrue(opener.enabled and opener.sensitive and opener.showing, opener.states)
        self.assertFalse(locked.enabled or locked.sensitive, locked.states)
        self.assertTrue(locked.showing)
        self.assertEqual(len(root.find_all(role="push button", states={"enabled"})), 1)

    def test_real_clicks_open_the_menu_and_the_dialog_whose_fields_carry_their_labels(self):
        app, window = self.start_main()
        entry = self.a11y.tree(app).find(role="menu item", name="기본메뉴")
        self.assertTrue(window.geometry().contains(entry.extents), entry.extents)
        self.a11y.click(entry)
        item = self.a11y.wait_node(app, role="menu item", name="열기", states={"showing"},
                                   predicate=lambda n: n.parent.role == "popup menu")
        self.assertTrue(item.parent.showing)
        self.desktop.screenshot("menu-open")
        self.a11y.click(item)
        dialog_window = app.wait_window(title="로그인")
        dialog_window.wait_painted()
        dialog = self.a11y.wait_node(app, role="dialog", name="로그인")
        user = dialog.find(role="text", name="사용자id")
        password = dialog.find(role="password text", name="암호")
        self.assertTrue(user.focused and not password.focused)
        self.assertEqual([n.name for n in dialog.find_all(role="push button")], ["확인", "취소"])
        self.assertIn("is-default", dialog.find(role="push button", name="확인").states)
        # The labels have the same names: a search by name alone finds the label first.
        self.assertEqual(dialog.find(name="암호").role, "label")

        self.desktop.type_text("kim")
        self.a11y.click(password)
        self.a11y.wait_node(app, role="password text", name="암호", states={"focused"})
        self.desktop.type_text("pw1234")
        dialog = self.a11y.wait_node(app, role="text", name="사용자id", predicate=lambda n: n.text == "kim").parent
        self.assertEqual(dialog.find(role="password text").text, "")  # never readable
        dialog_window.screenshot("login-typed")
        self.a11y.click(dialog.find(role="push button", name="확인"))
        self.assertEqual(app.wait_exit(), 5, app.describe())
        self.assertIn("login=kim/6\n", app.stdout())

    def test_action_that_opens_a_modal_dialog_returns_before_the_dialog_ends(self):
        app, _window = self.start_main()
        opener = self.a11y.tree(app).find(role="tool bar").find(role="push button", name="열기")
        pending = self.a11y.do_action(opener, "press")
        app.wait_window(title="로그인")
        dialog = self.a11y.wait_node(app, role="dialog", name="로그인")
        self.assertFalse(pending.answered(), "the press was answered while its modal dialog is open")
        cancel = dialog.find(role="push button", name="취소")
        self.assertTrue(self.a11y.do_action(cancel, "press").wait_answer())
        self.a11y.wait_gone(app, role="dialog")
        self.assertTrue(pending.wait_answer())
        self.assertEqual(re.findall(r"^(login shown|cancelled)$", app.stdout(), re.M), ["login shown", "cancelled"])
        self.assertTrue(app.running, app.describe())


if __name__ == "__main__":
    a11y.skip_if_missing()
    desktop.main()
