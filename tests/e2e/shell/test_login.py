"""The login dialog of the real program and what follows it: the main window after an accepted
login (Enter in either field submits, Escape does nothing), a message and the dialog kept after a
rejected one, the end of the program after "취소", the close box, Alt+F4 or the fifth rejection in a
row, and the report of a main window class that nobody registered (test build
appshell-e2e-noclass); the test build without a login dialog (appshell-e2e-nologin) starts at the
main window.
"""

import time

import Xlib.display
import Xlib.X

import desktop
from desktop import DesktopTestCase, Rect, deadline_seconds
from shellkit import (ATTEMPT_LIMIT, DEMO_PASSWORD, DEMO_USER, LOGIN_OUTER, MAIN_OUTER, StoreMixin,
                      center, count, dismiss, is_red, log_in, message_box, program, red_columns, red_rows,
                      type_credentials, wait_login)

# The dialog's "취소" button as its description places it (client coordinates).
CANCEL = Rect(168, 152, 75, 25)


def startup_messages(display, begin, more):
    """The startup notification messages (their texts) among the events that `display` has
    received so far: each is a _NET_STARTUP_INFO_BEGIN client message and as many
    _NET_STARTUP_INFO ones as it needs, 20 bytes each, up to a zero byte."""
    found, text = [], None
    while display.pending_events():
        event = display.next_event()
        if event.type != Xlib.X.ClientMessage or event.client_type not in (begin, more):
            continue
        if event.client_type == begin:
            text = b""
        if text is None:
            continue
        text += bytes(event.data[1])
        if b"\0" in text:
            found.append(text.split(b"\0")[0].decode())
            text = None
    return found


