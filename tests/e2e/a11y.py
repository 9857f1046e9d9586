"""Accessibility (AT-SPI) for whole-program tests: what a screen reader sees of a program.

`Accessibility(desktop)` brings up the accessibility bus on a `desktop.Desktop`'s private D-Bus
session (at-spi-bus-launcher, then the registry on the accessibility bus) and tells the programs
started afterwards to expose their widget trees (`env`).  `tree(pid)` reads the accessible tree of
the application whose process id is `pid`: every node's role name, name, states, extents in screen
coordinates, actions and text, as `Node`s that are searched with `find`/`find_all`.

The reading runs in a separate python process for every read: libatspi cannot reconnect within a
process, keeps caches that only its main loop refreshes, and a call into a program that does not
answer must end in a failure at a deadline rather than hang the test.  Actions (`do_action`) are
sent without waiting for the reply: an action that opens a modal dialog is answered only when the
dialog's loop ends.

Needs at-spi2-core, gir1.2-atspi-2.0 with python3-gi (python3-pyatspi brings both) and dbus;
`missing()` names what is absent so that a test can skip.  See A11Y-IME.md beside this file.
"""

import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys

from desktop import DeadlineExceeded, DesktopTestCase, Rect, deadline_seconds, end_process, wait_until

# The exit status by which a test script tells CTest that it was skipped (SKIP_RETURN_CODE).
SKIP_RETURN_CODE = 77

BUS_LAUNCHER_CANDIDATES = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
REGISTRY_SERVICE = "org.a11y.atspi.Registry"

# What a program needs besides the desktop's own environment (which already carries the private
# session bus in DBUS_SESSION_BUS_ADDRESS): Qt looks for org.a11y.Bus on that bus and, with the
# first variable, exposes its tree without asking org.a11y.Status.
PROGRAM_ENV = {
    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
    "QT_ACCESSIBILITY": "1",
}


# -- processes ---------------------------------------------------------------------------------------

def _set_parent_death_signal():
    """Runs in a helper before exec: it gets SIGKILL when the test process dies, so that a test killed
    by CTest's timeout leaves nothing behind."""
    try:
        import ctypes

        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(1, signal.SIGKILL, 0, 0, 0)  # PR_SET_PDEATHSIG
    except Exception:  # noqa: BLE001 - best effort; close() still ends the process
        pass


class Helpers:
    """Long-lived helper processes of one test (a bus launcher, an input-method daemon): each leads
    its own process group, its output goes to a log file, and `close` ends them newest first, by
    process id (the group it leads included)."""

    def __init__(self, logs, stem):
        self.logs = logs
        self.stem = stem
        self._procs = []  # (what, Popen, log file)

    def spawn(self, what, argv, env, piped=False):
        """Starts a helper; with `piped`, its standard output is a pipe that the caller reads
        (Popen.stdout) and only its standard error goes to the log."""
        log = open(os.path.join(self.logs, f"{self.stem}.{what}.log"), "wb")  # noqa: SIM115 - closed in close()
        try:
            popen = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE if piped else log,
                                     stderr=log if piped else subprocess.STDOUT,
                                     start_new_session=True, preexec_fn=_set_parent_death_signal)
        except BaseException:
            log.close()
            raise
        self._procs.append((what, popen, log))
        return popen

    def check_running(self):
        """Fails naming a long-lived (not piped) helper that has exited."""
        for what, popen, log in self._procs:
            if popen.stdout is None and popen.poll() is not None:
                raise AssertionError(f"{what} exited with {popen.returncode}; see {log.name}")

    def close(self):
        while self._procs:
            _what, popen, log = self._procs.pop()
            end_process(popen)
            if popen.stdout is not None:
                popen.stdout.close()
            log.close()


def run_tool(argv, env, timeout, what=None):
    """Runs a short command; returns (exit status, stdout, stderr) as text.  A command that does not
    return within `timeout` (scaled) seconds fails the test."""
    try:
        result = subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=deadline_seconds(timeout), start_new_session=True)
    except subprocess.TimeoutExpired:
        raise DeadlineExceeded(f"{what or ' '.join(argv)} did not return") from None
    return (result.returncode, result.stdout.decode("utf-8", errors="replace"),
            result.stderr.decode("utf-8", errors="replace"))


# -- what is installed -------------------------------------------------------------------------------

