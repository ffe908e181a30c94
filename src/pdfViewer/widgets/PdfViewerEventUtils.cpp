/*
 * Builds usage events about PDF tabs and hands them to a log. The functions that concern a viewer
 * share one path, which stamps the event with the viewer's document and file before recording it.
 * The page-change logger is tied in here too, through a function that builds its event on demand.
 */
#include "PdfViewerEventUtils.h"

#include "PdfViewer.h"

#include <data/store/EventUtils.h>

#include <pdfViewer/EventLogPageChanges.h>

#include <localData/EventLog.h>

#include <shared/DebugLog.h>

namespace {

// A null log or viewer ends the call before an event is built.
void recordForViewer(EventLog *log, Event::Type type, const PdfViewer *viewer)
{
    LOG_ASSERT(log && viewer, return );
    Event event(type);
    PdfViewerEventUtils::addPdfInformationToEvent(&event, viewer);
    log->recordEvent(event);
}

} // namespace

namespace PdfViewerEventUtils {

void recordOpenPdf(EventLog *log, const Document::Pointer &document, const DocumentFile *file,
    DocumentFileFetcher::ViewerType type)
{
    LOG_ASSERT(log, return );
    Event event(type == DocumentFileFetcher::ExternalViewer ? Event::OpenFileInExternalViewer
                                                            : Event::OpenPdfInInternalViewer);
    // A file without a document is recorded with an empty uuid.
    EventUtils::addPdfInformationToEvent(event, document ? document->uuid() : QString(), file);
    log->recordEvent(event);
}

void recordFullScreenIn(EventLog *log, const PdfViewer *viewer)
{
    recordForViewer(log, Event::FullScreenIn, viewer);
}

void recordFullScreenOut(EventLog *log, const PdfViewer *viewer)
{
    recordForViewer(log, Event::FullScreenOut, viewer);
}

void recordSwitchViewEvent(EventLog *log, const PdfViewer *viewer)
{
    recordForViewer(log, Event::SwitchToPdfInternalViewer, viewer);
}

void recordCloseViewEvent(EventLog *log, const PdfViewer *viewer)
{
    recordForViewer(log, Event::ClosePdfInternalViewer, viewer);
}

Event createPdfPageChangedEvent(const PdfViewer *viewer, int page)
{
    Event event(Event::PdfPageChanged);
    // Without a viewer the event still carries the page.
    if (viewer)
        addPdfInformationToEvent(&event, viewer);
    event.addAttribute(Event::Page, page);
    return event;
}

void addPdfInformationToEvent(Event *event, const PdfViewer *viewer)
{
    LOG_ASSERT(event && viewer, return );
    const Document::Pointer document = viewer->document();
    // This local copy must outlive the call below, which takes its address; an invalid file is
    // passed as null.
    const DocumentFile file = viewer->documentFile();
    EventUtils::addPdfInformationToEvent(
        *event, document ? document->uuid() : QString(), file.isValid() ? &file : nullptr);
}

} // namespace PdfViewerEventUtils

// The QPointer turns null when the viewer is destroyed, so an event built later carries the page
// alone instead of reading a dead viewer.
EventLogPageChanges::EventLogPageChanges(PdfViewer *viewer, QObject *parent)
    : EventLogPageChanges(
        [viewer = QPointer<PdfViewer>(viewer)](int page) {
            return PdfViewerEventUtils::createPdfPageChangedEvent(viewer.data(), page);
        },
        parent)
{
}
