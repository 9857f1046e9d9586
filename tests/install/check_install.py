#!/usr/bin/env python3
"""Checks of an installed appshell tree.

  check_install.py --prefix P layout --cmake CMAKE --build-dir B [--config C] --expect-appshell 0|1
                   --nm NM
      installs B into P (emptied first) and checks every installed file
  check_install.py --prefix P desktop-entry --validator desktop-file-validate --expect-appshell 0|1
  check_install.py --prefix P metainfo --validator appstreamcli

The application id is read from the installed tree (the one metainfo file), so the checks hold for
any id the build was configured with; what they demand is that every file carries that same id.
Exit codes: 0 passed, 1 failed, 77 skipped (the validator is not installed).
"""
import argparse
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

SKIP = 77
ICON_SIZES = (16, 32, 48, 64, 128, 256)
PROGRAM = "appshell"
TOOL = "appshell-passwd"
# Every run of an outside program has a deadline, so a hung tool fails the test instead of CI.
DEADLINE_SECONDS = 120


class Failure(Exception):
    pass


def run(command, **kwargs):
    print("$ " + " ".join(str(c) for c in command), flush=True)
    try:
        result = subprocess.run([str(c) for c in command], capture_output=True, text=True,
                                timeout=DEADLINE_SECONDS, **kwargs)
    except subprocess.TimeoutExpired:
        raise Failure(f"{command[0]} did not finish within {DEADLINE_SECONDS} s")
    output = (result.stdout + result.stderr).strip()
    if output:
        print(output, flush=True)
    return result.returncode, output


def app_id(prefix):
    """The id of the one installed metainfo file: its name without .metainfo.xml."""
    files = sorted((prefix / "share/metainfo").glob("*.metainfo.xml"))
    if len(files) != 1:
        raise Failure(f"expected one file in share/metainfo, found {[f.name for f in files]}")
    name = files[0].name[: -len(".metainfo.xml")]
    # Lower-case reverse DNS with at least three parts: what the desktop entry spec and the
    # AppStream validator ask of an id.
    if not re.fullmatch(r"[a-z][a-z0-9]*(\.[a-z0-9_]+){2,}", name):
        raise Failure(f"{files[0].name}: {name!r} is not a lower-case reverse-DNS id")
    return name


def png_header(path):
    """(width, height, colour type) from the IHDR chunk, which a PNG must have first."""
    data = path.read_bytes()[:33]
    if len(data) < 33 or data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise Failure(f"{path}: not a PNG file")
    width, height, _depth, colour_type = struct.unpack(">IIBB", data[16:26])
    return width, height, colour_type


def check_executable(path):
    if not path.is_file():
        raise Failure(f"missing: {path}")
    mode = path.stat().st_mode
    if mode & (stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH) != (stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH):
        raise Failure(f"{path}: not executable by everyone (mode {stat.filemode(mode)})")


def check_no_test_hooks(nm, path):
    """The tests' hooks (vcl::testing) are the tests' own library, which no program links."""
    try:
        result = subprocess.run([nm, "-C", "--defined-only", str(path)], capture_output=True, text=True,
                                timeout=DEADLINE_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"nm did not finish within {DEADLINE_SECONDS} s")
    if result.returncode != 0:
        raise Failure(f"nm {path} exited with {result.returncode}: {result.stderr.strip()}")
    hooks = sorted(set(re.findall(r"vcl::testing::\w+", result.stdout)))
    if hooks:
        raise Failure(f"{path} holds test hooks: {hooks}")


def check_layout(args):
    prefix = args.prefix
    if prefix.exists():
        shutil.rmtree(prefix)
    env = dict(os.environ)
    env.pop("DESTDIR", None)  # it would move the whole tree below another root
    command = [args.cmake, "--install", args.build_dir, "--prefix", prefix]
    if args.config:
        command += ["--config", args.config]
    rc, _ = run(command, env=env)
    if rc != 0:
        raise Failure(f"cmake --install exited with {rc}")

    check_executable(prefix / "bin" / TOOL)
    # The installed tool runs from its new place: it prints its usage for a wrong command line.
    rc, output = run([prefix / "bin" / TOOL, "--no-such-option"], stdin=subprocess.DEVNULL)
    if rc != 2 or "usage: appshell-passwd" not in output:
        raise Failure(f"installed {TOOL} with a wrong command line: exit {rc}, expected 2 and its usage")

    program = prefix / "bin" / PROGRAM
    if args.expect_appshell:
        check_executable(program)
        check_no_test_hooks(args.nm, program)
    elif program.exists():
        raise Failure(f"{program} is installed but the build has no {PROGRAM} target")

    id_ = app_id(prefix)
    for path in (prefix / f"share/applications/{id_}.desktop",
                 prefix / f"share/icons/hicolor/scalable/apps/{id_}.svg"):
        if not path.is_file():
            raise Failure(f"missing: {path}")

    hicolor = prefix / "share/icons/hicolor"
    for size in ICON_SIZES:
        path = hicolor / f"{size}x{size}/apps/{id_}.png"
        if not path.is_file():
            raise Failure(f"missing: {path}")
        width, height, colour_type = png_header(path)
        if (width, height) != (size, size):
            raise Failure(f"{path}: {width}x{height} pixels in the {size}x{size} folder")
        if colour_type not in (4, 6):  # grey or RGB with alpha: an icon needs a transparent ground
            raise Failure(f"{path}: no alpha channel (PNG colour type {colour_type})")
    # No icon of the id in a size folder that the list above does not know.
    strays = sorted(str(p.relative_to(hicolor)) for p in hicolor.glob(f"*/apps/{id_}.*")
                    if p.parent.parent.name not in {f"{s}x{s}" for s in ICON_SIZES} | {"scalable"})
    if strays:
        raise Failure(f"icons in unexpected places: {strays}")

    svg = ET.parse(hicolor / f"scalable/apps/{id_}.svg").getroot()
    if svg.tag != "{http://www.w3.org/2000/svg}svg":
        raise Failure(f"scalable icon: root element {svg.tag}, expected an SVG")
    view_box = [float(v) for v in svg.get("viewBox", "").replace(",", " ").split()]
    if len(view_box) != 4 or view_box[2] != view_box[3]:
        raise Failure(f"scalable icon: viewBox {svg.get('viewBox')!r} is not a square")
    print(f"installed tree under {prefix} is complete; application id {id_}")