def bus_launcher():
    for path in BUS_LAUNCHER_CANDIDATES:
        if os.access(path, os.X_OK):
            return path
    return shutil.which("at-spi-bus-launcher")


_reader_python = None


def reader_python():
    """A python3 that has gi with Atspi 2.0 (the test's own first, then Debian's), or None."""
    global _reader_python
    if _reader_python is None:
        _reader_python = ""
        check = "import gi; gi.require_version('Atspi', '2.0'); from gi.repository import Atspi"
        for candidate in dict.fromkeys((sys.executable, "/usr/bin/python3")):
            if not candidate or not os.access(candidate, os.X_OK):
                continue
            try:
                ok = subprocess.run([candidate, "-c", check], stdin=subprocess.DEVNULL, capture_output=True,
                                    timeout=60).returncode == 0
            except subprocess.TimeoutExpired:
                ok = False
            if ok:
                _reader_python = candidate
                break
    return _reader_python or None


def missing():
    """The Debian packages whose programs or modules are absent (empty when all is there)."""
    absent = []
    if not bus_launcher():
        absent.append("at-spi2-core (at-spi-bus-launcher)")
    if not shutil.which("dbus-daemon") or not shutil.which("dbus-send"):
        absent.append("dbus (dbus-daemon, dbus-send)")
    if not reader_python():
        absent.append("python3-pyatspi (python3-gi with gir1.2-atspi-2.0)")
    return absent


def skip_for_absent(what, absent):
    """For a test script's start: exits with SKIP_RETURN_CODE, saying why, when any of the packages
    `absent` names are absent."""
    if absent:
        print(f"SKIP: {what} tests need {', '.join(absent)} (scripts/install-deps installs them)")
        sys.exit(SKIP_RETURN_CODE)


def skip_if_missing(what="accessibility"):
    """For a test script's start: exits with SKIP_RETURN_CODE, saying why, when packages are absent."""
    skip_for_absent(what, missing())


# -- the accessible tree -----------------------------------------------------------------------------

def _matcher(value):
    """None matches anything; a str matches equal text; a compiled pattern searches; else a predicate."""
    if value is None:
        return lambda _v: True
    if isinstance(value, re.Pattern):
        return lambda v: v is not None and value.search(v) is not None
    if callable(value):
        return value
    return lambda v: v == value


