"""Runs every benchmark of bench/ against the built programs and prints one table (Markdown).

    run_all.py --build DIR [--runs N] [--cycles N] [--settle-cycles N] [--quick] [--json OUT]

Start-up runs on a private Xvfb without a window manager; appshell and the raw-Qt comparator
take turns, A B B A. The in-process benchmarks run on the same display, the scaling ones on Qt's
offscreen platform, the command finder's too. Where valgrind is installed, the instructions to each first frame and of each
open+close cycle are counted as well (callgrind), each program on a display of its own: the count
is the steady figure on a machine whose wall clock drifts. Nothing here judges a figure: the table
only says where the targets stand.
"""

import argparse
import concurrent.futures
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import frame_watch  # noqa: E402
from Xlib import display as xdisplay  # noqa: E402

LOGIN_TITLE = "frmLogin"
# How the memory runs cycle: one view alone (frmSub1 with its menu, frmSub3), or the two in turn.
MEMORY_MODES = ("sub1", "sub3", "alternating")
MAIN_TITLE = "frmMain"


class Desktop:
    """A private Xvfb and the environment the programs run in."""

    def __init__(self, root):
        self.root = root
        for sub in ("home", "config", "cache", "runtime"):
            os.makedirs(os.path.join(root, sub), mode=0o700, exist_ok=True)
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-noreset", "-nolisten", "tcp",
             "-screen", "0", "1280x1024x24"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + 20
        with os.fdopen(read_fd, "rb") as f:
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                chunk = f.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            self.close()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        # The pointer rests away from every window: Qt asks the server where it is (a round trip)
        # whenever a widget appears under it, which would time the pointer, not the programs.
        disp = xdisplay.Display(self.display)
        disp.screen().root.warp_pointer(1279, 1023)
        disp.sync()
        disp.close()
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "HOME": os.path.join(root, "home"),
            "XDG_CONFIG_HOME": os.path.join(root, "config"),
            "XDG_CACHE_HOME": os.path.join(root, "cache"),
            "XDG_RUNTIME_DIR": os.path.join(root, "runtime"),
            # A bus that does not exist: nothing starts one, for either program.
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(root, "no-bus"),
            "QT_QPA_PLATFORM": "xcb",
            "DISPLAY": self.display,
        }

    def close(self):
        if self.xvfb.poll() is None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()


def median(values):
    return statistics.median(values) if values else float("nan")


def startup(desktop, programs, title, runs, settle, shots=None):
    """Runs the two programs round by round, A B, B A, A B, ...; returns {name: [figures...]}.

    Both programs of a round follow the same program (the last of the round before), each of them
    in half of the rounds, so that whatever the program before leaves behind (in the caches, in the
    kernel, in the X server) weighs on both sides alike. In a plain A B A B each program always
    follows the other. The figures record which program came before ("after")."""
    results = {name: [] for name, _ in programs}
    previous = None
    for i in range(runs + 1):  # the first round warms the file cache and is not counted
        order = programs if i % 2 == 0 else programs[::-1]
        after = previous
        for name, argv in order:
            shot = None
            if shots is not None and i == 1:
                shot = os.path.join(shots, f"{name}-{title}.png")
            figures = frame_watch.measure(argv, desktop.env, desktop.display, title, settle=settle,
                                          screenshot=shot)
            if i > 0:
                figures["after"] = after
                results[name].append(figures)
            previous = name
    return results


def dump_totals(path):
    """{event: count} of a callgrind dump, or None while it is not written to its end: valgrind
    writes in blocks, so a file read in between may end inside its last line, "totals: N ..."."""
    try:
        with open(path, "rb") as f:
            head = f.read(4096).decode("ascii", "replace")
            f.seek(0, os.SEEK_END)
            f.seek(max(0, f.tell() - 300))
            tail = f.read().decode("ascii", "replace")
    except OSError:
        return None
    events = next((line.split()[1:] for line in head.split("\n") if line.startswith("events: ")), None)
    lines = tail.split("\n")
    if events is None or not (tail.endswith("\n") and len(lines) >= 2 and lines[-2].startswith("totals: ")):
        return None
    counts = [int(x) for x in lines[-2].split()[1:]]
    return dict(zip(events, counts + [0] * (len(events) - len(counts))))


