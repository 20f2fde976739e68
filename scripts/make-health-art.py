#!/usr/bin/env python3
"""Draws the bar and band pictures of the goal chart and the body-mass bars into
app/velorit/ui/bitmap: small 24-bit BMP files with a soft vertical shade, stretched by the views."""
import os
import struct
import sys

PICTURES = {
    "OrangeBar.bmp": ((255, 190, 90), (230, 120, 20), 16, 32),
    "LightGreenBackground.bmp": ((236, 250, 232), (214, 240, 206), 16, 32),
    "LightBlueBackground.bmp": ((120, 180, 240), (60, 130, 210), 16, 32),
    "GreenBackground.bmp": ((90, 190, 90), (30, 140, 40), 16, 32),
    "OrangeBackground.bmp": ((250, 170, 70), (220, 120, 20), 16, 32),
    "RedBackground.bmp": ((235, 90, 80), (190, 30, 30), 16, 32),
    "purplebar.bmp": ((170, 60, 200), (120, 20, 160), 4, 32),
    "bluebar.bmp": ((40, 90, 255), (10, 40, 200), 4, 32),
}


def bmp(top, bottom, width, height):
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in range(height):  # bottom-up
        t = y / (height - 1)
        colour = [round(bottom[i] + (top[i] - bottom[i]) * t) for i in range(3)]
        row = bytes([colour[2], colour[1], colour[0]]) * width
        rows.append(row + b"\0" * (row_size - len(row)))
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "app", "velorit", "ui", "bitmap")
    for name, (top, bottom, w, h) in PICTURES.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(bmp(top, bottom, w, h))


if __name__ == "__main__":
    main()