def validator(args, name, package):
    tool = args.validator
    if not tool or not Path(tool).is_file():
        print(f"SKIP: {name} is not installed; scripts/install-deps installs {package}")
        sys.exit(SKIP)
    return tool


def desktop_entry(path):
    """The [Desktop Entry] group as a dict; the file must be UTF-8."""
    entry, group = {}, None
    for line in path.read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        if line.startswith("["):
            group = line
        elif group == "[Desktop Entry]":
            key, _, value = line.partition("=")
            entry[key.strip()] = value.strip()
    return entry


def check_desktop_entry(args):
    tool = validator(args, "desktop-file-validate", "desktop-file-utils")
    prefix = args.prefix
    id_ = app_id(prefix)
    path = prefix / f"share/applications/{id_}.desktop"
    rc, output = run([tool, path])
    if rc != 0:
        raise Failure(f"desktop-file-validate exited with {rc}")
    # It exits 0 on warnings; our own entry has none.
    if re.search(r"\b(error|warning):", output):
        raise Failure("desktop-file-validate reported problems")

    entry = desktop_entry(path)
    # What ties the entry to the rest of the tree: the icon name, the program and its window.
    if entry.get("Icon") != id_:
        raise Failure(f"Icon={entry.get('Icon')}: the installed icons are named {id_}")
    exec_ = entry.get("Exec", "").split()
    if not exec_ or exec_[0] != PROGRAM:
        raise Failure(f"Exec={entry.get('Exec')}: expected the program {PROGRAM}")
    if args.expect_appshell and not (prefix / "bin" / exec_[0]).is_file():
        raise Failure(f"Exec names {exec_[0]}, which is not in {prefix / 'bin'}")
    # Qt names the X11 window class after the program's file name; the desktop matches windows to
    # the entry by it.
    if entry.get("StartupWMClass") != PROGRAM:
        raise Failure(f"StartupWMClass={entry.get('StartupWMClass')}: Qt sets the class {PROGRAM}")
    for key in ("Name[ko]", "Comment[ko]"):
        if not re.search(r"[\uac00-\ud7a3]", entry.get(key, "")):
            raise Failure(f"{key}={entry.get(key)!r}: expected Korean text")
    print(f"desktop entry {path.name} is valid")


def check_metainfo(args):
    tool = validator(args, "appstreamcli", "appstream")
    prefix = args.prefix
    id_ = app_id(prefix)
    path = prefix / f"share/metainfo/{id_}.metainfo.xml"
    # --strict fails on warnings and infos too (an unknown tag is only an info).
    rc, _ = run([tool, "validate", "--no-net", "--strict", "--explain", path])
    if rc != 0:
        raise Failure(f"appstreamcli validate exited with {rc}")
    # The tree check reads the metainfo beside the desktop entry it launches.
    rc, _ = run([tool, "validate-tree", "--no-net", "--strict", "--explain", prefix])
    if rc != 0:
        raise Failure(f"appstreamcli validate-tree exited with {rc}")

    root = ET.parse(path).getroot()
    if root.findtext("id") != id_:
        raise Failure(f"<id>{root.findtext('id')}</id> in {path.name}")
    launchables = [e.text for e in root.findall("launchable[@type='desktop-id']")]
    if launchables != [f"{id_}.desktop"]:
        raise Failure(f"launchable {launchables}, expected the installed {id_}.desktop")
    for binary in root.findall("provides/binary"):
        if binary.text == PROGRAM and not (prefix / "bin" / PROGRAM).is_file():
            # The program's target may not exist yet in this build; the layout test says so.
            print(f"note: {PROGRAM} is not installed by this build")
        elif binary.text != PROGRAM and not (prefix / "bin" / binary.text).is_file():
            raise Failure(f"metainfo provides {binary.text}, which is not in {prefix / 'bin'}")
    print(f"metainfo {path.name} is valid")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", type=Path, required=True)
    commands = parser.add_subparsers(dest="command", required=True)
    layout = commands.add_parser("layout")
    layout.add_argument("--cmake", required=True)
    layout.add_argument("--build-dir", required=True)
    layout.add_argument("--config", default="")
    layout.add_argument("--expect-appshell", type=int, choices=(0, 1), required=True)
    layout.add_argument("--nm", required=True)
    desktop = commands.add_parser("desktop-entry")
    desktop.add_argument("--validator", default="")
    desktop.add_argument("--expect-appshell", type=int, choices=(0, 1), required=True)
    metainfo = commands.add_parser("metainfo")
    metainfo.add_argument("--validator", default="")
    args = parser.parse_args()
    args.prefix = args.prefix.resolve()
    checks = {"layout": check_layout, "desktop-entry": check_desktop_entry, "metainfo": check_metainfo}
    try:
        checks[args.command](args)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