class Node:
    """One accessible object as read at one moment.

    `role` is the AT-SPI role name ("push button", "text", "menu item", "page tab list", ...), `name`
    its accessible name, `states` a frozenset of state names ("enabled", "sensitive", "showing",
    "visible", "focused", "checked", "editable", ...), `extents` a desktop.Rect in screen coordinates
    (None where the object has no Component interface), `actions` its action names, `text` its text
    (None without a Text interface), `children` the child Nodes in order and `parent` its parent."""

    def __init__(self, data, parent=None):
        self.role = data.get("role", "")
        self.name = data.get("name", "")
        self.description = data.get("description", "")
        self.states = frozenset(data.get("states", ()))
        extents = data.get("extents")
        self.extents = Rect(*extents) if extents else None
        self.actions = list(data.get("actions", ()))
        self.text = data.get("text")
        self.value = data.get("value")
        self.interfaces = frozenset(data.get("interfaces", ()))
        self.pid = data.get("pid")
        self.bus_name = data.get("bus")
        self.path = data.get("path")
        self.child_count = data.get("child_count", 0)
        self.parent = parent
        self.children = [Node(child, self) for child in data.get("children", ())]

    def __repr__(self):
        return f"Node({self.role!r}, {self.name!r})"

    # States as properties, for readable assertions.
    enabled = property(lambda self: "enabled" in self.states)
    sensitive = property(lambda self: "sensitive" in self.states)
    showing = property(lambda self: "showing" in self.states)
    visible = property(lambda self: "visible" in self.states)
    focused = property(lambda self: "focused" in self.states)
    checked = property(lambda self: "checked" in self.states)

    def center(self):
        """The middle of the extents, in screen coordinates: where a real click on it lands.  Fails
        for a node that is not showing (the items of a closed menu have extents relative to nothing)."""
        if self.extents is None or self.extents.width <= 0 or self.extents.height <= 0:
            raise AssertionError(f"{self!r} has no extents on the screen ({self.extents})")
        if not self.showing:
            raise AssertionError(f"{self!r} is not showing (states {sorted(self.states)}); its extents "
                                 f"{self.extents} are not on the screen")
        return self.extents.x + self.extents.width // 2, self.extents.y + self.extents.height // 2

    def walk(self):
        """This node and all below it, depth first in child order."""
        yield self
        for child in self.children:
            yield from child.walk()

    def ancestors(self):
        node = self.parent
        while node is not None:
            yield node
            node = node.parent

    def find_all(self, role=None, name=None, states=(), predicate=None):
        """Every node at or below this one (depth first) whose role and name match (each a str for
        equality, a compiled regular expression, a predicate or None for any), that has all `states`
        and for which `predicate(node)` holds."""
        role_ok, name_ok, wanted = _matcher(role), _matcher(name), frozenset(states)
        return [node for node in self.walk()
                if role_ok(node.role) and name_ok(node.name) and wanted <= node.states
                and (predicate is None or predicate(node))]

    def find(self, role=None, name=None, states=(), predicate=None):
        """The first node that `find_all` gives; fails with an outline of the tree when there is none."""
        found = self.find_all(role, name, states, predicate)
        if not found:
            raise AssertionError(f"no node with role {role!r}, name {name!r}, states {sorted(states)!r} in:\n"
                                 f"{self.outline()}")
        return found[0]

    def has(self, role=None, name=None, states=(), predicate=None):
        return bool(self.find_all(role, name, states, predicate))

    def outline(self, depth=0, limit=400):
        """The tree as indented text (role, name, the main states, extents): for failure messages."""
        lines = []

        def add(node, level):
            if len(lines) >= limit:
                return
            shown = [s for s in ("enabled", "showing", "focused", "checked") if s in node.states]
            text = "" if node.text is None else f" text={node.text!r}"
            lines.append(f"{'  ' * level}{node.role} {node.name!r} [{' '.join(shown)}] {node.extents}{text}")
            for child in node.children:
                add(child, level + 1)

        add(self, depth)
        if len(lines) >= limit:
            lines.append("  ...")
        return "\n".join(lines)


# -- the reader (runs in its own python process) ----------------------------------------------------

# Reads one application's tree and prints it as JSON.  argv[1] is a JSON request: {"pid": n,
# "max_depth": d, "max_nodes": m, "managed_children": k}; {"list": true} lists the applications
# instead.  Objects that manage their descendants (big tables, lists) are read with their first k
# children only (none by default).
_READER = r'''
import json, sys
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

request = json.loads(sys.argv[1])
Atspi.set_timeout(request.get("call_ms", 2000), -1)
if Atspi.init() not in (0, 1):
    print(json.dumps({"error": "Atspi.init failed"}))
    sys.exit(0)
budget = [request.get("max_nodes", 5000)]

def call(fn, default=None):
    try:
        return fn()
    except Exception:
        return default

def node(acc, depth):
    budget[0] -= 1
    data = {"role": call(acc.get_role_name, ""), "name": call(acc.get_name, "") or "",
            "description": call(acc.get_description, "") or ""}
    states = call(acc.get_state_set)
    data["states"] = sorted(Atspi.StateType(s).value_nick for s in (call(states.get_states, []) if states else []))
    ifaces = call(acc.get_interfaces, []) or []
    data["interfaces"] = list(ifaces)
    if "Component" in ifaces:
        rect = call(lambda: acc.get_extents(Atspi.CoordType.SCREEN))
        if rect is not None:
            data["extents"] = [rect.x, rect.y, rect.width, rect.height]
    if "Action" in ifaces:
        n = call(acc.get_n_actions, 0) or 0
        data["actions"] = [call(lambda i=i: acc.get_action_name(i), "") for i in range(n)]
    if "Text" in ifaces:
        count = call(lambda: Atspi.Text.get_character_count(acc), 0) or 0
        data["text"] = call(lambda: Atspi.Text.get_text(acc, 0, count), "") if count > 0 else ""
    if "Value" in ifaces:
        data["value"] = call(lambda: Atspi.Value.get_current_value(acc))
    data["bus"] = call(lambda: acc.app.bus_name)
    data["path"] = call(lambda: acc.path)
    count = call(acc.get_child_count, 0) or 0
    data["child_count"] = count
    children = []
    # A list that manages its descendants (rows made on demand) is read up to its first
    # "managed_children" rows, 0 unless asked.
    limit = count if "manages-descendants" not in data["states"] else min(count, request.get("managed_children", 0))
    if depth < request.get("max_depth", 64):
        for i in range(limit):
            if budget[0] <= 0:
                break
            child = call(lambda i=i: acc.get_child_at_index(i))
            if child is not None:
                children.append(node(child, depth + 1))
    data["children"] = children
    return data

desktop = Atspi.get_desktop(0)
apps = []
for i in range(call(desktop.get_child_count, 0) or 0):
    app = call(lambda i=i: desktop.get_child_at_index(i))
    if app is not None:
        apps.append(app)
if request.get("list"):
    print(json.dumps({"apps": [{"name": call(a.get_name, ""), "pid": call(a.get_process_id, -1)} for a in apps]}))
    sys.exit(0)
for app in apps:
    if call(app.get_process_id, -1) == request["pid"]:
        data = node(app, 0)
        data["pid"] = request["pid"]
        print(json.dumps({"tree": data}, ensure_ascii=False))
        break
else:
    print(json.dumps({"tree": None}))
'''


