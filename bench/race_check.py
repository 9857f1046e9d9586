"""Start-ups under helgrind and DRD, valgrind's default suppressions off: which threads the
program runs, who started each, and the data races reported, by the threads involved.

    race_check.py --build DIR [--runs N] [--tool helgrind|drd ...] [--keep DIR]

Each start-up runs on a private Xvfb to the first frame of the login dialog and on for a second,
then ends by SIGTERM; once without and once with DESKTOP_STARTUP_ID (set ahead of every other
variable, as a launcher sets it), N of each per tool. A thread is the program's own when the
frames that started it hold no Qt frame (std::thread or pthread_create called from our code);
Qt's own threads (its X event reader, its D-Bus connection) are Qt's. A race counts against the
program when either of its two accesses ran on a thread of its own other than the main thread,
or when the program's own code is the top frame of an access. The verdict line says whether
every start-up had none. A check of correctness, not of time: the start-ups are slow under
valgrind and nothing is timed.
"""

import argparse
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import frame_watch  # noqa: E402
from run_all import Desktop  # noqa: E402

FRAME = re.compile(r"^==\d+==\s+(?:at|by) 0x[0-9A-F]+: (.*?)(?: \((?:in )?(.*)\))?$")


def blocks(text):
    """The log's reports: lists of lines, split at valgrind's empty lines."""
    out, cur = [], []
    for line in text.splitlines():
        if re.match(r"^==\d+== ?$", line):
            if cur:
                out.append(cur)
            cur = []
        else:
            cur.append(line)
    if cur:
        out.append(cur)
    return out


def frames(lines):
    return [m.groups() for m in (FRAME.match(l) for l in lines) if m]


OWN = re.compile(r"\b(vcl|appshell|qtcmp)::")


def is_own(frame, program):
    """A frame of the program's own code: its object is the program, or (with debug information,
    where valgrind names the source file instead) its function is in one of our namespaces."""
    return program in (frame[1] or "") or bool(OWN.search(frame[0]))


def is_qt_thread_start(frame):
    return bool(re.search(r"QThread(Private)?::|QThreadPool|QXcbEventQueue|QDBus", frame[0]))


def analyse(log, program):
    """{"threads": {n: who}, "races": n, "against": [first lines]} from one valgrind log."""
    text = open(log, encoding="utf-8", errors="replace").read()
    reports = blocks(text)
    threads = {1: "main"}
    seen = {}  # thread -> frames of its accesses (DRD, which does not say who started a thread)
    for block in reports:
        head = " ".join(block[:2])
        created = re.search(r"Thread #(\d+) was created", head)
        if created:
            # helgrind: the frames above pthread_create are Qt's QThread::start, or our code.
            above = [f for f in frames(block)
                     if not re.search(r"clone|create_thread|pthread_create|vgpreload", f[0] + (f[1] or ""))]
            qt = next((f for f in above if "libQt6" in (f[1] or "") or is_qt_thread_start(f)), None)
            threads[int(created.group(1))] = (f"Qt: {qt[0].split('(')[0]}" if qt
                                              else f"own: {above[0][0].split('(')[0] if above else '?'}")
            continue
        by = re.search(r"Conflicting (?:load|store) by thread (\d+)", head)
        if by:
            # The access's own frames: those before the other segment's (another thread's).
            own_part = next((block[:k] for k, l in enumerate(block)
                             if "Other segment" in l or "Allocation context" in l), block)
            seen.setdefault(int(by.group(1)), []).extend(frames(own_part))
    for n, fs in seen.items():
        if n in threads:
            continue
        if any(is_qt_thread_start(f) for f in fs):
            threads[n] = "Qt: " + next(f[0].split("(")[0] for f in fs if is_qt_thread_start(f))
        elif any(is_own(f, program) for f in fs):
            threads[n] = "own: " + next(f[0].split("(")[0] for f in fs if is_own(f, program))[:60]
        else:
            threads[n] = "started outside our code"
    races, against = 0, []
    for i, block in enumerate(reports):
        head = " ".join(block[:2])
        if "Possible data race" not in head and "Conflicting " not in head:
            continue
        races += 1
        # helgrind names both threads in the report; DRD names the first here and the other in
        # "Other segment start (thread N)".
        ids = {int(x) for x in re.findall(r"by thread #?(\d+)", " ".join(block))}
        ids |= {int(x) for x in re.findall(r"segment (?:start|end) \(thread (\d+)\)", " ".join(block))}
        fs = frames(block)
        own_thread = any(t != 1 and str(threads.get(t, "")).startswith("own") for t in ids)
        top_own = bool(fs) and is_own(fs[0], program)
        if own_thread or top_own:
            against.append(block[0])
    return {"threads": threads, "races": races, "against": against}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=8)
    parser.add_argument("--tool", action="append", choices=("helgrind", "drd"))
    parser.add_argument("--program", help="the program to start (default: the sample program)")
    parser.add_argument("--keep", help="copy the valgrind logs into this folder")
    args = parser.parse_args()
    tools = args.tool or ["helgrind", "drd"]
    program = os.path.abspath(args.program or os.path.join(args.build, "app", "appshell"))
    root = tempfile.mkdtemp(prefix="appshell-race-")
    desktop = Desktop(root)
    failed = 0
    try:
        desktop.env["APPSHELL_CREDENTIALS"] = os.path.join(root, "no-credentials")
        print("| tool | DESKTOP_STARTUP_ID | start-ups | threads (who started them) | races reported | "
              "races involving the program's own threads or code |")
        print("|---|---|---|---|---|---|")
        for tool in tools:
            for startup_id in (False, True):
                threads, races, against, runs = {}, [], [], 0
                for i in range(args.runs):
                    log = os.path.join(root, f"{tool}-{'id' if startup_id else 'plain'}-{i}.log")
                    env = dict(desktop.env)
                    if startup_id:
                        env = {"DESKTOP_STARTUP_ID": f"race-check_TIME{i}", **env}
                    argv = ["valgrind", f"--tool={tool}", "--default-suppressions=no", "--num-callers=40", f"--log-file={log}",
                            program]
                    try:
                        frame_watch.measure(argv, env, desktop.display, "frmLogin", settle=1.0, timeout=300)
                    except frame_watch.StartupError as e:
                        print(f"race_check: {tool} run {i}: {e}", file=sys.stderr)
                        failed += 1
                        continue
                    runs += 1
                    found = analyse(log, program)
                    for n, who in found["threads"].items():
                        threads.setdefault(who, set()).add(n)
                    races.append(found["races"])
                    against.extend(found["against"])
                who = "; ".join(sorted(threads)) if threads else "main only"
                print(f"| {tool} | {'set' if startup_id else 'unset'} | {runs} of {args.runs} | {who} | "
                      f"{min(races) if races else '-'}–{max(races) if races else '-'} a run | {len(against)} |")
                failed += len(against)
                for line in sorted(set(against))[:5]:
                    print(f"  {line}", file=sys.stderr)
        if args.keep:
            shutil.copytree(root, args.keep, dirs_exist_ok=True, ignore=shutil.ignore_patterns("home", "config",
                                                                                               "cache", "runtime"))
    finally:
        desktop.close()
        shutil.rmtree(root, ignore_errors=True)
    print("\nverdict: " + ("no race involves the program's own threads or code" if failed == 0
                           else f"{failed} races involving the program, or start-ups that failed"))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
