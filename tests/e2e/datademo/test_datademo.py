"""The data controls on a real desktop (main.cpp, fmData.form): what the window shows, what
assistive technology reads of each control (the page control's tabs, the grid's and the list view's
column headers and cells, the tree's nodes, the picker and the bars), Hangul through a real input
method into a grid cell, and Ctrl+Tab between the pages."""

import a11y
import desktop
import ime
from desktop import program_from_env
from ime import InputMethodTestCase

TITLE = "자료 데모"


class DataDemoTest(InputMethodTestCase):
    def start_demo(self):
        app = self.start([program_from_env()])
        window = app.wait_window(title=TITLE)
        window.wait_painted()
        return app, window

    def test_assistive_technology_reads_every_data_control(self):
        app, window = self.start_demo()
        window.screenshot("datademo-list")
        root = self.a11y.wait_tree(app, until=lambda r: r.has(role="table cell", name="가나상사"),
                                   managed_children=8)
        tabs = root.find(role="page tab list")
        self.assertEqual([n.name for n in tabs.find_all(role="page tab")], ["목록", "상세"], root.outline())
        grid, listview = root.find_all(role="table")
        # The grid's fixed row heads its columns (the corner cell heads none); the list view's
        # columns by their captions.
        self.assertEqual([n.name for n in grid.find_all(role="table column header")], ["이름", "지역", "메모"])
        self.assertEqual([n.name for n in listview.find_all(role="table column header")], ["이름", "지역", "전화"])
        self.assertTrue(grid.has(role="table row header", name="1"), root.outline(limit=2000))
        self.assertTrue(root.has(role="table cell", name="가나상사"), root.outline())
        self.assertTrue(root.has(role="table cell", name="02-123-4567"), root.outline())

        window.activate()
        self.desktop.key("ctrl+Tab")
        app.wait_output(r"page 1")
        window.wait_painted()
        window.screenshot("datademo-detail")
        # Qt 6.4 gives a tree's nodes the role of a table's cells.
        root = self.a11y.wait_tree(app, until=lambda r: r.has(role="tree") and r.find(role="tree").has(name="서울"),
                                   managed_children=8)
        tree = root.find(role="tree")
        self.assertEqual([n.name for n in tree.find_all(role="table cell")], ["서울", "부산", "대구"])
        for role in ("spin button", "slider", "progress bar"):
            self.assertTrue(root.has(role=role), f"{role}:\n{root.outline()}")
        self.assertTrue(root.has(role="spin button", predicate=lambda n: n.text == "2027년 1월 2일 토요일"))
        window.close()
        app.wait_output(r"closing")
        self.assertEqual(app.wait_exit(), 0, app.describe())

    def test_hangul_goes_through_the_input_method_into_a_grid_cell(self):
        app, window = self.start_demo()
        window.activate()
        # The window opens with the focus on the page control's tabs; the grid comes next.
        self.desktop.key("Tab")
        self.ime.wait_focused()
        self.ime.type_hangul("한글")
        window.screenshot("datademo-composing")
        self.desktop.key("Return")  # commits the syllable being composed and closes the editor
        app.wait_output(r"cell 1,1 = 한글\n")
        window.screenshot("datademo-hangul")
        self.desktop.key("Right")
        self.ime.type_hangul("서울")
        self.desktop.key("Tab")  # the focus moves on: the syllable being composed goes in first
        app.wait_output(r"cell 2,1 = 서울\n")
        self.assertNotIn("ㅎ", app.stdout(), app.describe())
        window.close()
        app.wait_output(r"closing")
        self.assertEqual(app.wait_exit(), 0, app.describe())


if __name__ == "__main__":
    ime.skip_if_missing()
    a11y.skip_if_missing("data controls")
    desktop.main()
