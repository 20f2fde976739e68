#!/usr/bin/env python3
"""Writes the 80x80 RGBA selection skin of the area map view (base/views/gui/SelectionSkin.png).

The view draws it as a nine-part frame with 31-pixel borders: the middle covers the selected box
with a light wash, a 2-pixel line runs just outside the box and a soft shadow fades outward.
"""
import struct
import sys
import zlib

SIZE = 80
BORDER = 31
LINE = (0, 84, 180)
WASH = (51, 153, 255, 56)


def pixel(x, y):
    # Distance outside the middle part along each axis (0 inside it).
    dx = max(BORDER - x, 0, x - (SIZE - BORDER - 1))
    dy = max(BORDER - y, 0, y - (SIZE - BORDER - 1))
    if dx == 0 and dy == 0:
        return WASH
    d = (dx * dx + dy * dy) ** 0.5
    if d <= 2.0:
        return LINE + (255,)
    fade = max(0.0, 1.0 - (d - 2.0) / (BORDER - 2.0))
    return (0, 0, 0, int(round(72 * fade * fade)))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main(path):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(SIZE)) for y in range(SIZE))
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(rows, 9))
           + chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "base/views/gui/SelectionSkin.png")
