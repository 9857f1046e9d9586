"""Hangul typed through a real input method (ibus with its Hangul engine, in Hangul mode) into the
edit fields of the real program: the login dialog's user id, checked by the credential check
itself (the store knows the user "한글"), and a work form's edit field, read back over AT-SPI.
"""

import a11y
import desktop
import ime
from ime import InputMethodTestCase
from shellkit import DEMO_PASSWORD, HANGUL_USER, StoreMixin, choose, wait_login, wait_main_tree


class HangulTest(StoreMixin, InputMethodTestCase):
    store_users = ((HANGUL_USER, DEMO_PASSWORD),)

    def test_hangul_user_id_reaches_the_credential_check(self):
        app = self.start_shell()
        login = wait_login(app)
        login.activate()
        self.ime.wait_focused()
        self.desktop.key("ctrl+a")
        self.ime.type_hangul(HANGUL_USER)
        # The last syllable is still being composed until the focus moves on.
        self.a11y.wait_node(app, role="text", name="사용자id", predicate=lambda n: n.text == HANGUL_USER[:-1])
        login.screenshot("composing")
        self.desktop.key("Tab")
        self.a11y.wait_node(app, role="text", name="사용자id", predicate=lambda n: n.text == HANGUL_USER)
        self.a11y.wait_node(app, role="password text", name="암호", states={"focused"})
        login.screenshot("committed")
        # A password field takes no composition: these keys arrive as they are.
        self.desktop.type_text(DEMO_PASSWORD)
        self.desktop.key("Return")
        main = app.wait_window(title="frmMain")
        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_hangul_in_a_work_forms_edit_field(self):
        app = self.start_shell()
        login = wait_login(app)
        login.activate()
        self.ime.wait_focused()
        self.desktop.key("ctrl+a")
        self.ime.type_hangul(HANGUL_USER)
        self.desktop.key("Tab")
        self.desktop.type_text(DEMO_PASSWORD)
        self.desktop.key("Return")
        main = app.wait_window(title="frmMain")
        main.wait_painted()
        wait_main_tree(self.a11y, app)
        choose(self.a11y, app, "작업폼메뉴", "일반 작업폼 1")
        main.wait_title("appshell-일반 작업폼 1")
        # The view's first field has the focus when it opens.
        self.a11y.wait_node(app, role="text", states={"focused"}, predicate=lambda n: n.text == "Edit1")
        main.activate()
        self.ime.wait_focused()
        self.desktop.key("ctrl+a")
        self.ime.type_hangul("값이 많다")
        self.desktop.key("Tab")
        self.a11y.wait_node(app, role="text", predicate=lambda n: n.text == "값이 많다")
        main.screenshot("view-hangul")
        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())


if __name__ == "__main__":
    ime.skip_if_missing()
    a11y.skip_if_missing("input-method")
    desktop.main()
