"""Build step of the raw-Qt comparator: the main window's five pictures as C++ pixel arrays.

Reads the string list after `Pictures = [` in the main window's form file and writes a header with
`constexpr std::uint32_t QtPictures[count][16 * 16]` (0xAARRGGBB, 0 for transparent). The
comparator only ever sees the generated arrays; nothing of the form file is read when it runs.
    gen_pictures.py <fmMain.form> <out.h>
"""

import re
import sys

SIZE = 16


def string_list(text):
    start = text.index("Pictures = [")
    end = text.index("]", start)
    return [bytes(s, "utf-8").decode("unicode_escape") for s in re.findall(r'"((?:[^"\\]|\\.)*)"', text[start:end])]


def pictures(lines):
    out = []
    i = 0
    while i < len(lines):
        line = lines[i].rstrip()
        if not line:
            i += 1
            continue
        if not (line == "picture" or line.startswith("picture ")):
            raise ValueError(f"line {i + 1}: expected a picture header")
        i += 1
        palette = {}
        while i < len(lines) and len(lines[i]) >= 4 and lines[i][1:4] == " = ":
            value = lines[i][4:].rstrip()
            palette[lines[i][0]] = 0 if value == "none" else 0xFF000000 | int(value[1:], 16)
            i += 1
        pixels = []
        for _ in range(SIZE):
            row = lines[i].rstrip()
            if len(row) != SIZE:
                raise ValueError(f"line {i + 1}: a row of {len(row)} characters")
            pixels.extend(palette[c] for c in row)
            i += 1
        out.append(pixels)
    return out


def main(source, target):
    with open(source, encoding="utf-8") as f:
        images = pictures(string_list(f.read()))
    with open(target, "w", encoding="ascii") as f:
        f.write("// Generated from the main window's form file at build time; do not edit.\n")
        f.write("#pragma once\n\n#include <cstdint>\n\n")
        f.write(f"inline constexpr int QtPictureCount = {len(images)};\n")
        f.write(f"inline constexpr int QtPictureSize = {SIZE};\n")
        f.write(f"alignas(16) inline constexpr std::uint32_t QtPictures[{len(images)}][{SIZE * SIZE}] = {{\n")
        for pixels in images:
            f.write("    {\n")
            for y in range(SIZE):
                row = pixels[y * SIZE:(y + 1) * SIZE]
                f.write("        " + ", ".join(f"0x{p:08X}u" for p in row) + ",\n")
            f.write("    },\n")
        f.write("};\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
