"""The guide's example application (docs/adding-a-view.md, examples/notes/) as a person uses it: the
note pad's command, in the menu and on the tool bar before the schedule's, the view embedded with
its menu merged and its command disabled, a note typed and added with Enter, the question before
the notes are dropped, the view's own shortcut working from the main window, "현재작업닫기", and the
view's menu item found and run through the command finder.

The end of a session: a termination signal (kill -TERM) and a session manager's log-out ask the note
pad before its notes go; a refusal keeps the program and its note.
"""

import os
import signal

import a11y
import desktop
from a11y import AccessibilityTestCase
from shellkit import (MENU_BAR, StoreMixin, choose, command_item, log_in, menu_entries, menu_items, program,
                      tool_buttons, wait_main_tree)

NOTES_COMMAND = "메모장"
SCHEDULE_COMMAND = "일정"
NOTE = "buy milk"
DROP_QUESTION = "메모장을 닫으면 목록의 메모가 사라집니다. 닫을까요?"


def notes_list(root):
    """The note pad's list box: the only list in the main window."""
    return root.find(role="list")


def note_count(root):
    """The list's rows (it manages its descendants, so the reader counts them without reading them)."""
    return notes_list(root).child_count


class NotesTest(StoreMixin, AccessibilityTestCase):
    def test_the_note_pad_opens_from_its_command_takes_a_note_and_closes(self):
        app = self.start_shell()
        main = log_in(self.desktop, app)
        root = wait_main_tree(self.a11y, app, button=NOTES_COMMAND)
        self.assertEqual(menu_items(root, "작업폼메뉴"), [NOTES_COMMAND, SCHEDULE_COMMAND], root.outline())
        self.assertEqual([b.name for b in tool_buttons(root)], [NOTES_COMMAND, SCHEDULE_COMMAND])

        choose(self.a11y, app, "작업폼메뉴", NOTES_COMMAND)
        main.wait_title("notes-" + NOTES_COMMAND)
        root = self.a11y.wait_tree(app, until=lambda r: r.has(role="list"), what="the note pad")
        self.assertEqual(menu_entries(root), MENU_BAR + ["메모"], root.outline())
        self.assertFalse(command_item(root, NOTES_COMMAND).enabled)

        # The focus is in the note field; Enter presses the default button "추가".
        self.desktop.type_text(NOTE)
        self.desktop.key("Return")
        root = self.a11y.wait_tree(app, until=lambda r: note_count(r) == 1, what="the note in the list")
        # Added, the note leaves the field, ready for the next one.
        self.assertEqual(root.find(role="text", name="메모").text, "", root.outline())
        self.desktop.park_pointer()
        main.wait_painted()
        main.screenshot("notes-added")

        # With a note in the list, "현재작업닫기" asks first; "아니요" keeps the note pad and its note.
        choose(self.a11y, app, "기본메뉴", "현재작업닫기")
        alert = self.a11y.wait_node(app, role="alert")
        self.assertTrue(alert.has(role="label", name=DROP_QUESTION), alert.outline())
        self.desktop.screenshot("notes-asks")
        self.a11y.click(alert.find(role="push button", name="아니요"))
        self.a11y.wait_gone(app, role="alert")
        root = self.a11y.wait_tree(app, until=lambda r: r.has(role="list"), what="the note pad still open")
        self.assertEqual(note_count(root), 1)

        # The view's action is the main window's now: Ctrl+L clears the list.
        self.desktop.key("ctrl+l")
        self.a11y.wait_tree(app, until=lambda r: note_count(r) == 0, what="the list cleared")

        choose(self.a11y, app, "기본메뉴", "현재작업닫기")
        root = self.a11y.wait_tree(app, until=lambda r: not r.has(role="list"), what="the note pad closed")
        self.assertEqual(menu_entries(root), MENU_BAR)
        self.assertTrue(command_item(root, NOTES_COMMAND).enabled)
        main.screenshot("notes-closed")

        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_the_command_finder_lists_the_note_pads_item_with_its_path(self):
        app = self.start_shell()
        main = log_in(self.desktop, app)
        wait_main_tree(self.a11y, app, button=NOTES_COMMAND)
        choose(self.a11y, app, "작업폼메뉴", NOTES_COMMAND)
        main.wait_title("notes-" + NOTES_COMMAND)
        self.a11y.wait_tree(app, until=lambda r: r.has(role="list"), what="the note pad")
        self.desktop.type_text(NOTE)
        self.desktop.key("Return")
        self.a11y.wait_tree(app, until=lambda r: note_count(r) == 1, what="the note in the list")

        # 목록 in the 2-set keys, typed without an input method; the row shows the item's shortcut.
        self.desktop.key("ctrl+shift+p")
        popup = app.wait_window(title="명령 찾기")
        self.a11y.wait_node(app, role="text", name="명령 찾기", states={"focused"})
        self.desktop.type_text("ahrfhr")
        finder = self.a11y.wait_node(app, role="list", name="명령", predicate=lambda n: n.description == "명령 1개",
                                     managed_children=1)
        self.assertEqual([(row.name, row.description) for row in finder.children],
                         [("메모 › 목록 지우기", "Ctrl+L")])
        popup.screenshot("finder-notes")
        self.desktop.key("Return")
        root = self.a11y.wait_tree(app, until=lambda r: note_count(r) == 0, what="the list cleared")
        self.assertTrue(root.find(role="text", name="메모").focused, root.outline())

        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())


