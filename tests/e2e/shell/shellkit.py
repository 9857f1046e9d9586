"""What the shell's whole-program tests share: a credential store made with the real credential
tool, the programs under test, logging in as a person does, and what the main window looks like
as designed (geometry, menu bar, tool bar).

The login dialog's fields start with the texts "Edit1" and a masked "Edit2": a person types the
user id over the first (Ctrl+A selects it) and Tab selects the second's text to type over.
"""

import os
import shutil
import subprocess
import tempfile

from desktop import Rect, deadline_seconds, program_from_env

DEMO_USER = "demo"
DEMO_PASSWORD = "demo1234"
HANGUL_USER = "한글"

REJECTED_TEXT = "사용자 id 또는 암호가 올바르지 않습니다."
LIMIT_TEXT = "로그인 시도 횟수를 초과했습니다."
ATTEMPT_LIMIT = 5

# Outer geometry (frame included) of the windows as their descriptions place them.
LOGIN_OUTER = Rect(377, 243, 326, 257)
MAIN_OUTER = Rect(264, 156, 870, 637)
MODAL_SIZE = (455, 379)

MENU_BAR = ["기본메뉴", "작업폼메뉴"]
MERGED_MENU_BAR = ["기본메뉴", "작업폼메뉴", "xxxxx", "dfefef"]
VIEW_COMMANDS = ["일반 작업폼 1", "모달 작업폼", "일반 작업폼"]
# Qt reads a menu item with a shortcut as its caption, a tab and the shortcut.
BASIC_ITEMS = ["현재작업닫기", "명령 찾기\tShift+Ctrl+P"]

# The tool bar's ButtonWidth and ButtonHeight: its buttons are at least that wide (wider when a
# caption needs it, all alike) and that high.
BUTTON_WIDTH, BUTTON_HEIGHT = 65, 36


def program(variable="APPSHELL_E2E_PROGRAM"):
    return program_from_env(variable)


class CredentialStore:
    """A store in a temporary folder, filled with the real appshell-passwd (cheap hashing)."""

    def __init__(self, users=((DEMO_USER, DEMO_PASSWORD),)):
        self.folder = tempfile.mkdtemp(prefix="appshell-e2e-credentials-")
        self.path = os.path.join(self.folder, "credentials")
        tool = program_from_env("APPSHELL_PASSWD")
        env = dict(os.environ, APPSHELL_PWHASH_LIMITS="min")
        env.pop("APPSHELL_CREDENTIALS", None)
        for user, password in users:
            result = subprocess.run([tool, "--file", self.path, "add", user], input=password.encode() + b"\n",
                                    env=env, capture_output=True, timeout=deadline_seconds(30))
            if result.returncode != 0:
                raise AssertionError(f"appshell-passwd add {user} failed ({result.returncode}): "
                                     f"{result.stderr.decode(errors='replace')}")

    @property
    def env(self):
        """What the program needs to use this store."""
        return {"APPSHELL_CREDENTIALS": self.path, "APPSHELL_PWHASH_LIMITS": "min"}

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)


class StoreMixin:
    """For a DesktopTestCase: `cls.store`, made once per test class; `start_shell` starts a
    program with it."""

    store_users = ((DEMO_USER, DEMO_PASSWORD),)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.store = CredentialStore(cls.store_users)

    @classmethod
    def tearDownClass(cls):
        cls.store.close()
        super().tearDownClass()

    def start_shell(self, variable="APPSHELL_E2E_PROGRAM", env=None, name=None):
        return self.start([program(variable)], env={**self.store.env, **(env or {})}, name=name)


def wait_login(app):
    """The login dialog, painted."""
    login = app.wait_window(title="frmLogin")
    login.wait_painted()
    return login


# The user id field as the dialog's description places it (client coordinates).
USER_FIELD = Rect(97, 35, 121, 21)


