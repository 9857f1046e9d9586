"""What the whole-program tests of the example application 거래처 관리 (examples/customers/) share:
its names on the screen, its data file (customers.db under the private XDG_DATA_HOME, read with
Python's sqlite3) and its own credential store.
"""

import os
import shutil
import sqlite3
import subprocess
import tempfile

from desktop import deadline_seconds, program_from_env

APP_ID = "org.example.customers"
REGISTER = "거래처 대장"
TITLE = "거래처 관리-" + REGISTER
NEW_CUSTOMER = "신규 거래처"
DETAIL_FIELDS = ["상호", "대표자", "전화", "이메일", "지역", "등록일", "거래중", "메모"]
DIALOG_FIELDS = ["코드", "상호", "대표자", "전화", "이메일", "지역", "등록일", "거래중", "확인", "취소"]
COLUMNS = ["코드", "상호", "지역", "등록일", "거래중"]
# The main window's first tool button, "거래처 대장", in client coordinates (under the menu bar).
REGISTER_BUTTON = (35, 39)


def data_file(desk):
    return os.path.join(desk.env["XDG_DATA_HOME"], "customers", "customers.db")


def read_file(path, copy=True):
    """(integrity_check's answer, [(code, name, representative, active)] by code) of the data file;
    with `copy`, of a copy of it and its journal files, so that the program finds the original as
    its last writer left it."""
    folder = None
    if copy:
        folder = tempfile.mkdtemp(prefix="customers-copy-")
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(path + suffix):
                shutil.copy2(path + suffix, os.path.join(folder, "customers.db" + suffix))
        path = os.path.join(folder, "customers.db")
    try:
        db = sqlite3.connect(path)
        try:
            integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
            rows = db.execute("SELECT code, name, representative, active FROM customer ORDER BY code").fetchall()
        finally:
            db.close()
    finally:
        if folder:
            shutil.rmtree(folder, ignore_errors=True)
    return integrity, rows


def make_own_store(desk, user, password):
    """The program's own credential store, ~/.config/customers/credentials of the private HOME, as
    its user makes it: appshell-passwd --app with the application id."""
    env = dict(desk.env, APPSHELL_PWHASH_LIMITS="min")
    env.pop("APPSHELL_CREDENTIALS", None)
    result = subprocess.run([program_from_env("APPSHELL_PASSWD"), "--app", APP_ID, "add", user],
                            input=(password + "\n").encode(), env=env, capture_output=True,
                            timeout=deadline_seconds(30))
    if result.returncode != 0:
        raise AssertionError(f"appshell-passwd --app {APP_ID} add failed: {result.stderr.decode(errors='replace')}")
    return os.path.join(desk.env["XDG_CONFIG_HOME"], "customers", "credentials")


def grid(root):
    return root.find(role="table")


def cell_names(root):
    return [n.name for n in grid(root).find_all(role="table cell")]


def status(root):
    """What the register's status bar shows: its panels' texts, joined."""
    return root.find(role="status bar").name
