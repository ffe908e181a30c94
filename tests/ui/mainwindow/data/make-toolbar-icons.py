#!/usr/bin/env python3
# Writes the plain 16x16 icons of toolbar-icons.qrc: red for the platform folder, blue for the
# common one, so that a test sees which of the two an icon name resolved to.
import struct
import zlib
from pathlib import Path


def png(rgb):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    row = b"\x00" + bytes(rgb) * 16
    header = struct.pack(">IIBBBBB", 16, 16, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(row * 16)) + chunk(b"IEND", b""))


here = Path(__file__).parent / "toolbar-icons"
(here / "linux").mkdir(parents=True, exist_ok=True)
(here / "linux" / "documents-add.png").write_bytes(png((255, 0, 0)))
(here / "documents-add.png").write_bytes(png((0, 0, 255)))
(here / "magnifier.png").write_bytes(png((0, 0, 255)))
