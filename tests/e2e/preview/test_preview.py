"""appshell-preview on the guide's own description (examples/notes/fmNotes.form) as a developer uses
it: the form shown from the text alone, a caption changed and saved (the way editors save, by a
rename), a fault printed at its line while the window keeps the form it showed, and the mended text
shown again.
"""

import os
import re
import shutil
import tempfile

import desktop
from desktop import DesktopTestCase, program_from_env

FORM = os.environ.get("APPSHELL_E2E_FORM", "")
FIRST_CAPTION = "frmNotes"
# Editors save by writing a new file and renaming it over the old one; the preview reads the new
# text within a second (a deadline, not a measurement).
RELOAD_DEADLINE = 1
# The part of the window below the menu bar and the note field (whose cursor blinks) and above the
# status line: the list and the button.
FORM_REGION_TOP, STATUS_HEIGHT = 80, 30


def save(path, text):
    new = path + ".new"
    with open(new, "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(new, path)


def line_and_column(text, needle):
    at = text.index(needle)
    line = text.count("\n", 0, at) + 1
    return line, at - (text.rfind("\n", 0, at) + 1) + 1


class PreviewTest(DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp(prefix="appshell-e2e-preview-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.form = os.path.join(self.folder, "fmNotes.form")
        with open(FORM, encoding="utf-8") as source:
            self.text = source.read()
        save(self.form, self.text)

    def form_region(self, window):
        picture = window.grab(outer=False)
        return picture.crop(0, FORM_REGION_TOP, picture.width, picture.height - FORM_REGION_TOP - STATUS_HEIGHT)

    def status_line(self, window):
        picture = window.grab(outer=False)
        return picture.crop(0, picture.height - STATUS_HEIGHT, picture.width, STATUS_HEIGHT)

    def test_a_saved_change_shows_and_a_fault_keeps_the_last_good_form(self):
        app = self.start([program_from_env(), self.form], cwd=self.folder)
        window = app.wait_window(title=FIRST_CAPTION)
        window.wait_painted()
        app.wait_output(re.escape(self.form) + r":\d+:\d+: note: btnAdd.OnClick = btnAddClick is not connected",
                        stream="stderr")
        self.desktop.park_pointer()
        window.screenshot("preview-first")

        # A new caption, saved: the window takes it.
        changed = self.text.replace(f'Caption = "{FIRST_CAPTION}"', 'Caption = "메모장 미리 보기"')
        save(self.form, changed)
        window.wait_title("메모장 미리 보기", timeout=RELOAD_DEADLINE)
        window.wait_painted()
        window.screenshot("preview-changed")
        good_form, good_status = self.form_region(window), self.status_line(window)

        # A misspelt property: the fault as the build's check prints it, at its line and column;
        # the window keeps the form, and its status line tells the fault.
        broken = changed.replace('Caption = "추가"', 'Captoin = "추가"')
        line, column = line_and_column(broken, "Captoin")
        save(self.form, broken)
        app.wait_output(re.escape(f"{self.form}:{line}:{column}: error: TButton has no property Captoin"),
                        stream="stderr", timeout=RELOAD_DEADLINE)
        desktop.wait_until(lambda: self.status_line(window).rgb != good_status.rgb, RELOAD_DEADLINE,
                           "the fault in the status line")
        window.wait_painted()
        window.screenshot("preview-broken")
        self.assertEqual(window.title, "메모장 미리 보기")
        self.assertEqual(self.form_region(window).rgb, good_form.rgb, "the form shown changed after a fault")

        # Mended, with another caption: shown again.
        save(self.form, changed.replace("메모장 미리 보기", "고친 메모장"))
        window.wait_title("고친 메모장", timeout=RELOAD_DEADLINE)
        window.wait_painted()
        window.screenshot("preview-mended")
        self.assertEqual(self.status_line(window).rgb, good_status.rgb, app.describe())

        window.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())


if __name__ == "__main__":
    desktop.main()