class EndOfSessionTest(StoreMixin, AccessibilityTestCase):
    def start_with_a_note(self, env=None):
        """The program logged in, with the note pad open and holding one note."""
        app = self.start_shell(env=env)
        log_in(self.desktop, app)
        wait_main_tree(self.a11y, app, button=NOTES_COMMAND)
        choose(self.a11y, app, "작업폼메뉴", NOTES_COMMAND)
        self.a11y.wait_tree(app, until=lambda r: r.has(role="list"), what="the note pad")
        self.desktop.type_text(NOTE)
        self.desktop.key("Return")
        self.a11y.wait_tree(app, until=lambda r: note_count(r) == 1, what="the note in the list")
        return app

    def question(self, app):
        alert = self.a11y.wait_node(app, role="alert")
        self.assertTrue(alert.has(role="label", name=DROP_QUESTION), alert.outline())
        return alert

    def answer(self, app, alert, button):
        self.a11y.click(alert.find(role="push button", name=button))
        self.a11y.wait_gone(app, role="alert")

    def test_kill_term_asks_the_note_pad_first(self):
        app = self.start_with_a_note()
        os.kill(app.pid, signal.SIGTERM)
        alert = self.question(app)
        self.desktop.screenshot("term-asks")
        # "아니요": the program and the note stay; the next signal asks again.
        self.answer(app, alert, "아니요")
        root = self.a11y.wait_tree(app, until=lambda r: r.has(role="list"), what="the note pad still open")
        self.assertEqual(note_count(root), 1)
        self.assertTrue(app.running, app.describe())
        os.kill(app.pid, signal.SIGHUP)
        self.answer(app, self.question(app), "예")
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_a_second_signal_while_the_question_is_open_ends_with_1(self):
        app = self.start_with_a_note()
        os.kill(app.pid, signal.SIGTERM)
        self.question(app)
        os.kill(app.pid, signal.SIGINT)
        self.assertEqual(app.wait_exit(), 1, app.describe())

    def test_without_a_view_kill_term_ends_with_0_at_once(self):
        app = self.start_shell()
        log_in(self.desktop, app)
        os.kill(app.pid, signal.SIGTERM)
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_a_log_out_asks_the_note_pad_and_a_refusal_cancels_it(self):
        # A real session manager (XSMP over libSM and libICE) asks the program to save before a
        # shut-down that allows interaction, as a log-out does.
        manager = self.start([program("APPSHELL_E2E_SESSION_MANAGER")], name="session-manager")
        address = manager.wait_output(r"listening (\S+)").group(1)
        app = self.start_with_a_note(env={"SESSION_MANAGER": address})
        manager.wait_output("registered")

        os.kill(manager.pid, signal.SIGUSR1)
        self.answer(app, self.question(app), "아니요")
        manager.wait_output("interact-done cancel=1")
        manager.wait_output("save-done success=0")
        manager.wait_output("shutdown-cancelled")
        root = self.a11y.wait_tree(app, until=lambda r: r.has(role="list"), what="the note pad still open")
        self.assertEqual(note_count(root), 1)
        self.assertTrue(app.running, app.describe())

        os.kill(manager.pid, signal.SIGUSR1)
        self.answer(app, self.question(app), "예")
        manager.wait_output("interact-done cancel=0")
        manager.wait_output("save-done success=1")
        os.kill(manager.pid, signal.SIGUSR2)  # the session ends: Die
        self.assertEqual(app.wait_exit(), 0, app.describe())


if __name__ == "__main__":
    a11y.skip_if_missing()
    desktop.main()
