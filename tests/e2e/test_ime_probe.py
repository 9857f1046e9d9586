"""Hangul through a real input method (ime.py: ibus with ibus-hangul) into raw-Qt probes: probe/
(APPSHELL_E2E_PROGRAM: a window "한글 창" with a line edit that has the focus and a button "끝내기"
that prints "text=<the edit's text>" and exits with 3) and the login dialog of a11yprobe/
(APPSHELL_E2E_A11Y_PROBE).  The composed text is read back over AT-SPI and from the probes' own
output."""

import unittest

import a11y
import desktop
import ime
from desktop import program_from_env
from ime import InputMethodTestCase, keys_for

TITLE = "한글 창"


class KeysForTest(unittest.TestCase):
    def test_syllables_become_their_jamo_keys(self):
        cases = [
            ("한글", "gksrmf"),
            ("값", "rkqt"),       # a double final consonant
            ("뭐", "anj"),        # a compound vowel
            ("쐐", "Tho"),        # a doubled initial (shifted key) and a compound vowel
            ("닭 2개", "ekfr 2ro"),  # space and digits pass through
            ("", ""),
        ]
        for text, keys in cases:
            with self.subTest(text=text):
                self.assertEqual(keys_for(text), keys)

    def test_other_characters_are_refused(self):
        for text in ("abc", "한a", "ㅎ", "한글!"):
            with self.subTest(text=text), self.assertRaises(ValueError):
                keys_for(text)


class HangulInputTest(InputMethodTestCase):
    def start_probe(self):
        app = self.start([program_from_env()])
        window = app.wait_window(title=TITLE)
        window.wait_painted()
        window.activate()
        self.ime.wait_focused()
        return app, window

    def edit_text(self, app, text, timeout=10):
        """Waits until the probe's line edit holds `text` (as AT-SPI reads it); returns the node."""
        return self.a11y.wait_node(app, role="text", predicate=lambda n: n.text == text, timeout=timeout)

    def test_keys_compose_hangul_the_last_syllable_waits_for_a_focus_change(self):
        app, window = self.start_probe()
        self.assertEqual(self.ime.engine(), "hangul")
        self.desktop.type_text("gksrmf")
        # "글" is still being composed: it is shown but not yet in the field's text.
        self.edit_text(app, "한")
        window.screenshot("preedit")
        self.desktop.key("Tab")  # the focus moves to the button, which commits the syllable
        edit = self.edit_text(app, "한글")
        self.assertFalse(edit.focused)
        self.a11y.wait_node(app, role="push button", name="끝내기", states={"focused"})
        window.screenshot("committed")
        self.desktop.key("space")  # presses the focused button
        self.assertEqual(app.wait_exit(), 3, app.describe())
        self.assertIn("text=한글\n", app.stdout())

    def test_phrases_typed_as_2_set_keys_come_out_as_written(self):
        app, window = self.start_probe()
        # Each phrase is committed by the key after it; Return reaches the line edit too, harmlessly.
        for phrase, commit in (("한글", "Return"), ("값이 많다", "Return"), ("닭고기 국수", "Return"),
                               ("뭐 했어", "Return")):
            with self.subTest(phrase=phrase):
                self.desktop.key("ctrl+a", "BackSpace")
                self.edit_text(app, "")
                self.ime.type_hangul(phrase)
                self.desktop.key(commit)
                self.edit_text(app, phrase)
        window.screenshot("phrases")
        self.assertTrue(app.running, app.describe())

    def test_hangul_into_a_labelled_field_of_a_modal_dialog(self):
        # The a11y probe's login dialog: fields "사용자id" and "암호", "확인" prints "login=<id>/<n>".
        app = self.start([program_from_env("APPSHELL_E2E_A11Y_PROBE")])
        main = app.wait_window(title="접근성 창")
        main.wait_painted()
        opener = self.a11y.wait_node(app, role="push button", name="열기", states={"showing"})
        self.a11y.do_action(opener, "press")
        dialog = app.wait_window(title="로그인")
        dialog.wait_painted()
        dialog.activate()
        self.ime.wait_focused()
        self.ime.type_hangul("한글")
        self.desktop.key("Tab")
        self.a11y.wait_node(app, role="text", name="사용자id", predicate=lambda n: n.text == "한글")
        self.a11y.wait_node(app, role="password text", name="암호", states={"focused"})
        dialog.screenshot("login-hangul")
        self.a11y.click(self.a11y.tree(app).find(role="push button", name="확인"))
        self.assertEqual(app.wait_exit(), 5, app.describe())
        self.assertIn("login=한글/0\n", app.stdout())


if __name__ == "__main__":
    ime.skip_if_missing()
    a11y.skip_if_missing("input-method")
    desktop.main()
