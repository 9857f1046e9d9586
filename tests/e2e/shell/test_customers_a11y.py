"""What a screen reader reads of every control of the example application 거래처 관리
(examples/customers/): the page tabs, the grid's headers and cells, the fields of the detail page and
of the new-customer dialog, the count at the bottom; and the order in which Tab goes through them.
"""

import time

import a11y
import desktop
from a11y import AccessibilityTestCase
from customerkit import COLUMNS, DETAIL_FIELDS, DIALOG_FIELDS, NEW_CUSTOMER, REGISTER, TITLE, cell_names, grid
from shellkit import StoreMixin, click_tool_button, log_in, menu_bar, menu_entries, menu_items


class CustomerRegisterAccessibilityTest(StoreMixin, AccessibilityTestCase):
    """What a screen reader reads of each control, and the order Tab takes through them."""

    def tab_through(self, app, window, names):
        """Tab takes the keyboard to the controls `names` of the window titled `window`, in turn."""
        def in_window(node):
            return node.role != "label" and any(a.name == window and a.parent is not None
                                                and a.parent.role == "application" for a in node.ancestors())

        for name in names:
            self.a11y.wait_node(app, name=name, states={"focused"}, predicate=in_window)
            self.desktop.key("Tab")

    def test_every_control_has_its_role_and_name_and_tab_follows_the_page(self):
        app = self.start_shell()
        main = log_in(self.desktop, app)
        click_tool_button(self.a11y, app, REGISTER)
        main.wait_title(TITLE)
        root = self.a11y.wait_node(app, role="table", states={"focused"}, managed_children=40)
        # The view's own menu stands beside the main window's while it is open, with its shortcuts.
        root = self.a11y.tree(app)
        self.assertEqual(menu_entries(root), ["기본메뉴", "작업폼메뉴", "거래처"])
        self.assertEqual(menu_items(root, "작업폼메뉴"), [REGISTER, NEW_CUSTOMER])
        entry = menu_bar(root).find(role="menu item", name="거래처")
        self.assertEqual([n.name for n in entry.find_all(role="menu item") if n is not entry],
                         ["신규 거래처...\tCtrl+N", "저장\tCtrl+S", "삭제\tCtrl+Del", "새로 고침\tF5"])

        # A customer through the dialog, typed with the keyboard only; Tab goes down the fields.
        self.desktop.key("ctrl+n")
        dialog = app.wait_window(title=NEW_CUSTOMER)
        dialog.wait_painted()
        self.a11y.wait_node(app, role="text", name="코드", states={"focused"})
        self.tab_through(app, NEW_CUSTOMER, DIALOG_FIELDS)
        root = self.a11y.tree(app)
        box = next(n for n in root.children if n.name == NEW_CUSTOMER)
        self.assertEqual(box.role, "dialog")
        self.assertEqual([(n.role, n.name) for n in box.find_all(role="push button")],
                         [("push button", "확인"), ("push button", "취소")])
        self.assertIn("is-default", box.find(role="push button", name="확인").states)
        self.a11y.click(box.find(role="text", name="코드"))
        self.desktop.type_text("K-7")
        self.desktop.key("Tab")
        self.desktop.type_text("Daon Foods")
        self.desktop.key("Return")
        dialog.wait_gone()

        root = self.a11y.wait_tree(app, until=lambda r: "Daon Foods" in cell_names(r), managed_children=40)
        table = grid(root)
        seen = {"grid": (table.role, table.name)}
        headers = table.find_all(role="table column header")
        self.assertEqual([n.name for n in headers], COLUMNS, table.outline())
        self.assertEqual(cell_names(root), ["K-7", "Daon Foods", "", time.strftime("%Y-%m-%d"), "예"])
        tabs = root.find(role="page tab list")
        seen["tabs"] = [(n.role, n.name) for n in tabs.find_all(role="page tab")]
        bar = root.find(role="status bar")
        self.assertEqual(bar.name, "거래처 1곳, 상호 칸에서 입력하거나 F2를 누르면 상호를 고칩니다", bar.outline())

        self.desktop.key("ctrl+Tab")
        self.a11y.wait_node(app, role="text", name="상호", states={"focused"})
        root = self.a11y.tree(app)
        page = root.find(name="상세", predicate=lambda n: n.role != "page tab")
        # The status bar shows the count, and the hint of the field with the keyboard.
        bar = root.find(role="status bar")
        seen["status bar"] = (bar.role, bar.name)
        for field in ("지역", "등록일", "거래중", "메모"):
            node = page.find(name=field, predicate=lambda n: n.role != "label")
            seen[field] = node.role
        memo = page.find(name="메모", predicate=lambda n: n.role != "label")
        self.assertIn("multi-line", memo.states)
        self.assertEqual(page.find(name="등록일", predicate=lambda n: n.role != "label").text,
                         time.strftime("%Y-%m-%d"))
        self.assertTrue(page.find(name="거래중", predicate=lambda n: n.role != "label").checked)
        self.assertEqual(seen, {
            "grid": ("table", "거래처 목록"),
            "tabs": [("page tab", "목록"), ("page tab", "상세")],
            "status bar": ("status bar", "거래처 1곳, 거래처의 상호 (필수)"),
            "지역": "combo box",
            "등록일": "spin button",
            "거래중": "check box",
            "메모": "text",
        }, page.outline())
        self.tab_through(app, TITLE, DETAIL_FIELDS)
        self.desktop.park_pointer()
        main.wait_painted()
        main.screenshot("detail-read")
        main.close()
        self.assertEqual(app.wait_exit(), 0, app.describe())


if __name__ == "__main__":
    a11y.skip_if_missing()
    desktop.main()
