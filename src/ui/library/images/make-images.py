#!/usr/bin/env python3
"""Draws the tool bar's border images and the Mac-look tab close buttons as small PNG files.

Run from this folder: python3 make-images.py. Plain Python, no imaging library.
"""
import struct
import zlib
from pathlib import Path


def write_png(path, width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data
                                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    Path(path).parent.mkdir(parents=True, exist_ok=True)
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                           + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


# Top and bottom colours of a button face per state, and its border colour.
STATES = {
    "": ((250, 250, 250), (222, 222, 222), (140, 140, 140)),
    "-hover": ((255, 255, 255), (232, 238, 246), (110, 130, 160)),
    "-press": ((190, 190, 190), (214, 214, 214), (100, 100, 100)),
    "-selected": ((176, 190, 212), (204, 214, 230), (90, 110, 140)),
    "-disabled": ((240, 240, 240), (232, 232, 232), (190, 190, 190)),
}
PLATFORMS = {"linux": 0, "windows": 2}  # corner radius


def button(path, top, bottom, border, radius, left_edge=True, right_edge=True, width=16, height=25):
    def pixel(x, y):
        t = y / (height - 1)
        face = mix(top, bottom, t)
        on_edge = y in (0, height - 1) or (left_edge and x == 0) or (right_edge and x == width - 1)
        if not right_edge and x == width - 1:
            on_edge = True  # the divider between segments
        corner = radius and ((x < radius or x >= width - radius) and (y < radius or y >= height - radius))
        if corner:
            return (0, 0, 0, 0)
        return (*(border if on_edge else face), 255)
    write_png(path, width, height, pixel)


for platform, radius in PLATFORMS.items():
    for suffix, (top, bottom, border) in STATES.items():
        button(f"{platform}/button{suffix}.png", top, bottom, border, radius)
        button(f"{platform}/left-button{suffix}.png", top, bottom, border, radius, right_edge=False)
        button(f"{platform}/split-button{suffix}.png", top, bottom, border, radius, width=28)
    shine_top, shine_bottom = ((236, 236, 236), (206, 206, 206)) if platform == "linux" \
        else ((246, 248, 252), (214, 222, 234))
    write_png(f"{platform}/background-shine.png", 4, 33,
              lambda x, y: (*(mix(shine_top, shine_bottom, y / 32) if y < 32 else (150, 150, 150)), 255))
    write_png(f"{platform}/button-down-arrow.png", 7, 4,
              lambda x, y: (60, 60, 60, 255 if y <= x <= 6 - y else 0))

for name, fill in (("normal", (150, 150, 150)), ("mouseover", (110, 110, 110)), ("mousedown", (70, 70, 70))):
    def cross(x, y, fill=fill):
        inside = (x - 7) ** 2 + (y - 7) ** 2 <= 49
        on_cross = abs(x - y) <= 0 or abs(x + y - 14) <= 0
        if not inside:
            return (0, 0, 0, 0)
        if on_cross and 3 <= x <= 11 and 3 <= y <= 11:
            return (255, 255, 255, 255)
        return (*fill, 255)
    write_png(f"mac/tab-close-button-{name}.png", 15, 15, cross)