# Calls Action.DoAction(index) on one object and waits for the answer; prints "sent" once the call
# is written to the bus, then "answer <json>" (or "error <text>").
_ACTOR = r'''
import json, sys
import gi
from gi.repository import Gio, GLib

request = json.loads(sys.argv[1])
flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
connection = Gio.DBusConnection.new_for_address_sync(request["address"], flags, None, None)
loop = GLib.MainLoop()

def answered(conn, result):
    try:
        print("answer " + json.dumps(conn.call_finish(result).unpack()[0]), flush=True)
    except Exception as exc:
        print("error " + str(exc).replace("\n", " "), flush=True)
    loop.quit()

connection.call(request["bus"], request["path"], "org.a11y.atspi.Action", "DoAction",
                GLib.Variant("(i)", (request["index"],)), GLib.VariantType("(b)"), Gio.DBusCallFlags.NONE,
                request["timeout_ms"], None, answered)
connection.flush_sync(None)
print("sent", flush=True)
loop.run()
'''


class PendingAction:
    """An action sent by `Accessibility.do_action`, whose answer may come later (or never, when the
    program ends first)."""

    def __init__(self, node, action, popen):
        self.node = node
        self.action = action
        self._popen = popen
        self._buffer = b""
        self._lines = []
        self.answer = None  # the action's boolean result once answered
        self.error = None  # the D-Bus error text when the call failed

    def __repr__(self):
        return f"PendingAction({self.node!r}, {self.action!r})"

    def _read(self, timeout):
        """Reads what the actor printed, waiting at most `timeout` seconds (unscaled) for more."""
        stream = self._popen.stdout
        if stream is None or stream.closed:
            return
        ready, _, _ = select.select([stream], [], [], max(0.0, timeout))
        if not ready:
            return
        chunk = os.read(stream.fileno(), 4096)
        if not chunk:
            stream.close()
            return
        self._buffer += chunk
        while b"\n" in self._buffer:
            line, self._buffer = self._buffer.split(b"\n", 1)
            self._lines.append(line.decode("utf-8", errors="replace"))

    def _seen(self, word):
        for line in self._lines:
            if line == word or line.startswith(word + " "):
                return line
        return None

    def _closed(self):
        return self._popen.stdout is None or self._popen.stdout.closed

    def wait_sent(self, timeout=10):
        def sent():
            self._read(0.05)
            if self._seen("sent"):
                return True
            if self._closed():
                raise AssertionError(f"the action {self.action!r} on {self.node!r} was not sent "
                                     f"(the sender exited with {self._popen.wait()}; see its log)")
            return False

        wait_until(sent, timeout, f"the action {self.action!r} on {self.node!r} to be sent", interval=0)

    def answered(self):
        """True once the program has answered (the action's own work may go on after that)."""
        self._read(0)
        line = self._seen("answer") or self._seen("error")
        if line is None:
            return False
        if line.startswith("answer "):
            self.answer = json.loads(line[len("answer "):])
        else:
            self.error = line[len("error "):]
        return True

    def wait_answer(self, timeout=20):
        """Waits for the program's answer; returns the action's result (True when it was done) and
        fails on a D-Bus error."""

        def done():
            self._read(0.05)
            if self.answered():
                return True
            if self._closed():
                raise AssertionError(f"no answer to the action {self.action!r} on {self.node!r}")
            return False

        wait_until(done, timeout, f"the answer to the action {self.action!r} on {self.node!r}", interval=0)
        if self.error is not None:
            raise AssertionError(f"the action {self.action!r} on {self.node!r} failed: {self.error}")
        return self.answer


