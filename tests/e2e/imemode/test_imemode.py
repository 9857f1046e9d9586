"""Fields that switch the input method as they get the focus, in a program on the form-library layer
(imemode/: a name field of imHanguel, a code field of imAlpha, a field of imDisable and a button "끝"
that prints the three texts and ends the program), with the two Korean input methods of Linux:
ibus with its Hangul engine, and fcitx5 with its.

Each run starts with the input method in Latin mode, so that the first field's Hangul is the
program's doing; nobody presses the Hangul key.  Keys are typed only once the input method is in
the mode the field asked for, as the input method itself says: ibus's panel (a stand-in that hears
what a desktop's panel hears) and fcitx5-remote.

APPSHELL_E2E_IME chooses the input method: "ibus" or "fcitx5".
"""

import os
import sys

import desktop
import fcitx
import ime
from desktop import DesktopTestCase, program_from_env

TITLE = "입력 모드"
# Where the description puts the field of imDisable (client coordinates).
PLAIN_FIELD = (100 + 100, 88 + 10)

EXPECTED = "name=값\ncode=gksrmf\nplain=gksrmf\n"


class ImeModeSteps:
    """The same steps with either input method; the test class says how to wait for a mode."""

    def wait_hangul(self):
        raise NotImplementedError

    def wait_latin(self):
        raise NotImplementedError

    def program_env(self):
        raise NotImplementedError

    def focused(self):
        """Waits until the program's input context has the input method's focus."""

    def test_each_field_puts_the_input_method_in_its_mode(self):
        app = self.start([program_from_env()], env=self.program_env())
        window = app.wait_window(title=TITLE)
        window.wait_painted()
        window.activate()
        self.focused()

        # The name field has the focus as the window opens: Hangul, from Latin.
        self.wait_hangul()
        self.desktop.type_text("gksrmf")
        window.screenshot("name-hangul")
        # Tab to the code field (commits 글): Latin.
        self.desktop.key("Tab")
        self.wait_latin()
        self.desktop.type_text("gksrmf")
        window.screenshot("code-latin")
        # Back to the name field, whose text Tab selects: Hangul again.
        self.desktop.key("shift+Tab")
        self.wait_hangul()
        self.desktop.type_text("rkqt")
        window.screenshot("name-again")
        # Shift+Tab to the button commits 값. Then a click on the field that takes no input
        # method: the input method stays in Hangul mode, and the keys arrive as they are.
        self.desktop.key("shift+Tab")
        window.click(*PLAIN_FIELD)
        self.after_click_on_plain()
        self.desktop.type_text("gksrmf")
        window.screenshot("plain-latin")
        self.desktop.key("Return")  # the default button
        self.assertEqual(app.wait_exit(), 0, app.describe())
        self.assertIn(EXPECTED, app.stdout(), app.describe())

    def after_click_on_plain(self):
        pass


class IBusImeModeTest(ImeModeSteps, DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.ime = ime.InputMethod(self.desktop, initial_mode="latin", panel=True)
        self.addCleanup(self.ime.close)

    def program_env(self):
        return self.ime.env

    def focused(self):
        self.ime.wait_focused()

    def wait_hangul(self):
        self.ime.wait_hangul_mode("hangul")

    def wait_latin(self):
        self.ime.wait_hangul_mode("latin")

    def after_click_on_plain(self):
        self.ime.wait_focused()
        self.assertEqual(self.ime.hangul_mode(), "hangul")


class Fcitx5ImeModeTest(ImeModeSteps, DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.fcitx = fcitx.Fcitx5(self.desktop, active_by_default=False)
        self.addCleanup(self.fcitx.close)

    def program_env(self):
        return self.fcitx.env

    def wait_hangul(self):
        self.fcitx.wait_state(fcitx.HANGUL)

    def wait_latin(self):
        self.fcitx.wait_state(fcitx.LATIN)


if __name__ == "__main__":
    chosen = os.environ.get("APPSHELL_E2E_IME")
    if chosen == "ibus":
        ime.skip_if_missing()
        del Fcitx5ImeModeTest
    elif chosen == "fcitx5":
        fcitx.skip_if_missing()
        del IBusImeModeTest
    else:
        sys.exit("APPSHELL_E2E_IME must be ibus or fcitx5")
    desktop.main()
