#!/usr/bin/env python3
"""The files of a guide, taken from its own text.

A fenced code block right after the line <!-- file: NAME --> is the whole of the file NAME; one
right after <!-- from: NAME --> is an excerpt, lines that NAME holds one after another.

  guide.py files GUIDE FOLDER      writes the guide's files into FOLDER (made if missing)
  guide.py compare GUIDE FOLDER    says where FOLDER's files and the guide's differ

Both fail (exit code 1, the reason on stderr) when a name is given twice, an excerpt is not in its
file, or a mark is not followed by a block. compare also fails for a file of the folder that the
guide does not show.
"""
import difflib
import re
import sys
from pathlib import Path

MARK = re.compile(r"^<!-- (file|from): (\S+) -->$")
FENCE = re.compile(r"^(```+|~~~+)")


class Failure(Exception):
    pass


def blocks(guide):
    """(kind, name, line number of the mark, text) for every marked block, in the order of the text."""
    lines = Path(guide).read_text(encoding="utf-8").split("\n")
    found = []
    i = 0
    while i < len(lines):
        mark = MARK.match(lines[i])
        i += 1
        if not mark:
            continue
        at = i
        fence = FENCE.match(lines[i]) if i < len(lines) else None
        if not fence:
            raise Failure(f"{guide}:{at}: the mark is not followed by a fenced block")
        body = []
        i += 1
        while i < len(lines) and not lines[i].startswith(fence.group(1)):
            body.append(lines[i])
            i += 1
        if i == len(lines):
            raise Failure(f"{guide}:{at}: the block is not closed")
        i += 1
        found.append((mark.group(1), mark.group(2), at, "\n".join(body) + "\n"))
    return found


def files(guide):
    """{name: text} of the guide's files, with every excerpt checked against its file."""
    whole = {}
    excerpts = []
    for kind, name, at, text in blocks(guide):
        if Path(name).is_absolute() or ".." in Path(name).parts:
            raise Failure(f"{guide}:{at}: {name} is not a name inside the folder")
        if kind == "file":
            if name in whole:
                raise Failure(f"{guide}:{at}: {name} is shown whole a second time")
            whole[name] = text
        else:
            excerpts.append((name, at, text))
    if not whole:
        raise Failure(f"{guide}: no <!-- file: NAME --> block")
    for name, at, text in excerpts:
        if name not in whole:
            raise Failure(f"{guide}:{at}: an excerpt of {name}, which the guide does not show whole")
        if text not in whole[name]:
            raise Failure(f"{guide}:{at}: the excerpt is not in {name} as the guide shows it")
    return whole


def write(guide, folder):
    folder = Path(folder)
    for name, text in files(guide).items():
        path = folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
        print(f"{path}")


def compare(guide, folder):
    folder = Path(folder)
    shown = files(guide)
    faults = []
    for name, text in shown.items():
        path = folder / name
        if not path.is_file():
            faults.append(f"{path}: missing; the guide shows it")
            continue
        actual = path.read_text(encoding="utf-8")
        if actual != text:
            diff = difflib.unified_diff(text.splitlines(True), actual.splitlines(True),
                                        f"{guide} ({name})", str(path))
            faults.append("".join(diff).rstrip("\n"))
    for path in sorted(p for p in folder.rglob("*") if p.is_file()):
        if path.relative_to(folder).as_posix() not in shown:
            faults.append(f"{path}: not in the guide")
    if faults:
        raise Failure("\n".join(faults))


def main(argv):
    if len(argv) != 4 or argv[1] not in ("files", "compare"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        (write if argv[1] == "files" else compare)(argv[2], argv[3])
    except (Failure, OSError) as e:
        print(f"guide.py: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
