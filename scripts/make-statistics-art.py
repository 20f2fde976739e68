#!/usr/bin/env python3
"""Writes Velorit's pictures of the statistics chart, the speed gauge and the period buttons.

- app/velorit/ui/bitmap/GreenBar.bmp: 24 x 64 24-bit bitmap of a green bar, lit in the middle,
  that the chart stretches into each bar.
- app/velorit/ui/bitmap/speedo65.png, speedo140.png: 240 x 240 dials, scale 0 to 65 and 0 to 130
  over 260 degrees clockwise from 220 degrees (lower left) to -40 degrees (lower right); the gauge
  draws its needle from the centre. Drawn as SVG and turned into PNG with ImageMagick.
- app/velorit/ui/statistics/art/radio-strip.png: 104 x 13 strip of eight 13 x 13 radio boxes:
  unchecked, checked, hovered (2), pressed (2), disabled (2); transparent outside the circle.
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONVERT = "/usr/bin/convert-im6.q16"


def png(path, width, height, pixel):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n"
                  + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(rows, 9))
                  + chunk(b"IEND", b""))


def green_bar(path):
    width, height = 24, 64
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up rows
        row = b""
        for x in range(width):
            lit = 1.0 - abs((x + 0.5) / width - 0.4) * 1.6
            r, g, b = int(40 + 90 * lit), int(140 + 100 * lit), int(40 + 60 * lit)
            if x == 0 or x == width - 1 or y == 0:
                r, g, b = 20, 100, 30
            row += bytes((b, g, r))
        rows.append(row)  # 72 bytes a row: already a multiple of 4
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + data)


def dial_svg(maximum, major, minor):
    cx = cy = 120
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="240" height="240">',
             '<circle cx="120" cy="120" r="118" fill="#5a6068"/>',
             '<circle cx="120" cy="120" r="112" fill="#1e2226"/>']
    value = 0
    while value <= maximum:
        angle = math.radians(220 - value * 260 / maximum)
        big = value % major == 0
        inner = 90 if big else 97
        x1, y1 = cx + math.cos(angle) * inner, cy - math.sin(angle) * inner
        x2, y2 = cx + math.cos(angle) * 106, cy - math.sin(angle) * 106
        parts.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="%d"/>'
                     % (x1, y1, x2, y2, "#ffffff" if big else "#9aa0a8", 3 if big else 1))
        if big:
            tx, ty = cx + math.cos(angle) * 76, cy - math.sin(angle) * 76 + 5
            parts.append('<text x="%.1f" y="%.1f" font-family="DejaVu Sans" font-size="13" style="fill:#ffffff;stroke:none" fill="#ffffff" '
                         'text-anchor="middle">%d</text>' % (tx, ty, value))
        value += minor
    parts.append('<circle cx="120" cy="120" r="7" fill="#c8c8c8"/></svg>')
    return "\n".join(parts)


def dial(path, maximum, major, minor):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as svg:
        svg.write(dial_svg(maximum, major, minor))
    try:
        subprocess.run([CONVERT, "-background", "none", svg.name, "PNG32:" + path], check=True)
    finally:
        os.unlink(svg.name)


def radio_strip(path):
    # (ring, fill, dot) colours of the eight states.
    states = [
        ((110, 110, 110), (255, 255, 255), None),
        ((110, 110, 110), (255, 255, 255), (30, 90, 200)),
        ((40, 110, 220), (235, 243, 255), None),
        ((40, 110, 220), (235, 243, 255), (30, 90, 200)),
        ((20, 70, 170), (200, 220, 250), None),
        ((20, 70, 170), (200, 220, 250), (20, 60, 160)),
        ((180, 180, 180), (240, 240, 240), None),
        ((180, 180, 180), (240, 240, 240), (170, 170, 170)),
    ]
    samples = 4

    def pixel(x, y):
        ring, fill, dot = states[x // 13]
        lx = x % 13
        covered = [0, 0, 0]  # outside, ring, inner
        colour = [0.0, 0.0, 0.0]
        for sy in range(samples):
            for sx in range(samples):
                px = lx + (sx + 0.5) / samples - 6.5
                py = y + (sy + 0.5) / samples - 6.5
                d = math.hypot(px, py)
                if d > 6.3:
                    continue
                c = ring if d > 5.1 else (dot if dot and d < 2.6 else fill)
                for k in range(3):
                    colour[k] += c[k]
                covered[0] += 1
        if covered[0] == 0:
            return (0, 0, 0, 0)
        alpha = covered[0] / (samples * samples)
        return tuple(int(c / covered[0]) for c in colour) + (int(round(255 * alpha)),)

    png(path, 104, 13, pixel)


def main():
    bitmap = os.path.join(ROOT, "app/velorit/ui/bitmap")
    green_bar(os.path.join(bitmap, "GreenBar.bmp"))
    dial(os.path.join(bitmap, "speedo65.png"), 65, 10, 5)
    dial(os.path.join(bitmap, "speedo140.png"), 130, 20, 10)
    radio_strip(os.path.join(ROOT, "app/velorit/ui/statistics/art/radio-strip.png"))


if __name__ == "__main__":
    sys.exit(main())
