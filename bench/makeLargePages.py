#!/usr/bin/env python3
"""Writes PDFs of one large page each, set densely with short text lines as a poster, a map's
index or a wide table is: a grid of COLUMNS x ROWS lines in Helvetica. For benchPdfText:
    bench/makeLargePages.py OUT_DIR && benchPdfText --rounds 3 OUT_DIR
"""
import os
import sys


def page_pdf(rows, columns, size):
    step = size * 1.3
    height = int(rows * step + 40)
    width = columns * size * 12 + 40
    lines = [b"BT /F%d %d Tf" % (1, size)]
    for row in range(rows):
        for column in range(columns):
            lines.append(b"1 0 0 1 %d %d Tm (r%dc%d word) Tj"
                         % (20 + column * size * 12, height - 20 - int(row * step), row, column))
    lines.append(b"ET")
    content = b"\n".join(lines)
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] "
        b"/Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>" % (width, height),
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content),
    ]
    pdf = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(pdf))
        pdf += b"%d 0 obj\n%s\nendobj\n" % (number, body)
    xref = len(pdf)
    pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        pdf += b"%010d 00000 n \n" % offset
    pdf += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, xref)
    return pdf


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: makeLargePages.py OUT_DIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, rows, columns in (("table-3000x10", 3000, 10), ("poster-200x200", 200, 200)):
        with open(os.path.join(out, name + ".pdf"), "wb") as file:
            file.write(page_pdf(rows, columns, 10))


if __name__ == "__main__":
    main()
