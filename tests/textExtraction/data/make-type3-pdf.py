#!/usr/bin/env python3
"""Writes type3-unicode.pdf: a Type 3 font without a name whose Unicode map gives Latin-1 signs
(micro, acute, middle dot, guillemets) that sit among letters.

Run from this folder: python3 make-type3-pdf.py
"""

from pdfobjects import assemble

LINES = ["\u00b5mol O\u00b4Brien", "\u00bbWort\u00ab a\u00b7b"]
TEXT = "".join(LINES)

codes = sorted({ord(c) for c in TEXT if c != " "} | {0x20})
# Every glyph is a box; a blank draws nothing.
procs = {c: b"500 0 0 0 450 700 d1" + (b"" if c == 0x20 else b" 20 0 410 700 re f") for c in codes}
cmap = "\n".join(
    [
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap",
        "/CMapName /Latin def /CMapType 2 def",
        "1 begincodespacerange <00> <FF> endcodespacerange",
        f"{len(codes)} beginbfchar",
        *[f"<{c:02X}> <{c:04X}>" for c in codes],
        "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end",
    ]
).encode()
content = b"BT /F1 12 Tf 72 700 Td 14 TL " + b" T* ".join(
    b"<" + line.encode("latin-1").hex().upper().encode() + b"> Tj" for line in LINES
) + b" ET"

objects = []


def add(body):
    objects.append(body)
    return len(objects)


def stream(data):
    return b"<< /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"


proc_refs = {c: add(stream(procs[c])) for c in codes}
char_procs = b" ".join(b"/g%d %d 0 R" % (c, proc_refs[c]) for c in codes)
differences = b" ".join(b"%d /g%d" % (c, c) for c in codes)
to_unicode = add(stream(cmap))
first, last = codes[0], codes[-1]
widths = b" ".join(b"500" if c in codes else b"0" for c in range(first, last + 1))
font = add(
    b"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 450 700] /FontMatrix [0.001 0 0 0.001 0 0]"
    b" /CharProcs << " + char_procs + b" >> /Encoding << /Type /Encoding /Differences ["
    + differences + b"] >> /FirstChar %d /LastChar %d /Widths [" % (first, last) + widths
    + b"] /ToUnicode %d 0 R /Resources << >> >>" % to_unicode
)
contents = add(stream(content))
page = add(
    b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Contents %d 0 R"
    b" /Resources << /Font << /F1 %d 0 R >> >> >>" % (len(objects) + 2, contents, font)
)
pages = add(b"<< /Type /Pages /Kids [%d 0 R] /Count 1 >>" % page)
catalog = add(b"<< /Type /Catalog /Pages %d 0 R >>" % pages)

out = assemble(objects, root=catalog)
with open("type3-unicode.pdf", "wb") as f:
    f.write(out)
