#!/usr/bin/env python3
# Draws the 16x16 attachment-state icons beside this script (pure Python, no imaging library).
import os
import struct
import zlib

SIZE = 16
HERE = os.path.dirname(os.path.abspath(__file__))


def png(pixels):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def canvas():
    return [[(0, 0, 0, 0) for _ in range(SIZE)] for _ in range(SIZE)]


def page(img, x0, y0, x1, y1, fill, edge=(90, 90, 90, 255)):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            border = x in (x0, x1) or y in (y0, y1)
            img[y][x] = edge if border else fill


def band(img, y0, y1, x0, x1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = colour


WHITE = (255, 255, 255, 255)
RED = (200, 30, 30, 255)
GREY = (170, 170, 170, 255)
BLUE = (40, 100, 200, 255)
ORANGE = (220, 120, 20, 255)

icons = {}

img = canvas()
page(img, 2, 0, 13, 15, WHITE)
band(img, 9, 13, 3, 12, RED)
icons["pdf.png"] = img

img = canvas()
page(img, 2, 0, 13, 15, (230, 230, 230, 255), GREY)
band(img, 9, 13, 3, 12, GREY)
for i in range(12):
    img[2 + i][2 + i] = RED
icons["pdf-unavailable.png"] = img

img = canvas()
band(img, 1, 8, 6, 9, BLUE)
for i in range(5):
    band(img, 9 + i, 9 + i, 3 + i, 12 - i, BLUE)
band(img, 14, 15, 1, 14, (90, 90, 90, 255))
icons["drive-download.png"] = img

img = canvas()
page(img, 5, 0, 15, 11, WHITE)
page(img, 0, 4, 10, 15, WHITE)
icons["multiple-files.png"] = img

img = canvas()
page(img, 1, 5, 6, 10, (0, 0, 0, 0), ORANGE)
page(img, 9, 5, 14, 10, (0, 0, 0, 0), ORANGE)
band(img, 2, 3, 7, 8, RED)
band(img, 12, 13, 7, 8, RED)
icons["link-broken.png"] = img

for name, img in icons.items():
    with open(os.path.join(HERE, "16x16", "actions", name), "wb") as out:
        out.write(png(img))