def type_credentials(desktop, login, user, password, click=False, submit=True):
    """Types over both fields as a person does: Ctrl+A in the user id field (which has the focus
    when the dialog opens; with `click`, a click on it first), the user id, Tab (which selects the
    password field's text), the password, then Enter."""
    login.activate()
    if click:
        login.click(USER_FIELD.x + USER_FIELD.width // 2, USER_FIELD.y + USER_FIELD.height // 2)
    desktop.key("ctrl+a")
    if user:
        desktop.type_text(user)
    else:
        desktop.key("BackSpace")
    desktop.key("Tab")
    if password:
        desktop.type_text(password)
    else:
        desktop.key("BackSpace")
    if submit:
        desktop.key("Return")


def log_in(desktop, app, user=DEMO_USER, password=DEMO_PASSWORD):
    """Logs in through the dialog and returns the main window, painted."""
    login = wait_login(app)
    type_credentials(desktop, login, user, password)
    main = app.wait_window(title="frmMain")
    main.wait_painted()
    return main


def message_box(app, login, timeout=20):
    """The program's window that is not `login` (a message box over it), painted."""
    box = app.wait_window(exclude=[login], timeout=timeout)
    box.wait_painted()
    return box


def dismiss(desktop, box):
    """Presses the box's default button with Enter and waits until it has gone."""
    box.activate()
    desktop.key("Return")
    box.wait_gone()


# -- over AT-SPI (a11y.py) ---------------------------------------------------------------------------

def tool_bar(root):
    """The main window's tool bar node, found by its caption (its role is checked in test_a11y)."""
    return root.find(name="ToolBar1", predicate=lambda n: n.role != "label")


def tool_buttons(root):
    """The tool bar's push buttons, left to right as they show."""
    return sorted(tool_bar(root).find_all(role="push button"), key=lambda n: n.extents.x)


def menu_bar(root):
    return root.find(role="menu bar")


def menu_entries(root):
    return [n.name for n in menu_bar(root).children]


def menu_items(root, entry):
    """The names of the items of the top menu `entry`, in order (read also while it is closed)."""
    popup = menu_bar(root).find(role="menu item", name=entry).find(role="popup menu")
    return [n.name for n in popup.children]


def command_item(root, name):
    """The view command's menu item under "작업폼메뉴"."""
    entry = menu_bar(root).find(role="menu item", name="작업폼메뉴")
    return entry.find(role="popup menu").find(role="menu item", name=name)


def wait_main_tree(acc, app, button="모달 작업폼"):
    """The main window's tree once its tool bar holds its buttons (the one named `button` among them)."""
    def ready(root):
        return root.has(role="menu bar") and root.has(role="push button", name=button)

    return acc.wait_tree(app, until=ready,
                         what="the main window's menu bar and tool buttons")


def choose(acc, app, entry, item):
    """Opens the top menu `entry` with a real click on it and clicks its item `item`."""
    acc.click(acc.wait_node(app, role="menu item", name=entry, predicate=lambda n: n.parent.role == "menu bar"))
    node = acc.wait_node(app, role="menu item", name=item, states={"showing"},
                         predicate=lambda n: n.parent.role == "popup menu")
    acc.click(node)


def click_tool_button(acc, app, name):
    """A real click on the tool button `name`, where the accessible tree places it."""
    acc.click(acc.wait_node(app, role="push button", name=name, states={"showing"},
                            predicate=lambda n: any(a.name == "ToolBar1" for a in n.ancestors())))


# -- pixels ------------------------------------------------------------------------------------------

def is_red(rgb):
    r, g, b = rgb
    return r > 150 and g < 90 and b < 90


def is_dark(rgb):
    return max(rgb) < 100


def count(image, predicate):
    return sum(1 for y in range(image.height) for x in range(image.width) if predicate(image.pixel(x, y)))


def runs(indices, gap):
    """Indices grouped into (first, last) runs; indices closer than `gap` are one run."""
    found = []
    for i in indices:
        if found and i - found[-1][1] <= gap:
            found[-1][1] = i
        else:
            found.append([i, i])
    return [tuple(run) for run in found]


def red_columns(image, gap=8):
    """The runs of picture columns that hold red pixels, as (first, last) pairs left to right; runs
    closer than `gap` columns are one."""
    return runs([x for x in range(image.width) if any(is_red(image.pixel(x, y)) for y in range(image.height))], gap)


def red_rows(image, gap=2):
    """The runs of picture rows that hold red pixels, top to bottom."""
    return runs([y for y in range(image.height) if any(is_red(image.pixel(x, y)) for x in range(image.width))], gap)


def tool_button_center(client, index):
    """The centre of the tool bar's button `index` (from 0) in a picture of the main window's client
    area, found by the button's red picture: the second row of red pictures from the top is the
    tool bar's (the first is the menu bar's). Nothing else red shows near the top of a main window
    with no view open, also at a scale factor of 1.5."""
    rows = red_rows(client.crop(0, 0, client.width, min(client.height, 150)))
    top, bottom = rows[1]
    columns = red_columns(client.crop(0, top, client.width, bottom - top + 1))
    left, right = columns[index]
    return (left + right) // 2, (top + bottom) // 2


# The modal view's buttons as its description places them (client coordinates).
MODAL_OK = Rect(240, 312, 75, 25)
MODAL_CANCEL = Rect(336, 312, 75, 25)


def center(rect):
    return rect.x + rect.width // 2, rect.y + rect.height // 2


def below_the_edit_field(image):
    """The modal view's picture below its edit field, whose cursor blinks."""
    return image.crop(0, 280, image.width, image.height - 280).rgb
