"""The view commands of the real program, used with real clicks on its menu bar and tool bar (where
the accessible tree places them): the commands at start, a normal view embedded below the tool bar
with its menu merged and its command disabled, its replacement by another, "현재작업닫기", and the
modal view as a dialog centred over the main window.
"""

import a11y
import desktop
from a11y import AccessibilityTestCase
from desktop import Rect, wait_until
from shellkit import (BASIC_ITEMS, BUTTON_HEIGHT, BUTTON_WIDTH, MAIN_OUTER, MENU_BAR, MERGED_MENU_BAR, MODAL_CANCEL,
                      MODAL_OK, MODAL_SIZE, VIEW_COMMANDS, StoreMixin, below_the_edit_field, center, choose,
                      click_tool_button, command_item, count, is_dark, is_red, log_in, menu_entries, menu_items,
                      tool_bar, tool_buttons, wait_main_tree)

def below_tool_bar(main, root):
    """The main window's client area below its tool bar, in screen coordinates."""
    client, bar = main.geometry(), tool_bar(root).extents
    return Rect(client.x, bar.bottom, client.width, client.bottom - bar.bottom)


class ViewsTest(StoreMixin, AccessibilityTestCase):
    def start_main(self):
        app = self.start_shell()
        main = log_in(self.desktop, app)
        return app, main, wait_main_tree(self.a11y, app)

    def commands_enabled(self, root):
        """{command: (menu item enabled, tool button enabled)}"""
        buttons = {n.name: n for n in tool_buttons(root)}
        return {name: (command_item(root, name).enabled, buttons[name].enabled and buttons[name].sensitive)
                for name in VIEW_COMMANDS}

    def assert_enabled(self, root, disabled=()):
        expected = {name: (name not in disabled,) * 2 for name in VIEW_COMMANDS}
        self.assertEqual(self.commands_enabled(root), expected, root.outline())

    def grab_screen_rect(self, rect):
        return self.desktop.grab(rect.x, rect.y, rect.width, rect.height)

    def test_maximising_from_the_title_bar_fills_the_screen_and_restoring_gives_the_designed_bounds(self):
        app, main, root = self.start_main()
        self.assertEqual(main.outer_geometry(), MAIN_OUTER)
        maximised = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}

        def double_click_title():
            outer, client = main.outer_geometry(), main.geometry()
            self.desktop.move_pointer(outer.x + outer.width // 2, outer.y + (client.y - outer.y) // 2)
            self.desktop.xdotool("click", "--repeat", 2, "--delay", 60, 1)
            self.desktop.park_pointer()

        def settled(state):
            wait_until(lambda: (main.state() >= maximised) == state, 10, f"maximised={state}: {main.state()}")
            main.sync()
            main.wait_painted()

        def assert_tool_bar_spans(client):
            root = wait_main_tree(self.a11y, app)
            bar = tool_bar(root).extents
            self.assertEqual((bar.x, bar.width), (client.x, client.width), root.outline())

        double_click_title()
        settled(True)
        # Still maximised once the program has handled the new size and frame, and inside the screen.
        self.assertGreaterEqual(main.state(), maximised)
        outer = main.outer_geometry()
        self.assertEqual((outer.x, outer.width), (0, self.desktop.width), outer)
        self.assertTrue(0 <= outer.y and outer.bottom <= self.desktop.height, outer)
        assert_tool_bar_spans(main.geometry())
        main.screenshot("maximised")

        double_click_title()
        settled(False)
        self.assertEqual(main.outer_geometry(), MAIN_OUTER)
        assert_tool_bar_spans(main.geometry())
        main.screenshot("restored")

    def test_commands_at_start_in_the_menu_and_on_the_tool_bar(self):
        app, main, root = self.start_main()
        self.assertEqual(menu_entries(root), MENU_BAR, root.outline())
        self.assertEqual(menu_items(root, "기본메뉴"), BASIC_ITEMS)
        self.assertEqual(menu_items(root, "작업폼메뉴"), VIEW_COMMANDS)
        self.assert_enabled(root)

        # The tool bar spans the client area right below the menu bar.
        client, bar = main.geometry(), tool_bar(root).extents
        menu = root.find(role="menu bar").extents
        self.assertEqual((bar.x, bar.width, bar.y), (client.x, client.width, menu.bottom), root.outline())

        # The view buttons side by side from the left in registration order, all of one size, then
        # the separator and nothing after it.
        buttons = tool_buttons(root)
        self.assertEqual([b.name for b in buttons], VIEW_COMMANDS)
        self.assertEqual(buttons[0].extents.x, bar.x)
        for left, right in zip(buttons, buttons[1:]):
            self.assertEqual(right.extents.x, left.extents.right, root.outline())
        self.assertEqual({(b.extents.y, b.extents.width, b.extents.height) for b in buttons},
                         {(bar.y, buttons[0].extents.width, BUTTON_HEIGHT)})
        self.assertGreaterEqual(buttons[0].extents.width, BUTTON_WIDTH)
        others = [n for n in tool_bar(root).children if n.role != "push button" and n.showing]
        self.assertEqual(len(others), 1, tool_bar(root).outline())
        separator = others[0].extents
        self.assertEqual(separator.x, buttons[-1].extents.right)
        self.assertLess(separator.width, buttons[0].extents.width)

        # Each caption under its picture: the red of the picture in the upper half of the
        # button, dark caption pixels below the picture.
        self.desktop.park_pointer()
        main.wait_painted()
        for button in buttons:
            with self.subTest(button=button.name):
                image = self.grab_screen_rect(button.extents)
                red_rows = [y for y in range(image.height)
                            if any(is_red(image.pixel(x, y)) for x in range(image.width))]
                self.assertTrue(red_rows, "no picture")
                self.assertLess(max(red_rows), image.height // 2 + 2)
                caption = image.crop(0, max(red_rows) + 2, image.width, image.height - max(red_rows) - 2)
                self.assertGreater(count(caption, is_dark), 20, "no caption under the picture")
        main.screenshot("tool-bar")

        # Hovering a button shows its hint, the command's caption, in a tool tip.
        for button in (buttons[1], buttons[0]):
            with self.subTest(tool_tip=button.name):
                self.desktop.move_pointer(*button.center())
                tip = self.a11y.wait_node(app, role="tool tip", name=button.name)
                self.assertTrue(tip.showing, tip.states)
                self.assertTrue(app.popups())
                self.desktop.park_pointer()
                self.a11y.wait_gone(app, role="tool tip")

        # The real menu opens on a real click, its items top to bottom in the same order.
        choose_menu = self.a11y.wait_node(app, role="menu item", name="작업폼메뉴",
                                          predicate=lambda n: n.parent.role == "menu bar")
        self.a11y.click(choose_menu)
        shown = self.a11y.wait_tree(app, until=lambda r: all(
            command_item(r, name).showing for name in VIEW_COMMANDS))
        tops = [command_item(shown, name).extents.y for name in VIEW_COMMANDS]
        self.assertEqual(tops, sorted(tops))
        app.wait_popup()
        self.desktop.screenshot("commands-menu")
        self.desktop.key("Escape")
        wait_until(lambda: not app.popups(), 10, "the menu to close")
        self.assertEqual(main.title, "frmMain")

    def test_normal_view_is_embedded_merged_disabled_then_replaced_and_closed(self):
        app, main, root = self.start_main()
        area = below_tool_bar(main, root)

        choose(self.a11y, app, "작업폼메뉴", "일반 작업폼 1")
        main.wait_title("appshell-일반 작업폼 1")
        root = self.a11y.wait_tree(app, until=lambda r: r.has(name="frmSub1")
                                   and r.has(role="text", states={"focused"}))
        view = root.find(name="frmSub1")
        self.assertEqual(view.extents, area, root.outline())
        panel = view.find(name="Panel1")
        self.assertEqual((panel.extents.x, panel.extents.y, panel.extents.width), (area.x, area.y, area.width))
        # The view has the focus: its first edit field.
        self.assertEqual(view.find(role="text", states={"focused"}).text, "Edit1")
        self.assertEqual(menu_entries(root), MERGED_MENU_BAR, root.outline())
        self.assertEqual(menu_items(root, "xxxxx"), ["sdsdfs", "sdfdf"])
        self.assertEqual(menu_items(root, "dfefef"), ["fefef"])
        self.assert_enabled(root, disabled={"일반 작업폼 1"})
        self.assertEqual([w.title for w in app.windows()], ["appshell-일반 작업폼 1"])

        # The disabled button is drawn greyed: no red left in its picture.
        self.desktop.park_pointer()
        main.wait_painted()
        buttons = {b.name: b for b in tool_buttons(root)}
        self.assertEqual(count(self.grab_screen_rect(buttons["일반 작업폼 1"].extents), is_red), 0)
        self.assertGreater(count(self.grab_screen_rect(buttons["모달 작업폼"].extents), is_red), 10)
        main.screenshot("view-1")

        # The other normal view replaces it: the first one's menus go, its command comes back.
        click_tool_button(self.a11y, app, "일반 작업폼")
        main.wait_title("appshell-일반 작업폼")
        root = self.a11y.wait_tree(app, until=lambda r: r.has(name="frmSub3") and not r.has(name="frmSub1"))
        view = root.find(name="frmSub3")
        self.assertEqual(view.extents, area, root.outline())
        radio = view.find(name="RadioGroup1")
        self.assertEqual((radio.extents.x - area.x, radio.extents.y - area.y), (336, 40))
        self.assertEqual(menu_entries(root), MENU_BAR, root.outline())
        self.assert_enabled(root, disabled={"일반 작업폼"})
        self.desktop.park_pointer()
        main.wait_painted()
        main.screenshot("view-3")

        # "현재작업닫기" closes it; the caption still names it.
        choose(self.a11y, app, "기본메뉴", "현재작업닫기")
        root = self.a11y.wait_tree(app, until=lambda r: not r.has(name="frmSub3"))
        self.assert_enabled(root)
        self.assertEqual(menu_entries(root), MENU_BAR)
        self.assertEqual(main.title, "appshell-일반 작업폼")
        self.desktop.park_pointer()
        main.wait_painted()
        self.assertTrue(self.grab_screen_rect(area).is_blank(), "something is left below the tool bar")
        main.screenshot("view-closed")

        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_a_click_beside_the_menu_bar_after_alt_gives_the_keyboard_back(self):
        # Alt lights the bar and gives it the keyboard; a click anywhere else in the window leaves
        # it dark again, and the keys go where they went before Alt.
        app, main, root = self.start_main()
        main.activate()

        def lit():  # pixels of the highlight's blue in the menu bar's row
            client = main.grab(outer=False)
            return count(client.crop(0, 0, client.width, 20), lambda rgb: rgb[2] > 150 and rgb[0] < 100)

        def alt_then_click(x, y):
            self.desktop.key("alt")
            wait_until(lambda: lit() > 100, 10, "the menu bar's first item to be lit")
            main.click(x, y)
            wait_until(lambda: lit() == 0, 10, "the menu bar to be dark again")

        # Nothing had the keyboard: Down after the click opens no menu.
        area = below_tool_bar(main, root)
        client = main.geometry()
        alt_then_click(area.x - client.x + area.width // 2, area.y - client.y + area.height // 2)
        self.desktop.key("Down")
        main.sync()
        self.assertEqual(app.popups(), [])

        # The view's edit field had it: a click on its panel, which takes no focus, gives it back.
        choose(self.a11y, app, "작업폼메뉴", "일반 작업폼 1")
        root = self.a11y.wait_tree(app, until=lambda r: r.has(role="text", states={"focused"}))
        panel = root.find(name="Panel1").extents
        alt_then_click(panel.x - client.x + 20, panel.y - client.y + panel.height // 2)
        self.desktop.type_text("x")
        root = self.a11y.wait_tree(app, until=lambda r: r.has(role="text", states={"focused"},
                                                              predicate=lambda n: "x" in (n.text or "")))
        self.assertEqual(app.popups(), [], root.outline())
        main.screenshot("alt-then-click")

        # The window goes inactive while the bar has the keyboard and comes back: Qt gives the bar
        # the focus again but reads no keys with it; the keys go to the field once more.
        self.desktop.key("alt")
        wait_until(lambda: lit() > 100, 10, "the menu bar's first item to be lit")
        self.desktop.park_pointer()
        self.desktop.xdotool("click", 1)  # on the empty desktop
        wait_until(lambda: self.desktop.active_window() != main.id, 10, "the window to go inactive")
        # And for the program: Qt holds a focus-out back for 100 ms in case the focus comes straight
        # back, and a window that has it again by then (a program behind on its events under load
        # reads both at once) never went inactive for Qt, whose bar keeps the keyboard. Taking the
        # deactivation, Qt ends the bar's keyboard mode.
        wait_until(lambda: lit() == 0, 10, "the program to take its window's deactivation")
        main.activate()
        self.desktop.type_text("y")
        root = self.a11y.wait_tree(app, until=lambda r: r.has(role="text", states={"focused"},
                                                              predicate=lambda n: "xy" in (n.text or "")))
        self.assertEqual(lit(), 0)
        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_embedded_view_follows_the_size_of_the_main_window(self):
        app, main, root = self.start_main()
        choose(self.a11y, app, "작업폼메뉴", "일반 작업폼 1")
        main.wait_title("appshell-일반 작업폼 1")
        # At 150 pixels two tool buttons no longer fit side by side: the bar takes a row for each,
        # and the view starts below the last one.
        for width, height, rows in ((1000, 700, 1), (150, 480, 3), (640, 480, 1)):
            with self.subTest(size=(width, height)):
                self.desktop.xdotool("windowsize", main.id, width, height)
                wait_until(lambda: tuple(main.geometry())[2:] == (width, height), 10, "the new size")
                root = self.a11y.wait_tree(app, until=lambda r: r.has(name="frmSub1")
                                           and r.find(name="frmSub1").extents.width == width
                                           and tool_bar(r).extents.height == rows * BUTTON_HEIGHT)
                area = below_tool_bar(main, root)
                bar = tool_bar(root).extents
                self.assertEqual(bar.width, width)
                buttons = tool_buttons(root)
                self.assertEqual(len({b.extents.y for b in buttons}), rows, root.outline())
                for button in buttons:  # every one whole, none cut off at the window's edge
                    self.assertLessEqual(button.extents.right, bar.right, button.name)
                    self.assertLessEqual(button.extents.bottom, bar.bottom, button.name)
                self.assertEqual(root.find(name="frmSub1").extents, area, root.outline())
                panel = root.find(name="Panel1").extents
                self.assertEqual((panel.x, panel.y, panel.width), (area.x, area.y, width))
                if rows > 1:
                    self.desktop.park_pointer()
                    main.wait_painted()
                    main.screenshot("view-1-narrow")
        self.desktop.park_pointer()
        main.wait_painted()
        main.screenshot("view-1-resized")
        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_close_current_work_without_a_view_changes_nothing(self):
        app, main, root = self.start_main()
        area = below_tool_bar(main, root)
        self.desktop.park_pointer()
        before = main.wait_painted()
        choose(self.a11y, app, "기본메뉴", "현재작업닫기")
        wait_until(lambda: not app.popups(), 10, "the menu to close")
        self.desktop.park_pointer()
        main.sync()
        after = main.wait_painted()
        self.assertEqual(after.rgb, before.rgb, "the main window changed")
        self.assertEqual(main.title, "frmMain")
        self.assertTrue(self.grab_screen_rect(area).is_blank())
        self.assert_enabled(self.a11y.tree(app))
        self.assertTrue(app.running, app.describe())

    def test_modal_view_is_a_centred_dialog_that_ok_cancel_and_enter_close(self):
        app, main, _root = self.start_main()
        self.assertEqual(main.outer_geometry(), MAIN_OUTER)
        width, height = MODAL_SIZE
        centred = Rect(MAIN_OUTER.x + (MAIN_OUTER.width - width) // 2,
                       MAIN_OUTER.y + (MAIN_OUTER.height - height) // 2, width, height)
        self.assertEqual(centred, Rect(471, 285, 455, 379))

        def open_by_menu():
            choose(self.a11y, app, "작업폼메뉴", "모달 작업폼")

        def open_by_button():
            click_tool_button(self.a11y, app, "모달 작업폼")

        cases = [
            ("menu", open_by_menu, "OK", lambda dialog: dialog.click(*center(MODAL_OK))),
            ("tool button", open_by_button, "Cancel", lambda dialog: dialog.click(*center(MODAL_CANCEL))),
            ("menu", open_by_menu, "Enter", lambda dialog: (dialog.activate(), self.desktop.key("Return"))),
        ]
        for index, (opened_by, open_it, closed_by, close_it) in enumerate(cases):
            with self.subTest(opened_by=opened_by, closed_by=closed_by):
                open_it()
                dialog = app.wait_window(title="모달 작업폼")
                shown = dialog.wait_painted()
                self.assertEqual(dialog.outer_geometry(), centred)
                dialog.screenshot(f"modal-{index + 1}")
                if index == 0:
                    self.desktop.screenshot("modal-over-main")
                    # Escape is not bound to Cancel; the main window takes no clicks meanwhile.
                    dialog.activate()
                    self.desktop.key("Escape")
                    dialog.sync()
                    self.assertTrue(dialog.exists())
                    click_tool_button(self.a11y, app, "일반 작업폼 1")
                    main.sync()
                    self.assertTrue(dialog.exists())
                    # It stays over the main window and keeps the focus; its frame is fixed.
                    self.assertEqual(below_the_edit_field(dialog.grab(outer=False)), below_the_edit_field(shown))
                    self.assertEqual(self.desktop.active_window(), dialog.id)
                    client = dialog.geometry()
                    self.desktop.xdotool("windowsize", dialog.id, client.width + 100, client.height + 100)
                    dialog.sync()
                    self.assertEqual(dialog.outer_geometry(), centred)
                    # It has no minimise box; minimised all the same (the window manager offers it
                    # to every window), it comes straight back instead of leaving the program
                    # waiting behind a window no one can reach.
                    self.desktop.xdotool("windowminimize", dialog.id)
                    dialog.sync()
                    wait_until(lambda: dialog.viewable() and "_NET_WM_STATE_HIDDEN" not in dialog.state(), 10,
                               f"the modal view to come back: {dialog.state()}")
                    wait_until(lambda: self.desktop.active_window() == dialog.id, 10, "the modal view to be active")
                    self.assertEqual(dialog.outer_geometry(), centred)
                # A modal view changes nothing of the main window.
                self.assertEqual(main.title, "frmMain")
                self.assert_enabled(self.a11y.tree(app))
                close_it(dialog)
                dialog.wait_gone()
                self.assertTrue(app.running, app.describe())
                self.assertEqual([w.title for w in app.windows()], ["frmMain"])
        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())


if __name__ == "__main__":
    a11y.skip_if_missing()
    desktop.main()
