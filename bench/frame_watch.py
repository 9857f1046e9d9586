"""Whole-process start-up seen from outside: exec to the first frame on the X server.

The watcher is a separate X client. Before it starts the program it asks the server for the
creation of every top-level window (SubstructureNotify on the root window); each new window gets
a Damage object at once, so the first drawing into it, however early, is reported. The first
frame is the first damage reported for a window of the program that carries the expected title;
the time is taken in the watcher when the event arrives, against the moment just before the
program was spawned. Memory is read from /proc: the peak (VmHWM) and the resident size (VmRSS)
at the first frame, and again once the program has been left alone for a while (steady).

Usable as a module (measure()) and from the command line:
    frame_watch.py --display :5 --title frmLogin [--settle 1.0] [--screenshot out.png] -- prog args
"""

import argparse
import json
import os
import select
import signal
import struct
import subprocess
import sys
import time
import zlib

from Xlib import X, Xatom, display as xdisplay
from Xlib.error import XError
from Xlib.ext import damage


class StartupError(RuntimeError):
    pass


def _proc_status(pid):
    fields = {}
    try:
        with open(f"/proc/{pid}/status", encoding="ascii", errors="replace") as f:
            for line in f:
                key, _, value = line.partition(":")
                if key in ("VmHWM", "VmRSS"):
                    fields[key] = int(value.split()[0])  # kB
    except OSError:
        pass
    return fields


def _process_cpu_clock(pid):
    """The kernel's CPU clock of a whole process (clock_getcpuclockid): every thread it ran,
    those that have ended included, to the nanosecond."""
    return ((~pid) << 3) | 2  # CPUCLOCK_SCHED of the thread group


def _proc_cpu(pid):
    """CPU time of the process so far (ms), threads that have ended included, and its minor
    page faults."""
    try:
        cpu_ns = time.clock_gettime_ns(_process_cpu_clock(pid))
        with open(f"/proc/{pid}/stat", encoding="ascii", errors="replace") as f:
            fields = f.read().rpartition(")")[2].split()
        minflt = int(fields[7])
    except (OSError, ValueError, IndexError):
        return None, None
    return cpu_ns / 1e6, minflt


def _window_title(disp, win):
    try:
        utf8 = disp.intern_atom("UTF8_STRING")
        name = disp.intern_atom("_NET_WM_NAME")
        prop = win.get_full_property(name, utf8)
        if prop is not None and prop.value:
            value = prop.value
            return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
        prop = win.get_full_property(Xatom.WM_NAME, X.AnyPropertyType)
        if prop is not None and prop.value:
            value = prop.value
            return value.decode("latin-1") if isinstance(value, bytes) else str(value)
    except XError:
        pass
    return None


def _window_pid(disp, win):
    try:
        prop = win.get_full_property(disp.intern_atom("_NET_WM_PID"), Xatom.CARDINAL)
        if prop is not None and len(prop.value) > 0:
            return int(prop.value[0])
    except XError:
        pass
    return None