def dump_total(path):
    """The instructions of a callgrind dump, or None while it is not complete."""
    totals = dump_totals(path)
    return totals["Ir"] if totals else None


# Lines of code and data that the simulated last-level cache had to fetch: the first use of each
# line, nearly all of them at start-up.
COLD_EVENTS = ("ILmr", "DLmr", "DLmw")


def instructions(desktop, argv, out_file, timeout=240):
    """User-space instructions from exec to the first frame, counted by callgrind, and the cache
    lines used for the first time (callgrind's cache simulation): {"Ir": n, "cold": n}.

    The program runs under valgrind, which writes its counts once the first frame has gone to the
    X server (the first QBackingStore::flush), and is stopped as soon as that dump is complete.
    Deterministic where the wall clock is not: runs differ by about 0.1 %, mostly fontconfig
    sorting the installed fonts, the same for both programs. An instruction costs a fraction of a
    nanosecond, a line of code or data that no cache holds yet a memory access: the second count
    shows what the first leaves out."""
    dump = out_file + ".1"
    proc = subprocess.Popen(["valgrind", "--tool=callgrind", "--cache-sim=yes", f"--callgrind-out-file={out_file}",
                             "--dump-after=QBackingStore::flush*"] + argv,
                            env=desktop.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    totals = None
    deadline = time.monotonic() + timeout
    try:
        while totals is None and time.monotonic() < deadline and proc.poll() is None:
            time.sleep(0.1)
            totals = dump_totals(dump)
    finally:
        proc.kill()
        proc.wait()
    if totals is None:
        raise RuntimeError(f"callgrind gave no count for {' '.join(argv)}")
    return {"Ir": totals["Ir"], "cold": sum(totals.get(e, 0) for e in COLD_EVENTS)}


def count_startups(root, programs, runs):
    """Instruction counts of every program, on a private display each, the programs in parallel
    (a count does not depend on the machine's load); {name: [counts...]}."""
    def one(name, argv):
        desktop = Desktop(os.path.join(root, "cg-" + name))
        try:
            desktop.env.update(APPSHELL_CREDENTIALS=os.path.join(root, "credentials"),
                               APPSHELL_PWHASH_LIMITS="min")
            return [instructions(desktop, argv, os.path.join(root, f"cg-{name}", f"run{i}.out"))
                    for i in range(runs)]
        finally:
            desktop.close()

    with concurrent.futures.ThreadPoolExecutor(max_workers=len(programs)) as pool:
        futures = {name: pool.submit(one, name, argv) for name, argv in programs}
        return {name: f.result() for name, f in futures.items()}


def count_cycles(root, inproc, views, cycles):
    """Instructions of one open+close cycle of each view, on each side, counted by callgrind in the
    cycles alone (the main thread's work from the command to the closed view, the loop's passes
    included). bench-inproc --repeat writes each cycle out as a dump of its own; the first three
    cycles still fill caches (fonts, the description's plan, Qt's own), and of the rest the median
    is taken. Every side and view runs in its own process on its own display, all at once.
    {side: {view: [instructions of each counted cycle]}}, or None for a bench-inproc built without
    valgrind's header, which writes no dump per cycle."""
    import glob

    def one(side, view):
        folder = os.path.join(root, f"cgc-{side}-{view}")
        desktop = Desktop(folder)
        try:
            out = os.path.join(folder, "callgrind.out")
            subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", "--collect-atstart=no",
                            "--toggle-collect=*::Cycle(int)", inproc, f"--side={side}",
                            f"--repeat={view},{cycles + 2}"],
                           env=desktop.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=900,
                           check=True)
            dumps = sorted(glob.glob(out + ".*"), key=lambda f: int(f.rsplit(".", 1)[1]))
            if not dumps:
                return None
            if len(dumps) < cycles + 3:
                raise RuntimeError(f"bench-inproc --side={side} --repeat={view}: {len(dumps)} dumps")
            totals = [dump_total(f) for f in dumps[3:cycles + 3]]
            if None in totals:
                raise RuntimeError(f"bench-inproc --side={side} --repeat={view}: a dump without its count")
            return totals
        finally:
            desktop.close()

    jobs = [(side, view) for side in ("appshell", "qt") for view in views]
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(jobs)) as pool:
        futures = {job: pool.submit(one, *job) for job in jobs}
        counts = {job: f.result() for job, f in futures.items()}
    if any(c is None for c in counts.values()):
        print("run_all: bench-inproc was built without valgrind's header: no count per cycle", file=sys.stderr)
        return None
    return {side: {str(view): counts[side, view] for view in views} for side in ("appshell", "qt")}


