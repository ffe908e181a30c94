#!/usr/bin/env python3
"""Draws the commands' tool-bar icons as 32x32 PNG files: a tinted rounded tile with a white glyph.

Run from this folder: python3 make-icons.py. Plain Python, no imaging library.
"""
import math
import struct
import zlib
from pathlib import Path

SIZE = 32


def write_png(path, pixels):
    rows = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data
                                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                           + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0 if length == 0 else max(0, min(1, ((px - ax) * dx + (py - ay) * dy) / length))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def arc(cx, cy, r, start, end, steps=16):
    points = [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
               cy + r * math.sin(math.radians(start + (end - start) * i / steps)))
              for i in range(steps + 1)]
    return list(zip(points, points[1:]))


def rect(x0, y0, x1, y1):
    return [((x0, y0), (x1, y0)), ((x1, y0), (x1, y1)), ((x1, y1), (x0, y1)), ((x0, y1), (x0, y0))]


PLUS = [((16, 9), (16, 23)), ((9, 16), (23, 16))]
MINUS = [((9, 16), (23, 16))]
FOLDER = rect(7, 11, 25, 23) + [((7, 11), (10, 8)), ((10, 8), (15, 8)), ((15, 8), (16, 11))]
PAGE = rect(10, 7, 22, 25)
LINES = [((12, 12), (20, 12)), ((12, 16), (20, 16)), ((12, 20), (18, 20))]
MAGNIFIER = arc(14, 14, 6, 0, 360) + [((18.5, 18.5), (24, 24))]

GLYPHS = {
    "cancel": [((10, 10), (22, 22)), ((22, 10), (10, 22))],
    "cite": [((11, 11), (11, 16)), ((11, 16), (9, 21)), ((19, 11), (19, 16)), ((19, 16), (17, 21))],
    "document-delete": PAGE + [((13, 13), (19, 19)), ((19, 13), (13, 19))],
    "documents-add": PAGE + [((16, 12), (16, 20)), ((12, 16), (20, 16))],
    "empty": rect(10, 11, 22, 25) + [((8, 9), (24, 9)), ((14, 7), (18, 7))],
    "folder-add": FOLDER + [((16, 14), (16, 20)), ((13, 17), (19, 17))],
    "folder-remove": FOLDER + [((13, 17), (19, 17))],
    "fullscreen": [((8, 8), (13, 8)), ((8, 8), (8, 13)), ((24, 8), (19, 8)), ((24, 8), (24, 13)),
                   ((8, 24), (13, 24)), ((8, 24), (8, 19)), ((24, 24), (19, 24)), ((24, 24), (24, 19))],
    "highlight-text": [((9, 23), (23, 23)), ((12, 19), (20, 9)), ((12, 19), (15, 20)), ((15, 20), (22, 11))],
    "note": rect(8, 8, 24, 24) + LINES,
    "pan": PLUS + [((16, 7), (13, 10)), ((16, 7), (19, 10)), ((16, 25), (13, 22)), ((16, 25), (19, 22)),
                   ((7, 16), (10, 13)), ((7, 16), (10, 19)), ((25, 16), (22, 13)), ((25, 16), (22, 19))],
    "related-documents": rect(7, 7, 18, 20) + rect(14, 12, 25, 25),
    "restore": arc(16, 16, 8, 200, 520) + [((8.5, 13.3), (7, 9)), ((8.5, 13.3), (12.5, 11.5))],
    "rotate-left": arc(16, 16, 8, 200, 450) + [((8.5, 13.3), (7, 9)), ((8.5, 13.3), (12.5, 11.5))],
    "rotate-right": arc(16, 16, 8, -270, -20) + [((23.5, 13.3), (25, 9)), ((23.5, 13.3), (19.5, 11.5))],
    "select-rectangle": [((8 + 4 * i, 9), (10 + 4 * i, 9)) for i in range(4)]
                        + [((8 + 4 * i, 23), (10 + 4 * i, 23)) for i in range(4)]
                        + [((8, 9 + 4 * i), (8, 11 + 4 * i)) for i in range(4)]
                        + [((24, 9 + 4 * i), (24, 11 + 4 * i)) for i in range(4)],
    "select-text": [((13, 8), (19, 8)), ((16, 8), (16, 24)), ((13, 24), (19, 24))],
    "share": arc(10, 16, 2.5, 0, 360) + arc(22, 10, 2.5, 0, 360) + arc(22, 22, 2.5, 0, 360)
             + [((12, 15), (20, 11)), ((12, 17), (20, 21))],
    "sync": arc(16, 16, 8, 210, 350) + arc(16, 16, 8, 30, 170)
            + [((23.5, 13.3), (24, 9)), ((23.5, 13.3), (19.5, 12)),
               ((8.5, 18.7), (8, 23)), ((8.5, 18.7), (12.5, 20))],
    "zoom-in": MAGNIFIER + [((14, 11), (14, 17)), ((11, 14), (17, 14))],
    "zoom-out": MAGNIFIER + [((11, 14), (17, 14))],
}

TINTS = {
    "cancel": (176, 64, 56), "document-delete": (176, 64, 56), "folder-remove": (176, 64, 56),
    "empty": (176, 64, 56), "documents-add": (52, 128, 76), "folder-add": (52, 128, 76),
    "restore": (52, 128, 76), "sync": (46, 110, 170), "share": (46, 110, 170),
    "related-documents": (46, 110, 170), "cite": (120, 82, 160), "note": (196, 150, 40),
    "highlight-text": (196, 150, 40),
}
DEFAULT_TINT = (84, 96, 112)


def draw(name):
    tint = TINTS.get(name, DEFAULT_TINT)
    strokes = GLYPHS[name]
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            # Four samples per pixel smooth the edges of the tile and of the strokes.
            tile = glyph = 0.0
            for sx, sy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
                px, py = x + sx, y + sy
                cx, cy = min(max(px, 6), 26), min(max(py, 6), 26)
                if math.hypot(px - cx, py - cy) <= 5:
                    tile += 0.25
                    if min(segment_distance(px, py, *a, *b) for a, b in strokes) <= 1.1:
                        glyph += 0.25
            if tile == 0:
                row.append((0, 0, 0, 0))
                continue
            shade = 1.0 - 0.18 * (y / SIZE)
            base = tuple(round(c * shade) for c in tint)
            colour = tuple(round(base[i] + (255 - base[i]) * (glyph / tile)) for i in range(3))
            row.append((*colour, round(255 * tile)))
        pixels.append(row)
    write_png(f"{name}.png", pixels)


for icon in GLYPHS:
    draw(icon)