def measure(argv, env, display_name, title, settle=1.0, timeout=20.0, screenshot=None, stdout=None):
    """Starts argv and returns a dict of figures; raises StartupError when no frame comes.

    exec_to_frame_ms: spawn to the first damage of the window titled `title`;
    exec_to_map_ms:   spawn to that window's MapNotify;
    peak_kb / rss_kb at the first frame, steady_peak_kb / steady_rss_kb after `settle` seconds.
    """
    disp = xdisplay.Display(display_name)
    if not disp.has_extension(damage.extname):
        raise StartupError("the X server has no DAMAGE extension")
    disp.damage_query_version()
    root = disp.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    disp.sync()
    damage_code = disp.extension_event.DamageNotify
    if isinstance(damage_code, tuple):
        damage_code = damage_code[0]

    watched = {}  # window id -> {"map": t, "first": t}
    env = dict(env, DISPLAY=display_name)
    t0 = time.monotonic_ns()
    proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                            stdout=stdout if stdout is not None else subprocess.DEVNULL,
                            stderr=subprocess.STDOUT if stdout is not None else subprocess.DEVNULL)
    result = None
    deadline = time.monotonic() + timeout
    try:
        while result is None:
            if proc.poll() is not None:
                raise StartupError(f"{argv[0]} ended with {proc.returncode} before its first frame")
            if disp.pending_events() == 0:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise StartupError(f"no frame of a window titled {title!r} within {timeout} s")
                select.select([disp.fileno()], [], [], min(left, 0.05))
                if disp.pending_events() == 0:
                    continue
            ev = disp.next_event()
            now = time.monotonic_ns()
            if ev.type == X.CreateNotify:
                if ev.override:
                    continue
                win = ev.window
                try:
                    win.damage_create(damage.DamageReportNonEmpty)
                    win.change_attributes(event_mask=X.StructureNotifyMask)
                except XError:
                    continue
                watched[win.id] = {"win": win, "map": None}
            elif ev.type == X.MapNotify and ev.window.id in watched:
                watched[ev.window.id]["map"] = now
            elif ev.type == damage_code:
                entry = watched.get(ev.drawable.id)
                if entry is None:
                    continue
                win = entry["win"]
                name = _window_title(disp, win)
                if name != title:
                    continue
                owner = _window_pid(disp, win)
                if owner is not None and owner != proc.pid:
                    continue
                status = _proc_status(proc.pid)
                cpu_ms, minflt = _proc_cpu(proc.pid)
                result = {
                    "cpu_ms": cpu_ms,
                    "minor_faults": minflt,
                    "exec_to_frame_ms": (now - t0) / 1e6,
                    "exec_to_map_ms": (entry["map"] - t0) / 1e6 if entry["map"] else None,
                    "peak_kb": status.get("VmHWM"),
                    "rss_kb": status.get("VmRSS"),
                    "window": win.id,
                    "title": name,
                }
        # The picture is taken well inside the first half-period of the caret's blinking (which
        # both programs start when the field takes the focus), the memory after the full settle.
        shot_after = min(settle, 0.15)
        time.sleep(shot_after)
        if screenshot:
            save_window_png(disp, result["window"], screenshot)
        time.sleep(settle - shot_after)
        status = _proc_status(proc.pid)
        result["steady_peak_kb"] = status.get("VmHWM")
        result["steady_rss_kb"] = status.get("VmRSS")
        if proc.poll() is not None:
            raise StartupError(f"{argv[0]} ended with {proc.returncode} while settling")
        return result
    finally:
        if proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        disp.close()


def save_window_png(disp, window_id, path):
    """Writes what the window shows now as an RGB PNG (for checking that both programs agree)."""
    win = disp.create_resource_object("window", window_id)
    geo = win.get_geometry()
    img = win.get_image(0, 0, geo.width, geo.height, X.ZPixmap, 0xFFFFFFFF)
    data = img.data if isinstance(img.data, bytes) else bytes(img.data)
    stride = len(data) // geo.height
    rows = []
    for y in range(geo.height):
        row = data[y * stride:y * stride + geo.width * 4]
        # BGRX in memory on this server's 24-bit visual.
        rgb = bytearray(geo.width * 3)
        rgb[0::3] = row[2::4]
        rgb[1::3] = row[1::4]
        rgb[2::3] = row[0::4]
        rows.append(b"\x00" + bytes(rgb))

    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", geo.width, geo.height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(b"".join(rows), 6)))
        out.write(chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--display", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("--settle", type=float, default=1.0)
    parser.add_argument("--screenshot")
    parser.add_argument("argv", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    argv = args.argv[1:] if args.argv[:1] == ["--"] else args.argv
    if not argv:
        parser.error("no program given")
    try:
        figures = measure(argv, os.environ, args.display, args.title, args.settle,
                          screenshot=args.screenshot)
    except StartupError as e:
        print(f"frame_watch: {e}", file=sys.stderr)
        return 1
    print(json.dumps(figures))
    return 0


if __name__ == "__main__":
    sys.exit(main())
