#!/usr/bin/env python3
"""Draws the document table's small status icons (16x16 PNG files).

Run from this folder: python3 make-icons.py. Plain Python, no imaging library.
"""
import math
import struct
import zlib
from pathlib import Path

SIZE = 16


def write_png(path, pixels):
    rows = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data
                                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    Path(path).parent.mkdir(parents=True, exist_ok=True)
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                           + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def star_points(cx=8, cy=8.4, outer=7, inner=2.9):
    return [(cx + (outer if i % 2 == 0 else inner) * math.sin(math.pi * i / 5),
             cy - (outer if i % 2 == 0 else inner) * math.cos(math.pi * i / 5)) for i in range(10)]


def inside(polygon, x, y):
    result = False
    for (ax, ay), (bx, by) in zip(polygon, polygon[1:] + polygon[:1]):
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            result = not result
    return result


def edge_distance(polygon, x, y):
    best = 1e9
    for (ax, ay), (bx, by) in zip(polygon, polygon[1:] + polygon[:1]):
        dx, dy = bx - ax, by - ay
        t = max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
    return best


def render(path, coverage):
    """coverage(x, y) gives (r, g, b, a) for a sample point, or None."""
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            samples = [coverage(x + sx, y + sy) for sx in (0.25, 0.75) for sy in (0.25, 0.75)]
            hit = [s for s in samples if s]
            if not hit:
                row.append((0, 0, 0, 0))
                continue
            colour = tuple(round(sum(s[i] for s in hit) / len(hit)) for i in range(3))
            row.append((*colour, round(sum(s[3] for s in hit) / 4)))
        pixels.append(row)
    write_png(path, pixels)


STAR = star_points()
render("16x16/actions/star.png", lambda x, y: (234, 176, 30, 255) if inside(STAR, x, y)
       else ((170, 120, 20, 255) if edge_distance(STAR, x, y) < 0.6 else None))
render("16x16/actions/star-empty.png",
       lambda x, y: (190, 190, 190, 255) if edge_distance(STAR, x, y) < 0.6 else None)
render("misc/headers/table-header-star.png",
       lambda x, y: (110, 110, 110, 255) if inside(STAR, x, y) else None)
render("16x16/actions/unread.png",
       lambda x, y: (52, 128, 210, 255) if math.hypot(x - 8, y - 8) < 4 else None)
render("16x16/actions/read.png", lambda x, y: None)
render("misc/headers/table-header-unread.png",
       lambda x, y: (110, 110, 110, 255) if math.hypot(x - 8, y - 8) < 4 else None)
PAGE = [(4, 2), (10, 2), (13, 5), (13, 14), (4, 14)]
render("16x16/actions/table-view-header-document.png",
       lambda x, y: (110, 110, 110, 255) if edge_distance(PAGE, x, y) < 0.6 else None)
render("16x16/actions/table-view-header-added.png",
       lambda x, y: (110, 110, 110, 255) if abs(math.hypot(x - 8, y - 8) - 5.5) < 0.6
       or (abs(x - 8) < 0.6 and 4 < y < 8.5) or (abs(y - 8) < 0.6 and 7.5 < x < 11) else None)
CHECK = [((3.5, 8.5), (6.5, 11.5)), ((6.5, 11.5), (12.5, 4.5))]


def near_segments(segments, x, y, width):
    for (ax, ay), (bx, by) in segments:
        dx, dy = bx - ax, by - ay
        t = max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        if math.hypot(x - ax - t * dx, y - ay - t * dy) < width:
            return True
    return False


render("16x16/actions/in-library.png",
       lambda x, y: (52, 150, 80, 255) if near_segments(CHECK, x, y, 1.0) else None)
render("16x16/actions/not-in-library.png",
       lambda x, y: (52, 128, 210, 255) if near_segments(
           [((8, 3), (8, 13)), ((3, 8), (13, 8))], x, y, 1.0) else None)
