"""The example application 거래처 관리 (examples/customers/) as a Korean user meets it, with
ibus-hangul in Hangul mode: a customer added through the dialog with Hangul typed into its fields,
renamed in the grid in Hangul, saved with Ctrl+S, the pages turned with Ctrl+Tab, and found again
after a restart. The program logs in against its own credential store (~/.config/customers/).
"""

import os
import re
import time

import a11y
import desktop
import ime
from customerkit import NEW_CUSTOMER, REGISTER, TITLE, cell_names, data_file, make_own_store, read_file, status
from desktop import program_from_env, wait_until
from ime import InputMethodTestCase
from shellkit import DEMO_PASSWORD, HANGUL_USER, click_tool_button, wait_login


class CustomerRegisterTest(InputMethodTestCase):
    """With ibus-hangul in Hangul mode, as a Korean user types."""

    def start_register(self):
        app = self.start([program_from_env()], env={"APPSHELL_CREDENTIALS": None, "APPSHELL_PWHASH_LIMITS": "min"})
        login = wait_login(app)
        login.activate()
        self.ime.wait_focused()
        self.desktop.key("ctrl+a")
        self.ime.type_hangul(HANGUL_USER)
        self.desktop.key("Tab")
        self.desktop.type_text(DEMO_PASSWORD)  # a password field takes no composition
        self.desktop.key("Return")
        main = app.wait_window(title="frmMain")
        main.wait_painted()
        click_tool_button(self.a11y, app, REGISTER)
        main.wait_title(TITLE)
        self.a11y.wait_node(app, role="table", states={"focused"}, managed_children=40)
        return app, main

    def test_a_customer_added_in_hangul_is_found_again_after_a_restart(self):
        store = make_own_store(self.desktop, HANGUL_USER, DEMO_PASSWORD)
        app, main = self.start_register()
        self.assertTrue(os.path.exists(data_file(self.desktop)), app.describe())
        self.assertTrue(os.path.exists(store))
        root = self.a11y.tree(app, managed_children=40)
        self.assertTrue(status(root).startswith("거래처 0곳"), root.outline())

        # Ctrl+N opens the dialog over the main window; the code field has the focus, and puts the
        # input method into Latin mode (ImeMode = imAlpha): the keys arrive as letters. The name
        # fields put it back into Hangul mode.
        self.desktop.key("ctrl+n")
        dialog = app.wait_window(title=NEW_CUSTOMER)
        dialog.wait_painted()
        self.a11y.wait_node(app, role="text", name="코드", states={"focused"})
        self.desktop.type_text("C100")
        self.a11y.wait_node(app, role="text", name="코드", predicate=lambda n: n.text == "C100")
        self.desktop.key("Tab")
        self.ime.type_hangul("새봄유통")
        self.desktop.key("Tab")
        self.ime.type_hangul("박지민")
        self.desktop.key("Tab")
        self.a11y.wait_node(app, role="text", name="대표자", predicate=lambda n: n.text == "박지민")
        self.desktop.park_pointer()
        dialog.wait_painted()
        dialog.screenshot("new-customer")
        self.desktop.key("Return")  # the default button 확인
        dialog.wait_gone()

        # The register shows the customer; its name cell has the keyboard. Hangul typed there opens
        # the cell's editor and goes in through the input method, syllable after syllable; Enter
        # hands the last one over and closes the editor.
        self.a11y.wait_node(app, role="table cell", name="새봄유통", states={"focused"}, managed_children=40)
        main.activate()
        self.ime.type_hangul("봄빛유통")
        self.desktop.key("Return")
        root = self.a11y.wait_tree(app, until=lambda r: "봄빛유통" in cell_names(r), managed_children=40,
                                   what="the name typed into the grid")
        self.assertEqual(cell_names(root)[:2], ["C100", "봄빛유통"])
        self.assertIn("저장하지 않은 변경 1건", status(root), root.outline())
        self.desktop.park_pointer()
        main.wait_painted()
        main.screenshot("list-edited")
        self.assertEqual(read_file(data_file(self.desktop))[1], [("C100", "새봄유통", "박지민", 1)])

        self.desktop.key("ctrl+s")
        wait_until(lambda: read_file(data_file(self.desktop))[1] == [("C100", "봄빛유통", "박지민", 1)], 10,
                   "the save in the data file")
        self.a11y.wait_gone(app, role="status bar", name=re.compile("저장하지 않은 변경"))

        # Ctrl+Tab turns to 상세, whose first field takes the keyboard; Ctrl+Shift+Tab back.
        self.desktop.key("ctrl+Tab")
        name = self.a11y.wait_node(app, role="text", name="상호", states={"focused"})
        self.assertEqual(name.text, "봄빛유통")
        root = self.a11y.tree(app)
        self.assertEqual(root.find(role="text", name="대표자").text, "박지민")
        # The tab list is named by the page it shows.
        self.assertEqual(root.find(role="page tab list").name, "상세", root.outline())
        main.wait_painted()
        main.screenshot("detail")
        self.desktop.key("ctrl+shift+Tab")
        self.a11y.wait_node(app, role="table", states={"focused"}, managed_children=40)

        main.close()  # saved: nothing to ask
        self.assertEqual(app.wait_exit(), 0, app.describe())

        app, main = self.start_register()
        root = self.a11y.tree(app, managed_children=40)
        self.assertEqual(cell_names(root), ["C100", "봄빛유통", "", time.strftime("%Y-%m-%d"), "예"], root.outline())
        self.assertTrue(status(root).startswith("거래처 1곳"), root.outline())
        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())
        self.assertEqual(read_file(data_file(self.desktop), copy=False), ("ok", [("C100", "봄빛유통", "박지민", 1)]))


if __name__ == "__main__":
    ime.skip_if_missing()
    a11y.skip_if_missing("input-method")
    desktop.main()
