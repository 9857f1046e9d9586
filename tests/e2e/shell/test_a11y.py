"""What assistive technology reads of the real program over AT-SPI: the login dialog's fields (named
by their labels) and buttons, the texts of its message boxes, the roles of the windows, the tool
bar and the panels, the tool bar's buttons in the order they show, and the controls of the work
forms; and what it hears while a password is typed. (The main menu's items in order and the
disabled command of an open view are read in test_views.py.)
"""

import a11y
import desktop
from a11y import AccessibilityTestCase
from desktop import Rect
from shellkit import (ATTEMPT_LIMIT, DEMO_PASSWORD, DEMO_USER, LIMIT_TEXT, REJECTED_TEXT, VIEW_COMMANDS,
                      StoreMixin, click_tool_button, log_in, tool_bar, type_credentials, wait_login, wait_main_tree)

# The login dialog's controls as its description places them (client coordinates).
LOGIN_CONTROLS = [
    ("label", "사용자id", Rect(48, 38, None, 13)),
    ("text", "사용자id", Rect(97, 35, 121, 21)),
    ("label", "암호", Rect(53, 93, None, 13)),
    ("password text", "암호", Rect(96, 88, 121, 21)),
    ("push button", "확인", Rect(64, 152, 75, 25)),
    ("push button", "취소", Rect(168, 152, 75, 25)),
]


# A user whose password has no two characters together that anything else on the screen has; typed
# with one slip (the last key) that Backspace takes back.
AGENT_USER, AGENT_PASSWORD, AGENT_SLIP = "agent", "Qz7Jx4Vw", "k"


def relative(extents, client):
    return Rect(extents.x - client.x, extents.y - client.y, extents.width, extents.height)


def window_node(root, title):
    """The top-level node of the window titled `title` (a child of the application)."""
    return next(n for n in root.children if n.name == title)


def texts_carried(event):
    """The texts an event carries: its data, or the name of the object it carries."""
    data = event.get("data")
    if isinstance(data, str):
        return [data]
    if isinstance(data, dict):
        return [data.get("name", "")]
    return []


