#!/usr/bin/env python3
"""Draws the metadata editor's lookup magnifiers (16x16 PNG files): at rest, under the pointer
and pressed.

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
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                           + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def coverage(x, y, shape):
    # 4x4 samples per pixel for smooth edges.
    hits = sum(shape(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
    return hits / 16


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def magnifier(ring, glass, handle):
    cx, cy, radius = 6.5, 6.5, 4.6

    def ring_shape(x, y):
        return abs(math.hypot(x - cx, y - cy) - radius) <= 1.0

    def glass_shape(x, y):
        return math.hypot(x - cx, y - cy) < radius - 0.9

    def handle_shape(x, y):
        return segment_distance(x, y, 10.0, 10.0, 14.2, 14.2) <= 1.4

    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            color, alpha = (0, 0, 0), 0.0
            for shape, (rgb, a) in ((glass_shape, glass), (handle_shape, handle),
                                    (ring_shape, ring)):
                c = coverage(x, y, shape) * a
                if c > 0:
                    color = tuple(round(o * (1 - c) + n * c) for o, n in zip(color, rgb)) \
                        if alpha > 0 else rgb
                    alpha = alpha + c * (1 - alpha)
            row.append((*color, round(alpha * 255)))
        pixels.append(row)
    return pixels


write_png("magnifier.png", magnifier(((90, 96, 104), 1.0), ((200, 222, 240), 0.7),
                                     ((90, 96, 104), 1.0)))
write_png("magnifier_hover.png", magnifier(((40, 90, 160), 1.0), ((190, 220, 250), 0.9),
                                           ((40, 90, 160), 1.0)))
write_png("magnifier_onclick.png", magnifier(((20, 60, 120), 1.0), ((120, 170, 230), 1.0),
                                             ((20, 60, 120), 1.0)))
