#!/usr/bin/env python3
"""Prints rows 8 to 367 of the China map offset table (base/objstore/duChinaOffset.cpp).

The reference points are a regular grid of 24 by 15 points over the table's bounding box,
corners included; each offset is the one the published GCJ-02 transformation gives at the point,
rounded to 5 decimals like the first rows of the table.
"""
import math

WEST, EAST, SOUTH, NORTH = 80.09418, 131.15046, 18.25401, 50.41868
COLUMNS, ROWS = 24, 15

# The GCJ-02 ellipsoid (Krasovsky 1940).
AXIS = 6378245.0
ECCENTRICITY2 = 0.00669342162296594323


def _shared(x):
    return (20.0 * math.sin(6.0 * x * math.pi) + 20.0 * math.sin(2.0 * x * math.pi)) * 2.0 / 3.0


def _latitude_term(x, y):
    return (-100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * math.sqrt(abs(x)) + _shared(x)
            + (20.0 * math.sin(y * math.pi) + 40.0 * math.sin(y / 3.0 * math.pi)) * 2.0 / 3.0
            + (160.0 * math.sin(y / 12.0 * math.pi) + 320.0 * math.sin(y / 30.0 * math.pi)) * 2.0 / 3.0)


def _longitude_term(x, y):
    return (300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * math.sqrt(abs(x)) + _shared(x)
            + (20.0 * math.sin(x * math.pi) + 40.0 * math.sin(x / 3.0 * math.pi)) * 2.0 / 3.0
            + (150.0 * math.sin(x / 12.0 * math.pi) + 300.0 * math.sin(x / 30.0 * math.pi)) * 2.0 / 3.0)


def gcj02_offset(lon, lat):
    """(latitude offset, longitude offset) in degrees at a WGS-84 position."""
    x, y = lon - 105.0, lat - 35.0
    radians = math.radians(lat)
    magic = 1.0 - ECCENTRICITY2 * math.sin(radians) ** 2
    root = math.sqrt(magic)
    d_lat = _latitude_term(x, y) * 180.0 / ((AXIS * (1.0 - ECCENTRICITY2)) / (magic * root) * math.pi)
    d_lon = _longitude_term(x, y) * 180.0 / (AXIS / root * math.cos(radians) * math.pi)
    return d_lat, d_lon


def text(value):
    digits = "%.5f" % value
    digits = digits.rstrip("0")
    return digits + "0" if digits.endswith(".") else digits


def main():
    for column in range(COLUMNS):
        for row in range(ROWS):
            lon = round(WEST + (EAST - WEST) * column / (COLUMNS - 1), 5)
            lat = round(SOUTH + (NORTH - SOUTH) * row / (ROWS - 1), 5)
            d_lat, d_lon = gcj02_offset(lon, lat)
            print("{%s, %s, %s, %s}," % (text(lon), text(lat), text(d_lat), text(d_lon)))


if __name__ == "__main__":
    main()
