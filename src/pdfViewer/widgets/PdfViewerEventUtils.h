#pragma once

#include <data/records/Document.h>
#include <sync/DocumentFileFetcher.h>

#include <localData/Event.h>

class DocumentFile;
class EventLog;
class PdfViewer;

// The usage events of the PDF viewer tabs. Each recording function builds one event, stamped
// now, and hands it to the log; a null log or viewer records nothing.
namespace PdfViewerEventUtils {

// file may be null.
void recordOpenPdf(EventLog *log, const Document::Pointer &document, const DocumentFile *file,
    DocumentFileFetcher::ViewerType type);
void recordFullScreenIn(EventLog *log, const PdfViewer *viewer);
void recordFullScreenOut(EventLog *log, const PdfViewer *viewer);
void recordSwitchViewEvent(EventLog *log, const PdfViewer *viewer);
void recordCloseViewEvent(EventLog *log, const PdfViewer *viewer);
// Not recorded.
Event createPdfPageChangedEvent(const PdfViewer *viewer, int page);
// The viewer's document uuid and, when the document has the viewer's file, that file's hash.
void addPdfInformationToEvent(Event *event, const PdfViewer *viewer);

} // namespace PdfViewerEventUtils
