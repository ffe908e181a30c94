#!/usr/bin/env python3
"""Writes the small one-page PDFs with XMP packets that the XMP tests read.

Run from this folder: python3 make-xmp-pdfs.py
"""
import zlib

from pdfobjects import assemble

PAGE_LINES = [
    "Growth Patterns of Alpine Meadow Plants",
    "Marianne Kessler and Tobias Lindqvist",
    "Institute of Mountain Botany",
    "Abstract. We followed the growth of meadow plants over six seasons.",
    "Plants on the upper slopes flowered later than those below.",
]

GOOD_PACKET = """<?xpacket begin="\ufeff" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/">
   <dc:title><rdf:Alt>
    <rdf:li xml:lang="x-default">Growth Patterns of Alpine Meadow Plants</rdf:li>
    <rdf:li xml:lang="de">Wachstumsmuster alpiner Wiesenpflanzen</rdf:li>
   </rdf:Alt></dc:title>
   <dc:creator><rdf:Seq>
    <rdf:li>Marianne Kessler</rdf:li>
    <rdf:li>Tobias Lindqvist</rdf:li>
   </rdf:Seq></dc:creator>
   <dc:description><rdf:Alt><rdf:li xml:lang="x-default">We followed meadow plants through
    six seasons. Plants higher up flowered later. Grazing shortened their growing season.
    Warmer summers moved flowering earlier.</rdf:li></rdf:Alt></dc:description>
  </rdf:Description>
  <rdf:Description rdf:about="" xmlns:pdf="http://ns.adobe.com/pdf/1.3/"
    xmlns:prism="http://prismstandard.org/namespaces/basic/2.0/">
   <pdf:Keywords> alpine, meadow </pdf:Keywords>
   <prism:doi>10.1234/meadow.2019.7</prism:doi>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
<?xpacket end="w"?>"""

WORD_PACKET = """<?xpacket begin="\ufeff" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/">
   <dc:title><rdf:Alt><rdf:li xml:lang="x-default">Microsoft Word - paper.docx</rdf:li></rdf:Alt></dc:title>
   <dc:creator><rdf:Seq><rdf:li>jsmith</rdf:li></rdf:Seq></dc:creator>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
<?xpacket end="w"?>"""


def pdf_string(text):
    return "(" + text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") + ")"


def stream(dictionary, data):
    return b"<< " + dictionary + b" /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"


def write_pdf(path, packet=None, compress=False, locked=False):
    content = "BT /F1 12 Tf 72 720 Td 16 TL\n"
    content += "".join(pdf_string(line) + " Tj T*\n" for line in PAGE_LINES)
    content += "ET\n"
    catalog = b"<< /Type /Catalog /Pages 2 0 R"
    if packet is not None:
        catalog += b" /Metadata 5 0 R"
    catalog += b" >>"
    objects = [
        catalog,
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792]"
        b" /Resources << /Font << /F1 4 0 R >> >> /Contents 6 0 R >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    data = (packet or "").encode("utf-8")
    if compress:
        objects.append(stream(b"/Type /Metadata /Subtype /XML /Filter /FlateDecode",
                              zlib.compress(data)))
    else:
        objects.append(stream(b"/Type /Metadata /Subtype /XML", data))
    objects.append(stream(b"", content.encode("latin-1")))
    if locked:
        # A user password the empty one does not match: readers must refuse the file.
        objects.append(b"<< /Filter /Standard /V 1 /R 2 /P -4 /O <" + b"11" * 32
                       + b"> /U <" + b"22" * 32 + b"> >>")

    trailer = b""
    if locked:
        trailer = b" /Encrypt %d 0 R /ID [<00112233445566778899aabbccddeeff>" \
                  b" <00112233445566778899aabbccddeeff>]" % len(objects)
    out = assemble(objects, root=1, trailer_extra=trailer, header=b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    with open(path, "wb") as f:
        f.write(out)


write_pdf("xmp-article.pdf", GOOD_PACKET, compress=True)
write_pdf("xmp-word-title.pdf", WORD_PACKET)
write_pdf("xmp-none.pdf")
write_pdf("locked.pdf", GOOD_PACKET, locked=True)
