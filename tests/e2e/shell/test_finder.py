"""The command finder of the real program, driven as a Korean user drives it: Ctrl+Shift+P, initial
consonants typed through ibus with its Hangul engine (the list narrows on the syllable still being
composed), the Latin keys of the 2-set layout typed with the Hangul mode off, Enter, Escape; and
what a screen reader reads of the popup (the names of the field and the list, the number of
matches, the rows).
"""

import a11y
import desktop
import ime
from ime import InputMethodTestCase
from shellkit import program, wait_main_tree

FINDER = "명령 찾기"


class FinderTest(InputMethodTestCase):
    def open_finder(self, app, main):
        main.activate()
        self.desktop.key("ctrl+shift+p")
        popup = app.wait_window(title=FINDER)
        popup.wait_painted()
        self.a11y.wait_node(app, role="text", name=FINDER, states={"focused"})
        return popup

    def wait_list(self, app, count, first=None):
        """The list once its description gives `count` matches (and its first row is `first`)."""
        def shown(node):
            return (node.description == f"명령 {count}개"
                    and (first is None or (node.children and node.children[0].name == first)))

        return self.a11y.wait_node(app, role="list", name="명령", predicate=shown, managed_children=3)

    def test_hangul_initials_latin_keys_and_escape(self):
        app = self.start([program("APPSHELL_E2E_NOLOGIN")])
        main = app.wait_window(title="frmMain")
        main.wait_painted()
        wait_main_tree(self.a11y, app)

        # ㅁㄷ through the Hangul engine: the keys a e. ㅁ alone is still being composed and not yet
        # the field's text, and already narrows the list to 모달 작업폼.
        popup = self.open_finder(app, main)
        self.wait_list(app, 4, first="현재작업닫기")
        self.ime.wait_focused()
        popup.screenshot("finder-open")
        self.desktop.type_text("a")
        self.wait_list(app, 1, first="모달 작업폼")
        field = self.a11y.wait_node(app, role="text", name=FINDER)
        self.assertEqual(field.text, "", "ㅁ is the input method's, not yet the field's")
        self.desktop.type_text("e")
        self.wait_list(app, 1, first="모달 작업폼")
        popup.screenshot("finder-hangul")
        self.desktop.key("Return")
        modal = app.wait_window(title="모달 작업폼")
        modal.wait_painted()
        self.assertFalse(popup.viewable(), "the finder closes before its command runs")
        modal.close()
        modal.wait_gone()

        # The Hangul mode off (Shift+space), the 2-set keys of 일반 typed as Latin letters.
        popup = self.open_finder(app, main)
        self.desktop.key("shift+space")
        self.desktop.type_text("dlfqks")
        self.a11y.wait_node(app, role="text", name=FINDER, predicate=lambda n: n.text == "dlfqks")
        root = self.a11y.tree(app, managed_children=3)
        listed = root.find(role="list", name="명령")
        self.assertEqual(listed.description, "명령 2개", root.outline())
        self.assertEqual([row.name for row in listed.children], ["일반 작업폼 1", "일반 작업폼"], root.outline())
        popup.screenshot("finder-latin-keys")
        self.desktop.key("Return")
        main.wait_title(lambda t: t.endswith("-일반 작업폼 1"))
        self.a11y.wait_node(app, role="text", states={"focused"}, predicate=lambda n: n.text == "Edit1")

        # Escape gives the keyboard back to the view's field that had it.
        popup = self.open_finder(app, main)
        self.desktop.key("Escape")
        desktop.wait_until(lambda: not popup.viewable(), 10, "the finder to close")
        self.a11y.wait_node(app, role="text", states={"focused"}, predicate=lambda n: n.text == "Edit1")
        self.assertEqual(self.desktop.active_window(), main.id)
        main.screenshot("focus-back")

        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())


if __name__ == "__main__":
    ime.skip_if_missing()
    a11y.skip_if_missing("input-method")
    desktop.main()