# Listens to the accessibility bus until it is ended, and writes every event as a JSON line to the
# file request["out"]: its type ("object:text-changed:insert"), details, the data it carries (a text,
# a number, or the role and name of an object) and the role, name and process of its source.  Writes
# "ready" once the registry has the listener: a program started after that learns of it as it starts.
_LISTENER = r"""
import json, sys
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi

request = json.loads(sys.argv[1])
out = open(request["out"], "a", encoding="utf-8")
Atspi.set_timeout(request.get("call_ms", 2000), -1)
if Atspi.init() not in (0, 1):
    print("error Atspi.init failed", file=out, flush=True)
    sys.exit(0)

def call(fn, default=None):
    try:
        return fn()
    except Exception:
        return default

def carried(value):
    if value is None or isinstance(value, (str, int, float, bool)):
        return value
    if isinstance(value, Atspi.Accessible):
        return {"role": call(value.get_role_name, ""), "name": call(value.get_name, "") or ""}
    return repr(value)

def heard(event):
    source = event.source
    print(json.dumps({"type": event.type, "detail1": event.detail1, "detail2": event.detail2,
                      "data": carried(event.any_data),
                      "role": call(source.get_role_name, "") if source else "",
                      "name": (call(source.get_name, "") or "") if source else "",
                      "pid": call(source.get_process_id, -1) if source else -1}, ensure_ascii=False),
          file=out, flush=True)

listener = Atspi.EventListener.new(heard)
for kind in request["events"]:
    listener.register(kind)
print("ready", file=out, flush=True)
Atspi.event_main()
"""


class EventRecorder:
    """The events a listener on the accessibility bus heard (`Accessibility.listen`), read from the
    file it writes (`path`, in the artifacts' logs): `events()` is every one so far, each a dict with
    "type", "detail1", "detail2", "data" and the source's "role", "name" and "pid"."""

    def __init__(self, popen, path):
        self._popen = popen
        self.path = path
        self._offset = 0
        self._events = []
        self.ready = False

    def _read(self):
        try:
            with open(self.path, "rb") as stream:
                stream.seek(self._offset)
                chunk = stream.read()
        except FileNotFoundError:
            return
        complete = chunk[:chunk.rfind(b"\n") + 1]
        self._offset += len(complete)
        for line in complete.decode("utf-8", errors="replace").splitlines():
            if line == "ready":
                self.ready = True
            elif line.startswith("error "):
                raise AssertionError(f"the accessibility listener: {line[len('error '):]}")
            else:
                self._events.append(json.loads(line))

    def wait_ready(self, timeout=10):
        def ready():
            self._read()
            if not self.ready and self._popen.poll() is not None:
                raise AssertionError(f"the accessibility listener exited with {self._popen.returncode}; see its log")
            return self.ready

        wait_until(ready, timeout, "the accessibility listener to register", interval=0.05)

    def events(self):
        self._read()
        return list(self._events)

    def wait_event(self, predicate, timeout=20, what="an accessibility event"):
        """Waits until an event for which `predicate(event)` holds has been heard; returns it."""

        def heard():
            self._read()
            return next((e for e in self._events if predicate(e)), None)

        try:
            return wait_until(heard, timeout, what, interval=0.05)
        except DeadlineExceeded as exc:
            last = "\n".join(json.dumps(e, ensure_ascii=False) for e in self._events[-20:])
            raise DeadlineExceeded(f"{exc}; the last events heard:\n{last}") from None


