#!/usr/bin/env python3
"""Writes the four pictures of the activity summary pages into web/images/.

shade.gif and shadeactive.gif are the backgrounds of a tab and of the selected tab, repeated along
x; square-blue-left.gif and square-blue-right.gif are the two ends of the Edit button, each with its
normal look in the top half and its hover look in the bottom half.
"""
import os
import struct
import sys


def gif(width, height, pixel):
    """A GIF of the pixels, palette built from the colours used (at most 256)."""
    colours = []
    index = {}
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            c = pixel(x, y)
            if c not in index:
                index[c] = len(colours)
                colours.append(c)
            row.append(index[c])
        rows.append(row)
    assert len(colours) <= 256
    while len(colours) < 256:
        colours.append((0, 0, 0))
    # LZW with a clear code before the table would grow: codes stay 9 bits wide.
    clear, stop = 256, 257
    codes = []
    count = 0
    for row in rows:
        for value in row:
            if count % 254 == 0:
                codes.append(clear)
            codes.append(value)
            count += 1
    codes.append(stop)
    bits = 0
    nbits = 0
    data = bytearray()
    for code in codes:
        bits |= code << nbits
        nbits += 9
        while nbits >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        data.append(bits & 0xFF)
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0xF7, 0, 0)
    for c in colours:
        out += bytes(c)
    out += b"," + struct.pack("<HHHHB", 0, 0, width, height, 0)
    out.append(8)
    for i in range(0, len(data), 255):
        block = data[i:i + 255]
        out.append(len(block))
        out += block
    out += b"\x00;"
    return bytes(out)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def shade(top, bottom, height=30):
    return lambda x, y: mix(top, bottom, y / (height - 1))


BUTTON_HEIGHT = 23
NORMAL = ((238, 246, 255), (176, 206, 245))
HOVER = ((214, 234, 255), (128, 176, 238))
BORDER = (74, 120, 196)
PAGE = (232, 244, 255)


def button_end(width, left):
    """One end of the button: a rounded border of radius 4 on the side it closes."""
    radius = 4

    def pixel(x, y):
        state, row = divmod(y, BUTTON_HEIGHT)
        top, bottom = HOVER if state else NORMAL
        edge_x = x if left else width - 1 - x
        # Outside the rounded corners the page colour shows.
        for cy in (radius, BUTTON_HEIGHT - 1 - radius):
            if edge_x < radius and ((row < radius and cy == radius) or (row > BUTTON_HEIGHT - 1 - radius and cy != radius)):
                d = ((radius - edge_x) ** 2 + (cy - row) ** 2) ** 0.5
                if d > radius + 0.5:
                    return PAGE
                if d > radius - 0.5:
                    return BORDER
        if edge_x == 0 or row == 0 or row == BUTTON_HEIGHT - 1:
            return BORDER
        return mix(top, bottom, row / (BUTTON_HEIGHT - 1))

    return pixel


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "web", "images")
    pictures = {
        "shade.gif": (4, 30, shade((255, 255, 255), (214, 222, 232))),
        "shadeactive.gif": (4, 30, shade((255, 255, 255), (170, 204, 244))),
        "square-blue-left.gif": (300, 2 * BUTTON_HEIGHT, button_end(300, True)),
        "square-blue-right.gif": (9, 2 * BUTTON_HEIGHT, button_end(9, False)),
    }
    for name, (w, h, pixel) in pictures.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(gif(w, h, pixel))


if __name__ == "__main__":
    main()