class AccessibleShellTest(StoreMixin, AccessibilityTestCase):
    store_users = ((DEMO_USER, DEMO_PASSWORD), (AGENT_USER, AGENT_PASSWORD))

    def test_login_dialog_fields_are_named_by_their_labels_and_read_back(self):
        app = self.start_shell()
        login = wait_login(app)
        root = self.a11y.wait_tree(app, until=lambda r: r.has(role="push button", name="취소"))
        dialog = window_node(root, "frmLogin")
        client = login.geometry()
        self.assertEqual(dialog.extents, client)
        controls = [n for n in dialog.walk() if n.role in ("label", "text", "password text", "push button")]
        self.assertEqual([(n.role, n.name) for n in controls], [(role, name) for role, name, _ in LOGIN_CONTROLS],
                         root.outline())
        for node, (role, name, where) in zip(controls, LOGIN_CONTROLS):
            with self.subTest(role=role, name=name):
                self.assertTrue({"enabled", "sensitive", "showing"} <= node.states, node.states)
                at = relative(node.extents, client)
                self.assertEqual((at.x, at.y, at.height), (where.x, where.y, where.height))
                if where.width is not None:
                    self.assertEqual(at.width, where.width)
        user = dialog.find(role="text", name="사용자id")
        password = dialog.find(role="password text", name="암호")
        self.assertTrue(user.focused and "editable" in user.states, user.states)
        self.assertEqual(user.text, "Edit1")
        self.assertEqual(password.text, "●" * len("Edit2"))  # a mask for each character, never one of them
        self.assertIn("is-default", dialog.find(role="push button", name="확인").states)
        self.assertNotIn("is-default", dialog.find(role="push button", name="취소").states)

        # Real clicks on what the tree names: the password field, then "취소".
        self.desktop.key("ctrl+a")
        self.desktop.type_text("누구")
        self.a11y.wait_node(app, role="text", name="사용자id", predicate=lambda n: n.text == "누구")
        self.a11y.click(password)
        self.a11y.wait_node(app, role="password text", name="암호", states={"focused"})
        login.screenshot("login-read")
        self.a11y.click(self.a11y.tree(app).find(role="push button", name="취소"))
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_a_typed_password_goes_out_as_mask_characters_only(self):
        heard = self.a11y.listen()  # before the program, which learns of listeners as it starts
        app = self.start_shell()
        login = wait_login(app)
        self.a11y.wait_node(app, role="text", name="사용자id", states={"focused"})
        typed = AGENT_PASSWORD + AGENT_SLIP
        login.activate()
        self.desktop.key("ctrl+a")
        self.desktop.type_text(AGENT_USER)
        self.desktop.key("Tab")  # to the password field, selecting its text "Edit2"
        self.a11y.wait_node(app, role="password text", name="암호", states={"focused"})
        self.desktop.type_text(typed)
        self.desktop.key("BackSpace")

        def on_field(event):
            return event["pid"] == app.pid and event["role"] == "password text" and event["name"] == "암호"

        heard.wait_event(lambda e: on_field(e) and e["type"] == "object:text-changed:delete"
                         and e["detail1"] == len(AGENT_PASSWORD), what="the slip taken back")
        field = self.a11y.wait_node(app, role="password text", name="암호",
                                    predicate=lambda n: len(n.text or "") == len(AGENT_PASSWORD))
        mask = field.text[0]
        self.assertEqual(field.text, mask * len(AGENT_PASSWORD))
        self.assertNotIn(mask, typed)

        changes = [e for e in heard.events() if on_field(e) and e["type"].startswith("object:text-changed")]
        # Typing over the selected "Edit2", each key, then the slip taken back.
        self.assertEqual([(e["type"].rsplit(":", 1)[1], e["detail2"]) for e in changes],
                         [("delete", 5)] + [("insert", 1)] * len(typed) + [("delete", 1)], changes)
        self.desktop.key("Return")
        main = app.wait_window(title="frmMain")  # what the field holds is the password itself
        main.wait_painted()

        events = heard.events()
        pieces = {typed[i:i + 2] for i in range(len(typed) - 1)}
        for event in events:
            for text in texts_carried(event):
                with self.subTest(event=event):
                    if on_field(event) and isinstance(event["data"], str):
                        self.assertEqual(set(text) - {mask}, set())
                    self.assertFalse([p for p in pieces if p in text])
        self.assertIn("object:text-changed:insert", {e["type"] for e in events if e["role"] == "text"})
        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_message_boxes_read_the_rejection_then_the_attempt_limit(self):
        app = self.start_shell()
        login = wait_login(app)
        for attempt in range(1, ATTEMPT_LIMIT + 1):
            with self.subTest(attempt=attempt):
                type_credentials(self.desktop, login, "nobody", DEMO_PASSWORD, click=attempt > 1)
                alert = self.a11y.wait_node(app, role="alert")
                text = REJECTED_TEXT if attempt < ATTEMPT_LIMIT else LIMIT_TEXT
                self.assertTrue(alert.has(role="label", name=text), alert.outline())
                button = alert.find(role="push button")
                self.assertTrue(button.focused, alert.outline())
                if attempt in (1, ATTEMPT_LIMIT):
                    self.desktop.screenshot(f"message-{attempt}")
                self.a11y.click(button)
                self.a11y.wait_gone(app, role="alert")
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_windows_tool_bar_and_panels_expose_their_roles(self):
        app = self.start_shell()
        wait_login(app)
        root = self.a11y.wait_tree(app, until=lambda r: r.has(role="push button", name="취소"))
        roles = {"login dialog": window_node(root, "frmLogin").role}
        main = log_in(self.desktop, app)
        root = wait_main_tree(self.a11y, app)
        roles["main window"] = window_node(root, "frmMain").role
        roles["tool bar"] = tool_bar(root).role
        shown = [n for n in tool_bar(root).children if n.showing]
        roles["tool bar separator"] = next(n.role for n in shown if n.role != "push button")
        click_tool_button(self.a11y, app, "모달 작업폼")
        app.wait_window(title="모달 작업폼").wait_painted()
        root = self.a11y.wait_tree(app, until=lambda r: r.has(role="push button", name="Cancel"))
        modal = window_node(root, "모달 작업폼")
        roles["modal view"] = modal.role
        roles["panel"] = modal.find(name="Panel1").role
        self.assertEqual(roles, {"login dialog": "dialog", "main window": "frame", "tool bar": "tool bar",
                                 "tool bar separator": "separator", "modal view": "dialog", "panel": "panel"},
                         root.outline())
        self.assertTrue(main.exists())

    def test_tool_bar_buttons_are_read_in_the_order_they_show(self):
        app = self.start_shell()
        log_in(self.desktop, app)
        bar = tool_bar(wait_main_tree(self.a11y, app))
        shown = [n for n in bar.children if n.showing]
        by_place = sorted(shown, key=lambda n: n.extents.x)
        self.assertEqual([n.name for n in by_place if n.role == "push button"], VIEW_COMMANDS)
        self.assertEqual([(n.role, n.name) for n in shown], [(n.role, n.name) for n in by_place], bar.outline())

    def test_work_form_controls_expose_role_name_and_state(self):
        app = self.start_shell()
        main = log_in(self.desktop, app)
        wait_main_tree(self.a11y, app)
        click_tool_button(self.a11y, app, "일반 작업폼")
        main.wait_title("appshell-일반 작업폼")
        root = self.a11y.wait_tree(app, until=lambda r: r.has(role="radio button", name="eeeee"))
        view = root.find(name="frmSub3")
        group = view.find(name="RadioGroup1", predicate=lambda n: n.role != "label")
        radios = group.find_all(role="radio button")
        self.assertEqual([n.name for n in radios], ["aaa", "bbb", "cccc", "dddd", "efefe", "eeeee"])
        for radio in radios:
            self.assertTrue({"enabled", "sensitive", "showing", "focusable"} <= radio.states, radio.states)
            self.assertFalse(radio.checked)
        # The view's only stop is the group: the keyboard is on its first button, and Tab keeps it
        # in the group rather than on the view's background.
        self.a11y.wait_node(app, role="radio button", name="aaa", states={"focused"})
        for _ in range(2):
            self.desktop.key("Tab")
            self.a11y.wait_node(app, role="radio button", states={"focused"})

        click_tool_button(self.a11y, app, "모달 작업폼")
        app.wait_window(title="모달 작업폼").wait_painted()
        root = self.a11y.wait_tree(app, until=lambda r: r.has(role="push button", name="Cancel"))
        modal = window_node(root, "모달 작업폼")
        self.assertEqual([n.name for n in modal.find_all(role="push button")], ["Button1", "OK", "Cancel"])
        self.assertIn("is-default", modal.find(role="push button", name="OK").states)
        self.assertEqual(modal.find(role="text").text, "Edit1")
        self.assertTrue(modal.find(role="text").focused)
        self.assertTrue(modal.has(role="list"), modal.outline())
        for node in modal.walk():
            if node is not modal:
                self.assertTrue({"enabled", "showing"} <= node.states, f"{node!r}: {sorted(node.states)}")
        self.a11y.click(modal.find(role="push button", name="Cancel"))
        self.a11y.wait_gone(app, role="push button", name="Cancel")
        self.assertTrue(app.running, app.describe())


if __name__ == "__main__":
    a11y.skip_if_missing()
    desktop.main()
