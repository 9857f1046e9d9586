"""The real program on the desktops people use besides openbox.

Under the window manager that APPSHELL_E2E_WINDOW_MANAGER names (openbox, mutter, kwin; CTest runs
this file once for each): the login dialog's message box and the modal view belong to the window
they interrupt (WM_TRANSIENT_FOR), the modal view is centred over the main window and stays over
it after a click on the main window, and the close box and Alt+F4 end the program with 0.

On weston, native Wayland and XWayland (APPSHELL_E2E_WINDOW_MANAGER=weston): the modal view stays
over the main window after a click on it (its pixels unchanged) and OK closes it; with both
displays set and no platform named, the program runs on X11 (XWayland) by itself.
"""

import os
import sys
import unittest

import Xlib.Xatom

import desktop
import wayland
from desktop import DesktopTestCase, Rect, window_manager_missing
from shellkit import (DEMO_PASSWORD, DEMO_USER, MODAL_OK, MODAL_SIZE, StoreMixin, below_the_edit_field, center, red_rows,
                      dismiss, message_box, program, tool_button_center, type_credentials, wait_login)

KIND = os.environ.get("APPSHELL_E2E_WINDOW_MANAGER", "openbox")
APP_ID = "org.example.appshell"
MODAL_BUTTON = 1  # the tool bar's second button opens "모달 작업폼"


def skip_unless_available():
    missing = wayland.missing() if KIND == "weston" else window_manager_missing(KIND)
    if missing:
        print(f"skipped: {KIND} needs {', '.join(missing)} (scripts/install-deps)", file=sys.stderr)
        sys.exit(77)