class Accessibility:
    """The accessibility bus of one Desktop and a reader of programs' accessible trees.

    Start it before the program (the program finds the bus when it starts) and give the program
    `env`.  Use as a context manager, or call `close` (a DesktopTestCase adds it to its cleanups
    after the desktop's, so that it runs first)."""

    def __init__(self, desktop, timeout=20):
        absent = missing()
        if absent:
            raise AssertionError(f"accessibility needs {', '.join(absent)}")
        self.desktop = desktop
        self.python = reader_python()
        self.address = None  # the accessibility bus
        self._actions = []
        self._listeners = []
        self._helpers = Helpers(desktop.logs, f"{desktop.name}.a11y")
        # The launcher and everything it starts get the desktop's private session bus, runtime folder
        # and GSETTINGS_BACKEND=memory (nothing is written to the user's settings).
        self._env = dict(desktop.env)
        self._env["GSETTINGS_BACKEND"] = "memory"
        self._env.pop("AT_SPI_BUS_ADDRESS", None)
        try:
            self._start(timeout)
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _start(self, timeout):
        self._helpers.spawn("bus-launcher", [bus_launcher(), "--launch-immediately", "--a11y=1"], self._env)

        def address():
            self._helpers.check_running()
            rc, out, _err = run_tool(["dbus-send", "--session", "--print-reply=literal", "--reply-timeout=2000",
                                      "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                                     self._env, timeout=10)
            return out.strip() if rc == 0 and out.strip() else None

        self.address = wait_until(address, timeout, "org.a11y.Bus to answer GetAddress", interval=0.05)
        rc, out, err = run_tool(["dbus-send", f"--bus={self.address}", "--print-reply", "--reply-timeout=10000",
                                 "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus.StartServiceByName", f"string:{REGISTRY_SERVICE}", "uint32:0"],
                                self._env, timeout=15)
        if rc != 0:
            raise AssertionError(f"starting {REGISTRY_SERVICE} on {self.address} failed: {err.strip() or out.strip()}")

    @property
    def env(self):
        """The environment a program started on the desktop needs to expose its tree (a dict for
        `desktop.start(..., env=...)`; merge it with the program's own variables)."""
        return dict(PROGRAM_ENV, DBUS_SESSION_BUS_ADDRESS=self.desktop.env["DBUS_SESSION_BUS_ADDRESS"])

    def close(self):
        self._helpers.close()

    # -- reading --------------------------------------------------------------------------------------

    def _read(self, request, timeout):
        env = dict(self._env, AT_SPI_BUS_ADDRESS=self.address)
        rc, out, err = run_tool([self.python, "-c", _READER, json.dumps(request)], env, timeout,
                                what="the accessibility reader")
        if rc != 0:
            raise AssertionError(f"the accessibility reader failed ({rc}): {err.strip()[-2000:]}")
        try:
            reply = json.loads(out)
        except ValueError:
            raise AssertionError(f"the accessibility reader printed no JSON: {out[-500:]!r} {err[-1000:]!r}") from None
        if "error" in reply:
            raise AssertionError(f"the accessibility reader: {reply['error']}")
        return reply

    def applications(self, timeout=20):
        """[(name, pid)] of the applications registered on the accessibility bus."""
        return [(a["name"], a["pid"]) for a in self._read({"list": True}, timeout)["apps"]]

    def tree(self, pid, max_depth=64, max_nodes=5000, timeout=30, managed_children=0):
        """The accessible tree of the application with process id `pid` (a Program's pid, or the
        Program), read now: its root Node (role "application"), or None when no such application is
        registered.  Lists and tables that make their rows on demand are read with their first
        `managed_children` rows."""
        pid = getattr(pid, "pid", pid)
        reply = self._read({"pid": int(pid), "max_depth": max_depth, "max_nodes": max_nodes,
                            "managed_children": managed_children}, timeout)
        return Node(reply["tree"]) if reply.get("tree") else None

    def wait_tree(self, pid, until=None, timeout=20, what=None, **limits):
        """Reads the tree of `pid` until it exists, has a window, and `until(root)` is true (when
        given); returns the root.  A program that exits while waited for fails at once."""
        program = pid if hasattr(pid, "running") else None
        last = [None]

        def ready():
            if program is not None and not program.running:
                raise AssertionError(f"the program ended while its accessible tree was awaited; {program.describe()}")
            root = self.tree(pid, **limits)
            last[0] = root
            if root is None or not root.children:
                return None
            if until is not None and not until(root):
                return None
            return root

        try:
            return wait_until(ready, timeout, what or f"the accessible tree of pid {getattr(pid, 'pid', pid)}",
                              interval=0.1)
        except DeadlineExceeded as exc:
            shown = last[0].outline() if last[0] is not None else "(no application with that pid)"
            raise DeadlineExceeded(f"{exc}; the tree last read:\n{shown}") from None

    def wait_node(self, pid, role=None, name=None, states=(), predicate=None, timeout=20, **limits):
        """Waits until the tree of `pid` has a node matching as in `Node.find`; returns that node.
        `limits` go to `tree` (managed_children, ...)."""
        found = [None]

        def has(root):
            nodes = root.find_all(role, name, states, predicate)
            found[0] = nodes[0] if nodes else None
            return found[0] is not None

        self.wait_tree(pid, until=has, timeout=timeout,
                       what=f"a node with role {role!r}, name {name!r}, states {sorted(states)!r}", **limits)
        return found[0]

    def wait_gone(self, pid, role=None, name=None, states=(), predicate=None, timeout=20):
        """Waits until the tree of `pid` has no node matching as in `Node.find` (or the application
        is gone)."""

        def gone():
            root = self.tree(pid)
            return root is None or not root.has(role, name, states, predicate)

        wait_until(gone, timeout, f"no node with role {role!r}, name {name!r}", interval=0.1)

    def listen(self, events=("object:", "window:", "focus:")):
        """Starts a listener for `events` (AT-SPI event classes or types) and returns its
        EventRecorder once the registry has it.  Start it before the program, which learns of the
        listeners as it starts; it runs until `close`."""
        stem = f"{self.desktop.name}.a11y.listener-{len(self._listeners) + 1}"
        path = os.path.join(self.desktop.logs, f"{stem}.events.jsonl")
        open(path, "wb").close()  # a file left by an earlier run is not this listener's
        env = dict(self._env, AT_SPI_BUS_ADDRESS=self.address)
        popen = self._helpers.spawn(f"listener-{len(self._listeners) + 1}",
                                    [self.python, "-c", _LISTENER, json.dumps({"events": list(events), "out": path})],
                                    env)
        recorder = EventRecorder(popen, path)
        self._listeners.append(recorder)
        recorder.wait_ready()
        return recorder

    # -- acting ---------------------------------------------------------------------------------------

    def do_action(self, node, action="press", timeout=10):
        """Asks the program to perform the node's action `action` (its name in any case, e.g. "press",
        "showMenu", "toggle", "setFocus", or its index) and returns once the request is on the bus,
        without waiting for the answer: a press that opens a modal dialog is answered only when the
        dialog's loop ends.  Returns a PendingAction (`answered()`, `wait_answer()`)."""
        if isinstance(action, int):
            index = action
        else:
            names = [a.lower() for a in node.actions]
            if action.lower() not in names:
                raise AssertionError(f"{node!r} has no action {action!r}; it has {node.actions!r}")
            index = names.index(action.lower())
        if not node.bus_name or not node.path:
            raise AssertionError(f"{node!r} has no address on the accessibility bus")
        # Qt ignores a call marked as expecting no reply, so a process of its own makes the call and
        # waits for the answer while the test goes on; it says "sent" once the call is on the bus.
        request = {"address": self.address, "bus": node.bus_name, "path": node.path, "index": index,
                   "timeout_ms": int(deadline_seconds(600) * 1000)}
        popen = self._helpers.spawn(f"action-{len(self._actions) + 1}",
                                    [self.python, "-c", _ACTOR, json.dumps(request)], self._env, piped=True)
        pending = PendingAction(node, action, popen)
        self._actions.append(pending)
        pending.wait_sent(timeout)
        return pending

    def click(self, node, button=1):
        """A real click (the pointer moved there, then xdotool's button press) at the node's centre."""
        x, y = node.center()
        self.desktop.move_pointer(x, y)
        self.desktop.xdotool("click", button)


class AccessibilityTestCase(DesktopTestCase):
    """A DesktopTestCase whose desktop has the accessibility bus (`self.a11y`); `start` gives the
    program the environment that exposes its tree (the test's own `env` entries win)."""

    def setUp(self):
        super().setUp()
        self.a11y = Accessibility(self.desktop)
        self.addCleanup(self.a11y.close)  # runs before the desktop's own cleanups

    def start(self, argv, env=None, **kwargs):
        return super().start(argv, env={**self.a11y.env, **(env or {})}, **kwargs)