def run_json(argv, env, timeout=600):
    out = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                         timeout=timeout)
    if out.returncode != 0:
        raise RuntimeError(f"{' '.join(argv)} failed ({out.returncode}):\n{out.stderr[-2000:]}")
    return out.stdout


def google_benchmark(argv, env, extra):
    text = run_json(argv + ["--benchmark_format=json"] + extra, env)
    data = json.loads(text[text.index("{"):])
    runs = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = b.get("run_name", b["name"])
        runs.setdefault(name, []).append(b)
    return runs


def files_equal(a, b):
    try:
        with open(a, "rb") as fa, open(b, "rb") as fb:
            return fa.read() == fb.read()
    except OSError:
        return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--cycles", type=int, default=10000)
    parser.add_argument("--settle", type=float, default=0.3,
                        help="seconds after the first frame at which the steady memory is read")
    parser.add_argument("--settle-cycles", type=int, default=0,
                        help="one more memory count after this many cycles, to see what grows settle")
    parser.add_argument("--memory-runs", type=int, default=5,
                        help="processes of each side and way of cycling for the memory figures")
    parser.add_argument("--quick", action="store_true", help="one run each, few cycles: a smoke run")
    parser.add_argument("--json")
    parser.add_argument("--keep", help="copy the screenshots of both programs into this folder")
    args = parser.parse_args()
    if args.quick:
        args.runs, args.cycles, args.settle, args.memory_runs = 1, 20, 0.2, 1

    build = os.path.abspath(args.build)
    appshell = os.path.join(build, "app", "appshell")
    nologin = os.path.join(build, "bench", "appshell-nologin")
    qt = os.path.join(build, "bench", "appshell-qt")
    inproc = os.path.join(build, "bench", "bench-inproc")
    scaling = os.path.join(build, "bench", "bench-scaling")
    finder = os.path.join(build, "bench", "bench-finder")
    passwd = os.path.join(build, "tools", "appshell-passwd")
    for path in (appshell, nologin, qt, inproc, scaling, finder, passwd):
        if not os.access(path, os.X_OK):
            sys.exit(f"run_all: {path} is not built")

    started = time.monotonic()
    phases = {}  # seconds each part took, in order

    def phase_done(name):
        phases[name] = time.monotonic() - started - sum(phases.values())

    root = tempfile.mkdtemp(prefix="appshell-bench-")
    desktop = Desktop(root)
    report = {}
    try:
        store = os.path.join(root, "credentials")
        subprocess.run([passwd, "--file", store, "add", "demo"], input="demo1234\n", text=True, check=True,
                       env=dict(desktop.env, APPSHELL_PWHASH_LIMITS="min"), stdout=subprocess.DEVNULL)
        desktop.env["APPSHELL_CREDENTIALS"] = store
        desktop.env["APPSHELL_PWHASH_LIMITS"] = "min"
        shots = os.path.join(root, "shots")
        os.makedirs(shots)

        report["login"] = startup(desktop, [("appshell", [appshell]), ("qt", [qt])], LOGIN_TITLE,
                                  args.runs, args.settle, shots)
        report["main"] = startup(desktop, [("appshell", [nologin]), ("qt", [qt, "--no-login"])], MAIN_TITLE,
                                 args.runs, args.settle, shots)
        phase_done("start-ups")

        # Pixels of every window, one side against the other.
        same = {
            "login": files_equal(os.path.join(shots, f"appshell-{LOGIN_TITLE}.png"),
                                 os.path.join(shots, f"qt-{LOGIN_TITLE}.png")),
            "main": files_equal(os.path.join(shots, f"appshell-{MAIN_TITLE}.png"),
                                os.path.join(shots, f"qt-{MAIN_TITLE}.png")),
        }
        for side in ("appshell", "qt"):
            os.makedirs(os.path.join(shots, side))
            run_json([inproc, f"--side={side}", f"--grab={os.path.join(shots, side)}"], desktop.env)
        for view in ("sub1", "sub3", "sub2"):
            same[view] = files_equal(os.path.join(shots, "appshell", view + ".png"),
                                     os.path.join(shots, "qt", view + ".png"))
        report["same_pixels"] = same
        phase_done("pixels")

        # Open+close cycles, the sides alternating process by process, A B B A, many short processes:
        # how fast a process runs here drifts over seconds, whichever program it is, so a pair of
        # neighbouring processes is compared, and the ratio is taken pair by pair.
        reps = ["--benchmark_repetitions=2",
                "--benchmark_min_time=0.05" if args.quick else "--benchmark_min_time=0.15"]
        cycles = {"appshell": {}, "qt": {}}
        cycles_cpu = {"appshell": {}, "qt": {}}
        cycle_pairs, cycle_pairs_cpu = {}, {}
        for i in range(1 if args.quick else 12):
            here, here_cpu = {}, {}
            for side in (("appshell", "qt") if i % 2 == 0 else ("qt", "appshell")):
                for name, runs in google_benchmark([inproc, f"--side={side}"], desktop.env, reps).items():
                    cycles[side].setdefault(name, []).extend(r["real_time"] for r in runs)
                    cycles_cpu[side].setdefault(name, []).extend(r["cpu_time"] for r in runs)
                    here[side, name] = median([r["real_time"] for r in runs])
                    here_cpu[side, name] = median([r["cpu_time"] for r in runs])
            for side, name in here:
                if side == "appshell" and ("qt", name) in here:
                    cycle_pairs.setdefault(name, []).append(here[side, name] / here["qt", name])
                    cycle_pairs_cpu.setdefault(name, []).append(here_cpu[side, name] / here_cpu["qt", name])
        report["cycle_pair_ratios"] = cycle_pairs
        report["cycle_pair_ratios_cpu"] = cycle_pairs_cpu
        report["cycles_us"] = cycles
        report["cycles_cpu_us"] = cycles_cpu
        phase_done("cycles")
        # Counting instructions is not timing either: the counts run on displays of their own while
        # both sides cycle for the memory figures.
        counting = concurrent.futures.ThreadPoolExecutor(max_workers=2)
        startups = cycle_counts = None
        if shutil.which("valgrind"):
            startups = counting.submit(
                count_startups, root, [("login-appshell", [appshell]), ("login-qt", [qt]),
                                       ("main-appshell", [nologin]), ("main-qt", [qt, "--no-login"])],
                1 if args.quick else 3)
            cycle_counts = counting.submit(count_cycles, root, inproc, (0, 2), 3 if args.quick else 30)

        try:
            # Memory is not timing: both sides cycle at the same time.
            # The target is the step from 1,000 cycles to --cycles; a last count beyond it
            # (--settle-cycles) only shows whether what grows settles. It is left out unless asked
            # for: its cycles would be the run's longest part.
            first = min(1000, args.cycles)
            settle = (args.settle_cycles if not args.quick and args.settle_cycles > args.cycles > first
                      else None)
            counts = sorted({first, args.cycles} | ({settle} if settle else set()))
            report["cycle_steps"] = {"judged": [first, args.cycles], "settle": [args.cycles, settle] if settle else None}
            # Several processes of each side and way of cycling (frmSub1 alone, frmSub3 alone, the
            # two taking turns), all at once, each on a display of its own: when Qt starts a thread
            # of its own or malloc takes another page depends on timing, so one process decides
            # nothing; the medians and the spread over the runs do.
            jobs = [(mode, side, i) for i in range(args.memory_runs) for mode in MEMORY_MODES
                    for side in ("appshell", "qt")]

            def cycle_memory(mode, side, i):
                folder = os.path.join(root, f"mem-{mode}-{side}-{i}")
                mem_desktop = Desktop(folder)
                try:
                    env = dict(desktop.env, DISPLAY=mem_desktop.display, HOME=mem_desktop.env["HOME"],
                               XDG_RUNTIME_DIR=mem_desktop.env["XDG_RUNTIME_DIR"])
                    view = {"sub1": ["--rss-view=0"], "sub3": ["--rss-view=2"], "alternating": []}[mode]
                    out = run_json([inproc, f"--side={side}", "--rss=" + ",".join(map(str, counts))] + view, env,
                                   timeout=900)
                    return json.loads(out.strip().splitlines()[-1])
                finally:
                    mem_desktop.close()

            with concurrent.futures.ThreadPoolExecutor(max_workers=len(jobs)) as pool:
                futures = {job: pool.submit(cycle_memory, *job) for job in jobs}
                memory = {mode: {"appshell": [], "qt": []} for mode in MEMORY_MODES}
                for (mode, side, _), f in futures.items():
                    memory[mode][side].append(f.result())
            report["memory"] = memory
            phase_done("memory")
            if startups is not None:
                counted = startups.result()
                report["instructions"] = {key: {"appshell": counted[f"{key}-appshell"], "qt": counted[f"{key}-qt"]}
                                          for key in ("login", "main")}
                report["cycle_instructions"] = cycle_counts.result()
                phase_done("counts (beyond the memory run)")
        finally:
            # Waits for the counts also when the memory run failed: they use the folder removed below.
            counting.shutdown(cancel_futures=True)

        scale_env = dict(desktop.env, QT_QPA_PLATFORM="offscreen")
        # Five runs of each figure: its spread across runs goes into the table.
        scale_extra = (["--benchmark_min_time=0.02"] if args.quick
                       else ["--benchmark_min_time=0.2", "--benchmark_repetitions=5"])
        report["scaling"] = google_benchmark([scaling], scale_env, scale_extra)
        phase_done("scaling")
        # Five runs of each figure: its spread across runs goes into the table.
        finder_extra = (["--benchmark_min_time=0.02"] if args.quick
                        else ["--benchmark_min_time=0.2", "--benchmark_repetitions=5"])
        report["finder"] = google_benchmark([finder], scale_env, finder_extra)
        phase_done("finder")
        if args.keep:
            shutil.copytree(shots, args.keep, dirs_exist_ok=True)
    finally:
        desktop.close()
        shutil.rmtree(root, ignore_errors=True)
    report["seconds"] = time.monotonic() - started
    report["phase_seconds"] = phases

    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump(report, f, indent=1)
    print_table(report, args)


