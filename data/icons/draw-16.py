#!/usr/bin/env python3
"""Writes appshell-16.png, the 16 px icon, from the pixel map below.

At 16 px a scaled-down drawing turns into a blur, so this size is drawn pixel by pixel:
the alarm clock of appshell.svg with a one-pixel outline, a white dial, grey bells and legs.
The hands show three o'clock rather than ten past ten: at this size the shallow V of ten past
ten reads as a tick mark, a right angle reads as a clock. Uses only the standard library.
Run: python3 draw-16.py [out.png]
"""
import struct
import sys
import zlib
from pathlib import Path

PALETTE = {
    ".": (0, 0, 0, 0),
    "o": (0x7D, 0x0F, 0x0B, 255),  # body outline
    "R": (0xD3, 0x2A, 0x26, 255),  # body
    "h": (0xF0, 0x62, 0x5F, 255),  # highlight on the body
    "W": (0xFF, 0xFF, 0xFF, 255),  # dial
    "K": (0x11, 0x11, 0x11, 255),  # hands
    "m": (0x80, 0x80, 0x80, 255),  # hour marks
    "G": (0x5F, 0x64, 0x6B, 255),  # bells, dark
    "g": (0xB8, 0xBD, 0xC2, 255),  # bells, light
    "L": (0x3C, 0x3C, 0x3C, 255),  # legs
}

PIXELS = """
.GG....G....GG..
GggG...G...GggG.
GgggGoooooGgggG.
.GGooRRRRRooGG..
..oRhWWWWWRRo...
..ohWWWKWWWRo...
.oRWWWWKWWWWRo..
.oRWWWWKWWWWRo..
.oRmWWWKKKKWRo..
.oRWWWWWWWWWRo..
.oRWWWWWWWWWRo..
..oRWWWWWWWRo...
..oRRWWmWWRRo...
...ooRRRRRoo....
...L.ooooo.L....
..L.........L...
"""


def png(rows):
    height, width = len(rows), len(rows[0])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + b"".join(bytes(PALETTE[c]) for c in row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    rows = PIXELS.split()
    assert len(rows) == 16 and all(len(r) == 16 for r in rows), "the map must be 16 x 16"
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("appshell-16.png")
    out.write_bytes(png(rows))


if __name__ == "__main__":
    main()
