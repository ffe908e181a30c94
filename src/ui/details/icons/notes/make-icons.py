#!/usr/bin/env python3
"""Draws the note editor's formatting icons (16x16 PNG files): bold, italic and underline
letters, and the three paragraph alignments as lines of text.

Run from this folder: python3 make-icons.py. Plain Python, no imaging library.
"""
import math
import struct
import zlib
from pathlib import Path

SIZE = 16
INK = (60, 64, 70)


def write_png(path, pixels):
    rows = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data
                                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                           + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def strokes(segments, width):
    """A shape made of straight strokes of the given width, with round ends."""
    return lambda x, y: any(segment_distance(x, y, *s) <= width / 2 for s in segments)


def arc(cx, cy, radius, start, end, steps=12):
    """Segments along an arc from angle start to end, in degrees (0 points right, 90 down)."""
    points = [(cx + radius * math.cos(math.radians(start + (end - start) * i / steps)),
               cy + radius * math.sin(math.radians(start + (end - start) * i / steps)))
              for i in range(steps + 1)]
    return [(*a, *b) for a, b in zip(points, points[1:])]


def draw(shape):
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            # 4x4 samples per pixel for smooth edges.
            hits = sum(shape(x + (i + 0.5) / 4, y + (j + 0.5) / 4)
                       for i in range(4) for j in range(4))
            row.append((*INK, round(hits / 16 * 255)))
        pixels.append(row)
    return pixels


bold = strokes([(5, 2.5, 5, 13.5), (5, 2.5, 8.5, 2.5), (5, 7.8, 9, 7.8), (5, 13.5, 9, 13.5)]
               + arc(8.5, 5.15, 2.65, -90, 90) + arc(9, 10.65, 2.85, -90, 90), 2.4)
italic = strokes([(9.5, 2.5, 6.5, 13.5), (7.5, 2.5, 12, 2.5), (4, 13.5, 8.5, 13.5)], 1.7)
underline = strokes([(4.5, 2, 4.5, 8), (11.5, 2, 11.5, 8), (3, 14.5, 13, 14.5)]
                    + arc(8, 8, 3.5, 0, 180), 1.6)


def lines(align):
    widths = (12, 8, 12, 8)
    segments = []
    for row, width in enumerate(widths):
        y = 3.5 + row * 3
        left = {"left": 2, "center": 8 - width / 2, "right": 14 - width}[align]
        segments.append((left, y, left + width, y))
    return strokes(segments, 1.2)


write_png("format-text-bold.png", draw(bold))
write_png("format-text-italic.png", draw(italic))
write_png("format-text-underline.png", draw(underline))
write_png("format-justify-left.png", draw(lines("left")))
write_png("format-justify-center.png", draw(lines("center")))
write_png("format-justify-right.png", draw(lines("right")))