class LoginTest(StoreMixin, DesktopTestCase):
    def test_accepted_login_leads_to_the_main_window_with_tool_bar_and_menus(self):
        app = self.start_shell()
        login = wait_login(app)
        self.assertEqual(login.outer_geometry(), LOGIN_OUTER)
        login.screenshot("login")
        # A fixed dialog frame: a request for another size changes nothing.
        client = login.geometry()
        self.desktop.xdotool("windowsize", login.id, client.width + 100, client.height + 100)
        login.sync()
        self.assertEqual(login.outer_geometry(), LOGIN_OUTER)
        type_credentials(self.desktop, login, DEMO_USER, DEMO_PASSWORD)
        main = app.wait_window(title="frmMain")
        login.wait_gone()
        main.wait_painted()
        self.assertEqual(main.outer_geometry(), MAIN_OUTER)
        self.assertEqual([w.title for w in app.windows()], ["frmMain"])
        main.screenshot("main")

        # Two rows of red pictures: the menu bar's, one before each of its two captions (the alarm
        # clock and the arrow), and the tool bar's, one per view button below it. Nothing else red
        # in the window, and nothing in the client area below the tool bar yet.
        client = main.grab(outer=False)
        rows = red_rows(client.crop(0, 0, client.width, 80))
        self.assertEqual(len(rows), 2, rows)
        (menu_top, menu_bottom), (bar_top, bar_bottom) = rows
        self.assertEqual(len(red_columns(client.crop(0, menu_top, client.width, menu_bottom - menu_top + 1))), 2)
        self.assertEqual(len(red_columns(client.crop(0, bar_top, client.width, bar_bottom - bar_top + 1))), 3)
        self.assertEqual(count(client, is_red), count(client.crop(0, 0, client.width, 80), is_red))
        self.assertTrue(client.crop(0, 90, client.width, client.height - 90).is_blank(),
                        "the client area below the tool bar is not empty")

        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_alt_puts_the_keyboard_on_the_menu_bar(self):
        # Alt on its own lights the bar's first menu; Down opens it under its caption, Right goes
        # on to the next menu, Escape twice leaves the bar.
        app = self.start_shell()
        main = log_in(self.desktop, app)
        main.activate()
        def lit():  # pixels of the highlight's blue in the menu bar's row
            client = main.grab(outer=False)
            return count(client.crop(0, 0, client.width, 20), lambda rgb: rgb[2] > 150 and rgb[0] < 100)

        self.assertEqual(lit(), 0)
        self.desktop.key("alt")
        desktop.wait_until(lambda: lit() > 100, 10, "the menu bar's first item to be lit")
        self.desktop.screenshot("alt-only")
        self.desktop.key("Down")
        first = app.wait_popup()
        first.wait_painted()
        bar = main.geometry()
        self.assertLess(first.geometry().x - bar.x, 40, "the first menu opens under the first caption")
        self.desktop.screenshot("alt-down")
        self.desktop.key("Right")
        second = app.wait_popup(exclude=[first])
        second.wait_painted()
        self.assertGreater(second.geometry().x, first.geometry().x, "the second menu opens further right")
        self.desktop.key("Escape", "Escape")
        desktop.wait_until(lambda: not app.popups(), 10, "the menus to close")
        desktop.wait_until(lambda: lit() == 0, 10, "the menu bar to be dark again")
        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_enter_in_the_user_id_field_submits(self):
        app = self.start_shell()
        login = wait_login(app)
        login.activate()
        self.desktop.key("Tab")  # to the password field, selecting its text
        self.desktop.type_text(DEMO_PASSWORD)
        self.desktop.key("shift+Tab")  # back, selecting the user id's text
        self.desktop.type_text(DEMO_USER)
        self.desktop.key("Return")
        main = app.wait_window(title="frmMain")
        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_typing_as_soon_as_the_dialog_opens_replaces_the_user_ids_text(self):
        # The user id field has the focus when the dialog opens, and an edit field that gets the
        # focus other than by a click selects its text (AutoSelect): a person types over "Edit1"
        # without selecting it first, as Tab lets them type over the password field's text.
        app = self.start_shell()
        login = wait_login(app)
        login.activate()
        self.desktop.type_text(DEMO_USER)
        self.desktop.key("Tab")
        self.desktop.type_text(DEMO_PASSWORD)
        login.screenshot("typed-straight-away")
        self.desktop.key("Return")
        # Next comes the main window, or a message box over the dialog that refuses the login.
        main = message_box(app, login)
        self.assertEqual(main.title, "frmMain", "the login was refused: the typed user id was added to the "
                         "field's text \"Edit1\" instead of replacing it")
        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_cancel_close_box_and_alt_f4_end_the_program_with_0(self):
        ways = {
            "취소": lambda login: login.click(*center(CANCEL)),
            "close box": lambda login: login.close(),
            "alt+F4": lambda login: self.desktop.key("alt+F4"),
        }
        for way, end in ways.items():
            with self.subTest(way=way):
                app = self.start_shell(name=way)
                login = wait_login(app)
                login.activate()
                # Escape does nothing: no button of the dialog is its cancel button.
                self.desktop.key("Escape")
                login.sync()
                self.assertTrue(login.exists() and app.running, app.describe())
                self.assertEqual(app.windows(), [login])
                end(login)
                self.assertEqual(app.wait_exit(), 0, app.describe())
                self.assertEqual(app.stderr(), "")

    def test_rejected_login_shows_a_message_and_keeps_the_dialog(self):
        app = self.start_shell()
        login = wait_login(app)
        # An unknown user id, then a wrong password: each is refused with a message box, after
        # which the dialog is still there, the password field emptied and focused.
        type_credentials(self.desktop, login, "nobody", DEMO_PASSWORD)
        box = message_box(app, login)
        self.desktop.screenshot("rejected")
        self.assertTrue(login.exists())
        self.assertNotIn("frmMain", [w.title for w in app.windows()])
        dismiss(self.desktop, box)
        login.activate()
        self.desktop.key("shift+Tab")
        self.desktop.type_text(DEMO_USER)
        self.desktop.key("Tab")
        self.desktop.type_text("wrong")
        self.desktop.key("Return")
        dismiss(self.desktop, message_box(app, login))
        login.wait_painted()
        login.screenshot("after-rejections")
        # Typed straight into the field that has the focus, with nothing to type over.
        login.activate()
        self.desktop.type_text(DEMO_PASSWORD)
        self.desktop.key("Return")
        main = app.wait_window(title="frmMain")
        login.wait_gone()
        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_the_fifth_rejection_in_a_row_ends_the_program_with_0(self):
        near_misses = [("nobody", DEMO_PASSWORD), ("DEMO", DEMO_PASSWORD), (DEMO_USER, "Demo1234"),
                       (DEMO_USER, DEMO_PASSWORD + "5"), (DEMO_USER, "")]
        self.assertEqual(len(near_misses), ATTEMPT_LIMIT)
        app = self.start_shell()
        login = wait_login(app)
        for attempt, (user, password) in enumerate(near_misses, start=1):
            with self.subTest(attempt=attempt, user=user, password=password):
                # After a rejection the password field has the focus: back to the user id.
                type_credentials(self.desktop, login, user, password, click=attempt > 1)
                box = message_box(app, login)
                self.assertTrue(login.exists())
                self.assertNotIn("frmMain", [w.title for w in app.windows()])
                if attempt == ATTEMPT_LIMIT:
                    self.desktop.screenshot("attempt-limit")
                dismiss(self.desktop, box)
                if attempt < ATTEMPT_LIMIT:
                    self.assertTrue(app.running and login.exists(), app.describe())
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_unregistered_main_window_class_is_reported_and_exits_with_1(self):
        # With a login dialog, the class is looked up only after the dialog has ended.
        app = self.start_shell("APPSHELL_E2E_NOCLASS", name="accepted")
        login = wait_login(app)
        self.assertTrue(app.running)
        self.assertNotIn("TfrmNothing", app.stderr())
        type_credentials(self.desktop, login, DEMO_USER, DEMO_PASSWORD)
        box = message_box(app, login)
        login.wait_gone()
        app.wait_output(r"Class TfrmNothing not found", stream="stderr")
        box.screenshot("class-not-found")
        self.assertEqual(app.windows(), [box])
        dismiss(self.desktop, box)
        self.assertEqual(app.wait_exit(), 1, app.describe())

    def test_unregistered_main_window_class_after_a_cancelled_login_still_exits_with_1(self):
        # The main window is made also after a refused login (its loop would end at once), so the
        # lookup fails all the same.
        app = self.start_shell("APPSHELL_E2E_NOCLASS")
        login = wait_login(app)
        login.click(*center(CANCEL))
        box = message_box(app, login)
        login.wait_gone()
        app.wait_output(r"Class TfrmNothing not found", stream="stderr")
        box.screenshot("class-not-found-after-cancel")
        dismiss(self.desktop, box)
        self.assertEqual(app.wait_exit(), 1, app.describe())

    def test_a_launchers_startup_notification_ends_with_the_first_window(self):
        # A launcher that shows a busy pointer gives the program an id; the program ends the
        # notification with it once its first window is shown. The program moves the id to the
        # end of its environment while it starts; given first, ahead of every other variable, the
        # id must still reach the toolkit whole.
        watcher = Xlib.display.Display(self.desktop.display_name)
        try:
            root = watcher.screen().root
            root.change_attributes(event_mask=Xlib.X.PropertyChangeMask)
            begin = watcher.intern_atom("_NET_STARTUP_INFO_BEGIN")
            more = watcher.intern_atom("_NET_STARTUP_INFO")
            watcher.sync()
            startup_id = "appshell-e2e-launch-7_TIME0"
            app = self.start([program()], env=self.store.env, env_first={"DESKTOP_STARTUP_ID": startup_id})
            login = wait_login(app)
            expected = f"remove: ID={startup_id}"
            messages = []
            deadline = time.monotonic() + deadline_seconds(10)
            while expected not in messages and time.monotonic() < deadline:
                watcher.sync()
                messages += startup_messages(watcher, begin, more)
                time.sleep(0.02)
            self.assertIn(expected, messages)
        finally:
            watcher.close()
        login.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_without_a_login_class_the_main_window_comes_first(self):
        app = self.start([desktop.program_from_env("APPSHELL_E2E_NOLOGIN")], env=self.store.env)
        first = app.wait_window()
        first.wait_title("frmMain")
        first.wait_painted()
        self.assertEqual(app.windows(), [first])
        self.assertEqual(first.outer_geometry(), MAIN_OUTER)
        first.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())



class RefusedLoginTest(StoreMixin, DesktopTestCase):
    # Without a window manager every top-level window is the root window's child, and its mapping
    # reaches whoever listens on the root window.
    window_manager = False

    def test_after_cancel_the_main_window_is_never_mapped(self):
        watcher = Xlib.display.Display(self.desktop.display_name)
        try:
            watcher.screen().root.change_attributes(event_mask=Xlib.X.SubstructureNotifyMask)
            watcher.sync()
            app = self.start_shell()
            login = wait_login(app)
            login.click(*center(CANCEL))
            self.assertEqual(app.wait_exit(), 0, app.describe())
            watcher.sync()
            mapped = []
            while watcher.pending_events():
                event = watcher.next_event()
                if event.type == Xlib.X.MapNotify and not event.override:
                    mapped.append(event.window.id)
        finally:
            watcher.close()
        self.assertEqual(mapped, [login.id], "a window other than the login dialog was mapped")


if __name__ == "__main__":
    desktop.main()
