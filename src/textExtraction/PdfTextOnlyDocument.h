#pragma once

class PDFDoc;

namespace PdfEngine {

// For a document opened only to read its text. The engine sets up colour management for the
// catalogue's output intent (a PDF/A file's ICC profile) every time it lays out a page, building
// four colour transforms each time: some 15 ms a page, more than the page's text takes, for
// colours text never uses. The catalogue is replaced in memory by a copy without the intent; the
// file is not touched. A document treated so must not be drawn or written.
void leaveOutputIntentOut(PDFDoc *document);

} // namespace PdfEngine
