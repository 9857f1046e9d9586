"""A syllable still being composed when the focus moves goes into the field that showed it, and only
there: ibus with its Hangul engine (ime.py) and a program on the form-library layer (composition/:
two plain fields a and b, a 2 by 2 editable grid, and a button "끝" that prints "a=", "b=" and
"cell<col><row>=" with their texts and ends the program).

Qt commits the pre-edit to the field it leaves and resets the input method, and the Hangul engine
answers the reset by committing the same syllable again, after the focus moved: without the layer's
guard, a click from a into b left 값 in both.  Tab differs: the engine sees the key first and commits
while a still has the focus."""

import desktop
import ime
from desktop import program_from_env
from ime import InputMethodTestCase

TITLE = "조합"
# Client coordinates, from the description.
FIELD_A = (100, 26)
FIELD_B = (100, 62)
CELL_00 = (78, 102)
DONE = (60, 195)

TYPED = "gksrmfrkqt"  # 한글값, the last syllable left being composed


class CompositionTest(InputMethodTestCase):
    accessibility = False

    def test_a_syllable_being_composed_stays_in_its_field_as_the_focus_moves(self):
        rows = [
            # (what moves the focus, the steps, the texts that differ from empty)
            ("a click from a field into another", [("type", TYPED), ("click", FIELD_B)],
             {"a": "한글값"}),
            ("Tab from a field into the next", [("type", TYPED), ("key", "Tab")],
             {"a": "한글값"}),
            ("a click from a field onto a cell", [("type", TYPED), ("click", CELL_00)],
             {"a": "한글값"}),
            # The click also gives the field the focus: what is typed next goes there, not into
            # the cell.
            ("a click from a cell into a field",
             [("click", CELL_00), ("type", TYPED), ("click", FIELD_A), ("type", "rkqt"), ("key", "Tab")],
             {"cell00": "한글값", "a": "값"}),
        ]
        context = None
        for name, steps, texts in rows:
            with self.subTest(name):
                app = self.start([program_from_env()], name="fields")
                window = app.wait_window(title=TITLE)
                window.wait_painted()
                window.activate()
                context = self.ime.wait_focused(since=context)
                for step, arg in steps:
                    if step == "type":
                        self.desktop.type_text(arg)
                    elif step == "key":
                        self.desktop.key(arg)
                    else:
                        window.click(*arg)
                    window.sync()
                window.screenshot(name.replace(" ", "-"))
                window.click(*DONE)
                self.assertEqual(app.wait_exit(), 0, app.describe())
                expected = {key: "" for key in ("a", "b", "cell00", "cell10", "cell01", "cell11")}
                expected.update(texts)
                got = dict(line.split("=", 1) for line in app.stdout().splitlines() if "=" in line)
                self.assertEqual(got, expected, app.describe())


if __name__ == "__main__":
    ime.skip_if_missing()
    desktop.main()
