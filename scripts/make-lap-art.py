#!/usr/bin/env python3
"""Writes Velorit's pictures of the lap analysis pages, drawn as SVG and turned into PNG or JPEG
with ImageMagick.

- app/velorit/ui/lapanalysis/art/banner-strip.png: 120 x 90 tile of dark carbon-fibre weave.
- app/velorit/ui/lapanalysis/art/banner-title.png: 966 x 90 chequered flag, the word Racing and two
  racing cars on a transparent ground.
- app/velorit/ui/lapanalysis/art/ski-banner-strip.png: 120 x 90 tile of blue snow.
- app/velorit/ui/lapanalysis/art/ski-banner-title.png: 869 x 90 skier and the word Skiing.
- app/velorit/ui/bitmap/CarbonBackground.jpg, SkiBackgroud.jpg: 240 x 240 page backgrounds of the
  lap tables (the second name as the pages spell it).
"""
import os
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONVERT = "/usr/bin/convert-im6.q16"
ART = os.path.join(ROOT, "app/velorit/ui/lapanalysis/art")
BITMAP = os.path.join(ROOT, "app/velorit/ui/bitmap")


def carbon(width, height, dark="#151515", light="#333333"):
    # A twill weave: 10 x 10 cells, each of two bands across or along, in alternating order.
    cells = []
    for y in range(0, height, 10):
        for x in range(0, width, 10):
            across = ((x // 10) + (y // 10)) % 2 == 0
            for band in range(2):
                colour = light if band == 0 else dark
                if across:
                    cells.append(f'<rect x="{x}" y="{y + band * 5}" width="10" height="5" fill="{colour}"/>')
                else:
                    cells.append(f'<rect x="{x + band * 5}" y="{y}" width="5" height="10" fill="{colour}"/>')
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">' + "".join(cells) + "</svg>"


def snow(width, height):
    flakes = []
    for i in range(60):
        x = (i * 37) % width
        y = (i * 53) % height
        r = 1 + (i % 3)
        flakes.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" fill-opacity="0.7"/>')
    bands = "".join(f'<rect x="0" y="{y}" width="{width}" height="{height // 6 + 1}" fill="{c}"/>'
                    for y, c in zip(range(0, height, height // 6),
                                    ["#2f6fb0", "#3b7bbb", "#4a88c6", "#5b96d0", "#6ea5da", "#82b4e2"]))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">' + bands +
            "".join(flakes) + "</svg>")


def car(x, colour):
    return (f'<g transform="translate({x},34)"><path d="M0 34 L14 20 L60 16 L84 4 L120 4 L134 18 L170 22 L178 34 Z" '
            f'fill="{colour}" stroke="#000" stroke-width="2"/>'
            f'<rect x="88" y="8" width="26" height="10" fill="#9fd3ff"/>'
            f'<circle cx="36" cy="36" r="11" fill="#111" stroke="#888" stroke-width="3"/>'
            f'<circle cx="146" cy="36" r="11" fill="#111" stroke="#888" stroke-width="3"/></g>')


def flag():
    squares = []
    for row in range(5):
        for col in range(7):
            if (row + col) % 2 == 0:
                squares.append(f'<rect x="{20 + col * 10}" y="{14 + row * 10}" width="10" height="10" fill="#000"/>')
    return ('<rect x="20" y="14" width="70" height="50" fill="#fff"/>' + "".join(squares) +
            '<rect x="14" y="10" width="6" height="76" fill="#c0c0c0"/>')


def racing_title():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="966" height="90">' + flag() +
            '<text x="104" y="62" font-family="DejaVu Sans" font-weight="bold" font-style="italic" font-size="48" '
            'fill="#ffffff" stroke="#c00000" stroke-width="2">Racing</text>' +
            car(330, "#d01010") + car(540, "#f0c000") + "</svg>")


def skier_title():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="869" height="90">'
            '<g stroke="#0a2a50" stroke-width="6" stroke-linecap="round" fill="none">'
            '<path d="M40 40 L58 58 L48 76"/><path d="M58 58 L76 70"/><path d="M44 42 L28 56"/>'
            '<path d="M46 40 L70 34"/></g><circle cx="40" cy="26" r="9" fill="#d01010"/>'
            '<path d="M16 80 L96 64" stroke="#ffffff" stroke-width="4"/>'
            '<path d="M30 86 L104 72" stroke="#ffffff" stroke-width="4"/>'
            '<text x="130" y="62" font-family="DejaVu Sans" font-weight="bold" font-style="italic" font-size="48" '
            'fill="#ffffff" stroke="#0a2a50" stroke-width="2">Skiing</text></svg>')


def write(svg, path, background="none"):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg)
        name = f.name
    try:
        subprocess.run([CONVERT, "-background", background, name, path], check=True)
    finally:
        os.unlink(name)


def main():
    os.makedirs(ART, exist_ok=True)
    write(carbon(120, 90), os.path.join(ART, "banner-strip.png"))
    write(racing_title(), os.path.join(ART, "banner-title.png"))
    write(snow(120, 90), os.path.join(ART, "ski-banner-strip.png"))
    write(skier_title(), os.path.join(ART, "ski-banner-title.png"))
    write(carbon(240, 240, "#101010", "#2c2c2c"), os.path.join(BITMAP, "CarbonBackground.jpg"), "#000000")
    write(snow(240, 240), os.path.join(BITMAP, "SkiBackgroud.jpg"), "#000000")


if __name__ == "__main__":
    main()