class WindowManagerTest(StoreMixin, DesktopTestCase):
    window_manager = KIND if KIND != "weston" else True

    def transient_for(self, window):
        value = self.desktop._prop(window.id, "WM_TRANSIENT_FOR", Xlib.Xatom.WINDOW)
        return value[0] if value else None

    def stacked_above(self, upper, lower):
        stacking = self.desktop._prop(self.desktop.root, "_NET_CLIENT_LIST_STACKING", Xlib.Xatom.WINDOW) or []
        return stacking.index(upper.id) > stacking.index(lower.id)

    def test_dialogs_belong_to_their_window_stay_over_it_and_the_program_closes(self):
        d = self.desktop
        app = self.start_shell()
        login = wait_login(app)
        # Nothing to interrupt yet: the login dialog belongs to none of the program's windows.
        self.assertNotIn(self.transient_for(login), [w.id for w in app.windows()])
        # A refused login: the message box belongs to the login dialog.
        type_credentials(d, login, DEMO_USER, "wrong")
        box = message_box(app, login)
        self.assertEqual(self.transient_for(box), login.id)
        dismiss(d, box)
        # The password field is emptied and has the focus again.
        login.activate()
        d.type_text(DEMO_PASSWORD)
        d.key("Return")
        main = app.wait_window(title="frmMain")
        shown = main.wait_painted()

        main.click(*tool_button_center(shown, MODAL_BUTTON))
        dialog = app.wait_window(title="모달 작업폼")
        before = dialog.wait_painted()
        d.screenshot(f"modal-{KIND}")
        self.assertEqual(self.transient_for(dialog), main.id)
        outer, frame = main.outer_geometry(), dialog.outer_geometry()
        width, height = MODAL_SIZE
        self.assertEqual((frame.width, frame.height), (width, height))
        self.assertLessEqual(abs(frame.x - (outer.x + (outer.width - width) // 2)), 3, (frame, outer))
        self.assertLessEqual(abs(frame.y - (outer.y + (outer.height - height) // 2)), 3, (frame, outer))

        # A click on the main window, beside the dialog, leaves the dialog on top.
        client = main.geometry()
        spot = (20, client.height - 20)
        self.assertFalse(frame.contains(Rect(client.x + spot[0], client.y + spot[1], 1, 1)))
        main.click(*spot)
        main.sync()
        dialog.sync()
        self.assertTrue(self.stacked_above(dialog, main), "the main window went over the modal view")
        d.park_pointer()
        after = dialog.wait_painted()
        self.assertEqual(below_the_edit_field(after), below_the_edit_field(before))
        d.screenshot(f"modal-{KIND}-after-click")

        dialog.click(*center(MODAL_OK))
        dialog.wait_gone()
        main.close()  # the close box's request
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_alt_f4_closes_the_main_window(self):
        app = self.start([program("APPSHELL_E2E_NOLOGIN")])
        main = app.wait_window(title="frmMain")
        main.wait_painted()
        main.activate()
        self.desktop.key("alt+F4")
        self.assertEqual(app.wait_exit(), 0, app.describe())


class WestonTest(DesktopTestCase):
    window_manager = False

    def check_modal_view_stays_on_top(self, weston, app, xwayland):
        main = weston.wait_surface("frmMain", pid=None if xwayland else app.pid)
        client = weston_client(weston, app, main, xwayland)
        image = weston.wait_steady(client, shows=has_tool_bar)
        x, y = tool_button_center(image, MODAL_BUTTON)
        weston.click(client.x + x, client.y + y)
        dialog = weston.wait_surface("모달 작업폼", pid=None if xwayland else app.pid)
        dialog_client = weston_client(weston, app, dialog, xwayland)
        before = weston.wait_steady(dialog_client, shows=has_form_colour)
        self.desktop.screenshot("weston-" + ("xwayland" if xwayland else "wayland") + "-modal")
        self.assertLess(dialog.z, weston.wait_surface("frmMain", pid=None if xwayland else app.pid).z)

        # A click on the main window where the dialog is not.
        spot = (client.x + 20, client.bottom - 20)
        self.assertFalse(dialog.rect.contains(Rect(*spot, 1, 1)))
        weston.click(*spot)
        main = weston.wait_surface("frmMain", pid=None if xwayland else app.pid)
        dialog = weston.wait_surface("모달 작업폼", pid=None if xwayland else app.pid)
        self.assertLess(dialog.z, main.z, "the main window went over the modal view")
        weston.move_pointer(0, 0)
        after = weston.wait_steady(dialog_client)
        self.desktop.screenshot("weston-" + ("xwayland" if xwayland else "wayland") + "-after-click")
        self.assertEqual(below_the_edit_field(after), below_the_edit_field(before),
                         "the modal view's pixels changed: something went over it")

        weston.click(dialog_client.x + center(MODAL_OK)[0], dialog_client.y + center(MODAL_OK)[1])
        weston.wait_surface_gone("모달 작업폼", pid=None if xwayland else app.pid)
        self.assertTrue(app.running, app.describe())
        return main

    def test_native_wayland_and_xwayland(self):
        weston = wayland.Weston(self.desktop, xwayland=True)
        with self.subTest("native Wayland"):
            app = self.start([program("APPSHELL_E2E_NOLOGIN")], env=weston.env(native=True), name="wayland")
            main = self.check_modal_view_stays_on_top(weston, app, xwayland=False)
            # The desktop file name is the Wayland window's application id.
            self.assertEqual(main.app_id, APP_ID)
            self.assertEqual(weston.x_window_ids(app.pid), [])
            app.kill()
        with self.subTest("XWayland"):
            app = self.start([program("APPSHELL_E2E_NOLOGIN")], env=weston.env(native=False), name="xwayland")
            self.check_modal_view_stays_on_top(weston, app, xwayland=True)
            app.kill()


def has_tool_bar(image):
    """A picture of the main window's client area: the menu bar's and the tool bar's red pictures."""
    return len(red_rows(image.crop(0, 0, image.width, 80))) >= 2


def has_form_colour(image):
    """A form's client area: its top-left corner in the form's flat colour (clBtnFace), not weston's
    patterned wallpaper."""
    return image.crop(0, 0, 24, 24).is_blank() and min(image.pixel(0, 0)) > 200


def weston_client(weston, app, surface, xwayland):
    """The client area of a window on weston: its opaque part on Wayland; on XWayland, the X
    window's own geometry (weston's frame around it is its own)."""
    if not xwayland:
        return surface.client
    # The program chose X11 by itself: its windows are XWayland's.
    ids = desktop.wait_until(lambda: [w for w in weston.x_window_ids(app.pid) if weston.x_title(w) == surface.title],
                             10, f"the X window titled {surface.title!r} on XWayland")
    if surface.title == "모달 작업폼":
        main = [w for w in weston.x_window_ids(app.pid) if weston.x_title(w) == "frmMain"]
        assert weston.x_property(ids[0], "WM_TRANSIENT_FOR") == f"window id # {hex(main[0])}", \
            weston.x_property(ids[0], "WM_TRANSIENT_FOR")
    # weston's window manager places the X window once it maps it: wait until it sits in its frame.
    return desktop.wait_until(lambda: (lambda g: g if weston.wait_surface(surface.title).rect.contains(g) else None)(
        weston.x_geometry(ids[0])), 10, f"the X window titled {surface.title!r} in weston's frame")


if __name__ == "__main__":
    skip_unless_available()
    if KIND == "weston":
        unittest.main(defaultTest="WestonTest", verbosity=2)
    else:
        unittest.main(defaultTest="WindowManagerTest", verbosity=2)