def fmt_range(values, digits=1):
    return f"{median(values):.{digits}f} [{min(values):.{digits}f}–{max(values):.{digits}f}]"


def print_table(r, args):
    rows = []

    def row(what, a="", b="", ratio="", target=""):
        rows.append((what, a, b, ratio, target))

    def verdict(ok):
        return "met" if ok else "NOT met"

    for key, label in (("login", "login dialog"), ("main", "main window, login skipped")):
        a = [x["exec_to_frame_ms"] for x in r[key]["appshell"]]
        b = [x["exec_to_frame_ms"] for x in r[key]["qt"]]
        ratios = [x / y for x, y in zip(a, b)]
        row(f"start-up to first frame, {label} (ms, median [min–max], n={len(a)})",
            fmt_range(a), fmt_range(b), fmt_range(ratios, 3),
            f"≤ 1.00: {verdict(median(ratios) <= 1.0)}")
        # Both programs of a round followed the same one: the pairs split by which.
        for prev, whom in (("appshell", "appshell"), ("qt", "the comparator")):
            picked = [i for i, x in enumerate(r[key]["appshell"]) if x.get("after") == prev]
            if picked:
                row(f"… of which the rounds right after {whom} (n={len(picked)})",
                    fmt_range([a[i] for i in picked]), fmt_range([b[i] for i in picked]),
                    fmt_range([ratios[i] for i in picked], 3))
        ca = [x["cpu_ms"] for x in r[key]["appshell"]]
        cb = [x["cpu_ms"] for x in r[key]["qt"]]
        row(f"CPU time of the process until that frame, {label} (ms, median [min–max])", fmt_range(ca),
            fmt_range(cb), fmt_range([x / y for x, y in zip(ca, cb)], 3))
    for key, label in (("login", "login dialog"), ("main", "main window, login skipped")):
        counts = r.get("instructions", {}).get(key)
        if counts:
            ins = {side: [c["Ir"] for c in counts[side]] for side in ("appshell", "qt")}
            a, b = median(ins["appshell"]), median(ins["qt"])
            row(f"instructions from exec to first frame, {label} (millions, user space, callgrind, "
                f"median of {len(ins['appshell'])} [min–max])",
                fmt_range([x / 1e6 for x in ins["appshell"]], 2), fmt_range([x / 1e6 for x in ins["qt"]], 2),
                f"{a / b:.4f}", f"≤ 1.003: {verdict(a <= 1.003 * b)}")
            cold = {side: [c["cold"] for c in counts[side]] for side in ("appshell", "qt")}
            a, b = median(cold["appshell"]), median(cold["qt"])
            row(f"cache lines first used until that frame, {label} (thousands of 64-byte lines of code and "
                f"data, callgrind's cache simulation, median of {len(cold['appshell'])})",
                f"{a / 1e3:.1f}", f"{b / 1e3:.1f}", f"{a / b:.3f}")
    for key, label in (("login", "login dialog"), ("main", "main window")):
        for field, what in (("peak_kb", "peak at first frame"), ("steady_rss_kb", f"steady ({args.settle:g} s later)")):
            a = [x[field] for x in r[key]["appshell"]]
            b = [x[field] for x in r[key]["qt"]]
            ratio = median(a) / median(b)
            row(f"resident memory, {label}, {what} (MiB, median)", f"{median(a) / 1024:.1f}",
                f"{median(b) / 1024:.1f}", f"{ratio:.3f}", f"within 3%: {verdict(ratio <= 1.03)}")
        peaks = [x["steady_peak_kb"] for x in r[key]["appshell"]], [x["steady_peak_kb"] for x in r[key]["qt"]]
        ratio = median(peaks[0]) / median(peaks[1])
        row(f"resident memory, {label}, peak until steady (MiB, median)", f"{median(peaks[0]) / 1024:.1f}",
            f"{median(peaks[1]) / 1024:.1f}", f"{ratio:.3f}", f"within 3%: {verdict(ratio <= 1.03)}")

    names = {"BM_OpenClose/view:0": "일반 작업폼 1 (frmSub1, with its menu)",
             "BM_OpenClose/view:2": "일반 작업폼 (frmSub3)"}
    for name, label in names.items():
        a = r["cycles_us"]["appshell"].get(name, [])
        b = r["cycles_us"]["qt"].get(name, [])
        if not a or not b:
            continue
        pairs = r["cycle_pair_ratios"][name]
        ratio = median(pairs)
        row(f"open+close cycle, {label} (µs, median of {len(a)} repetitions [min–max]; ratio pair by pair, "
            f"n={len(pairs)})", fmt_range(a, 0), fmt_range(b, 0), fmt_range(pairs, 3),
            f"≤ 1.05: {verdict(ratio <= 1.05)}")
        ca = r["cycles_cpu_us"]["appshell"].get(name, [])
        cb = r["cycles_cpu_us"]["qt"].get(name, [])
        cpu_pairs = r["cycle_pair_ratios_cpu"][name]
        row(f"open+close cycle, {label}: CPU time of the main thread (µs, median [min–max])", fmt_range(ca, 0),
            fmt_range(cb, 0), fmt_range(cpu_pairs, 3), f"≤ 1.05: {verdict(median(cpu_pairs) <= 1.05)}")
        counted = r.get("cycle_instructions")
        view = name.rsplit(":", 1)[1]
        if counted and view in counted["appshell"]:
            ia, ib = counted["appshell"][view], counted["qt"][view]
            ratio = median(ia) / median(ib)
            row(f"open+close cycle, {label}: instructions of the main thread (millions, callgrind, median of "
                f"{len(ia)} cycles [min–max])", fmt_range([x / 1e6 for x in ia], 3),
                fmt_range([x / 1e6 for x in ib], 3), f"{ratio:.3f}")
    # Growth of resident memory and of the heap in use between two counts of cycles, per run; the
    # median over the runs and their range, both sides, each way of cycling.
    judged = r.get("cycle_steps", {}).get("judged")
    settle = r.get("cycle_steps", {}).get("settle")
    memory = r.get("memory", {})
    mode_names = {"sub1": "frmSub1 alone", "sub3": "frmSub3 alone", "alternating": "frmSub1 and frmSub3 in turn"}
    # Resident memory moves by whole 4-KiB pages, and by a page or two with nothing held: a stack
    # reaching one page deeper, malloc placing a block on a new page. Two pages over the
    # comparator's median count as none.
    none_kib = 8
    steps = ([(str(judged[0]), str(judged[1]), True)] if judged and judged[0] != judged[1] else []) + \
        ([(str(settle[0]), str(settle[1]), False)] if settle else [])
    for mode in MEMORY_MODES:
        runs = memory.get(mode)
        if not runs:
            continue
        n = len(runs["appshell"])
        first_rss = {side: [x["rss_kb"]["0"] for x in runs[side]] for side in ("appshell", "qt")}
        row(f"resident memory before the cycles, {mode_names[mode]} (MiB, median of {n} runs)",
            f"{median(first_rss['appshell']) / 1024:.2f}", f"{median(first_rss['qt']) / 1024:.2f}",
            f"{median(first_rss['appshell']) / median(first_rss['qt']):.3f}")
        for first, last, judged_step in steps:
            for key, what in (("rss_kb", "resident memory"), ("heap_kb", "heap in use (malloc)")):
                grow = {side: [x[key][last] - x[key][first] for x in runs[side]] for side in ("appshell", "qt")}
                cells = {side: f"{median(grow[side]):+.0f} [{min(grow[side]):+d}…{max(grow[side]):+d}]"
                         for side in grow}
                target = ""
                if judged_step:
                    ok = median(grow["appshell"]) <= max(median(grow["qt"]), 0) + none_kib
                    target = f"no more than the comparator's (+{none_kib} KiB): {verdict(ok)}"
                row(f"{what}, growth from {int(first):,} to {int(last):,} cycles, {mode_names[mode]} "
                    f"(KiB, median [min…max] of {n} runs)", cells["appshell"], cells["qt"], "", target)

    s = r["scaling"]

    def per_runs(name, count, unit_ns):
        """The figure of each run of a benchmark, per item, in the unit."""
        runs = s.get(name) or []
        return [b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]] / count / unit_ns
                for b in runs]

    def per(name, count, unit_ns):
        runs = per_runs(name, count, unit_ns)
        return median(runs) if runs else None

    for base, label in (("BM_BuildCommands", "building the view commands, main window hidden"),
                        ("BM_BuildCommandsAndShow", "building the view commands and first showing"),
                        ("BM_QtBuildCommandsAndShow",
                         "raw Qt, for reference: as many menu actions and tool buttons, shown")):
        cells = []
        first = last = None
        for n in (10, 100, 1000, 10000):
            v = per(f"{base}/views:{n}/manual_time", n, 1e3)
            if v is None:
                continue
            first = v if first is None else first
            last = v
            runs = per_runs(f"{base}/views:{n}/manual_time", n, 1e3)
            cells.append(f"{n:,}: {fmt_range(runs, 2)}")
        if cells:
            thousand = per(f"{base}/views:1000/manual_time", 1000, 1e3)
            growth = last / thousand if thousand else float("nan")
            qt_side = base.startswith("BM_Qt")
            target = f"per view at 10,000 within 1.2× of 1,000: {verdict(growth <= 1.2)}"
            if base == "BM_BuildCommandsAndShow":
                # Showing them builds Qt menus and buttons, whose own cost grows (QWidget::insertAction
                # scans the menu's actions): the shell must add no growth of its own to that.
                qt = [per(f"BM_QtBuildCommandsAndShow/views:{n}/manual_time", n, 1e3)
                      for n in (10, 100, 1000, 10000)]
                mine = [per(f"{base}/views:{n}/manual_time", n, 1e3) for n in (10, 100, 1000, 10000)]
                within = all(m is not None and q is not None and m <= q for m, q in zip(mine, qt))
                target = (f"per view at 10,000 within 1.2× of 1,000: {verdict(growth <= 1.2)}; "
                          f"per view ≤ raw Qt at every count: {verdict(within)}")
            row(f"{label} (µs per view, by number of views; median [min–max] of the runs)", "" if qt_side else "; ".join(cells),
                "; ".join(cells) if qt_side else "", f"{growth:.2f} (per view, 10,000 vs 1,000)",
                "" if qt_side else target)
    cells = []
    first = last = None
    for n in (10, 100, 1000, 10000):
        v = per(f"BM_FindClass/classes:{n}", 1, 1)
        if v is None:
            continue
        first = v if first is None else first
        last = v
        cells.append(f"{n:,}: {v:.0f}")
    if cells:
        row("FindClass (ns per lookup, by number of registered classes)", "; ".join(cells), "",
            f"{last / first:.2f} (10,000 vs 10)", f"linear or better: {verdict(last / first <= 1000)}")
    forms = ["TfrmMain", "TfrmLogin", "TfrmSub1", "TfrmSub2", "TfrmSub3"]
    for base, label in (("BM_ParseDescription", "reading each form description: text only"),
                        ("BM_ReadForm", "reading each form description: form built (hidden) and freed")):
        cells = []
        for i, form in enumerate(forms):
            v = per(f"{base}/form:{i}", 1, 1e3)
            if v is not None:
                cells.append(f"{form} {v:.1f}")
        if cells:
            row(f"{label} (µs)", "; ".join(cells))
    through = per("BM_CloseThroughInterceptor", 1, 1)
    direct = per("BM_CloseDirect", 1, 1)
    if through is not None and direct is not None:
        row("one close event through the close interceptor (ns; handler bound directly)", f"{through:.2f}",
            f"{direct:.2f}", f"{through / direct:.2f}")
    finder = r.get("finder", {})

    def finder_times(name, scale):
        return [b["real_time"] * {"ns": 1e-3, "us": 1, "ms": 1e3, "s": 1e6}[b["time_unit"]] / scale
                for b in finder.get(name, [])]

    for base, label, unit, scale in (
            ("BM_FinderKeystroke", "command finder: one keystroke, the list filtered and the popup painted", "µs", 1),
            ("BM_FinderMatch", "command finder: the matching alone, per keystroke", "µs", 1),
            ("BM_FinderOpen", "command finder: opening it (commands collected and prepared, shown, painted)", "ms",
             1e3)):
        cells, slowest, worst = [], [], []
        runs = 0
        for n in (10, 1000, 10000):
            name = f"{base}/views:{n}" + ("/manual_time" if base != "BM_FinderMatch" else "")
            times = finder_times(name, scale)
            if not times:
                continue
            runs = len(times)
            digits = 0 if unit == "µs" and min(times) >= 10 else 2
            cells.append(f"{n:,}: {fmt_range(times, digits)}")
            if base == "BM_FinderKeystroke":
                slowest.append(median([b["slowest_us"] for b in finder[name]]) / 1e3)
                worst.append(max(b["worst_us"] for b in finder[name]) / 1e3)
        if not cells:
            continue
        target = ""
        if base == "BM_FinderKeystroke" and slowest:
            # The costliest keystroke by its own median; the slowest single time is mostly the
            # machine's (a loaded machine shows it at 10 views as well).
            cells.append(f"costliest keystroke at 10,000: {slowest[-1]:.2f} ms; slowest single time: "
                         f"{worst[-1]:.1f} ms")
            target = f"within one frame (16.7 ms) at 10,000 views: {verdict(slowest[-1] <= 16.7)}"
        row(f"{label} ({unit}, by number of views; mean of a run, median [min–max] of {runs} runs)",
            "; ".join(cells), "", "", target)
    same = r["same_pixels"]
    row("same pixels, appshell and comparator (login, main, frmSub1, frmSub3, frmSub2)",
        ", ".join("yes" if same[k] else "NO" for k in ("login", "main", "sub1", "sub3", "sub2")))

    print("| measure | appshell | raw-Qt comparator | ratio | target |")
    print("|---|---|---|---|---|")
    for what, a, b, ratio, target in rows:
        print(f"| {what} | {a} | {b} | {ratio} | {target} |")
    parts = ", ".join(f"{name} {seconds:.0f}" for name, seconds in r.get("phase_seconds", {}).items())
    print(f"\n{len(r['login']['appshell'])} start-up runs each, A B B A; benchmarks took {r['seconds']:.0f} s"
          + (f" ({parts})." if parts else "."))


if __name__ == "__main__":
    main()
