#pragma once

#include "PdfAugmenterSettingsTO.h"
#include "PdfWriterFacade.h"

#include <data/records/Document.h>
#include <data/records/QuilleryWebProfile.h>
#include <localData/PdfNote.h>

#include <QList>
#include <QSharedPointer>

class DocumentFile;
class QPagedPaintDevice;

// Annotated copies of a document's PDF: highlights, numbered margin references, ghost notes,
// sticky-note annotations and note pages drawn into a copy held in memory.
namespace PdfAugmenter {

// Builds the copy of file's PDF (or, without the article content, the note pages alone) and
// returns the unsaved writer holding it. file must not be null. Throws PdfWriterError; the file
// itself is only read.
QSharedPointer<PdfWriterFacade> createAugmentedDocument(QSharedPointer<Document> document,
    QuilleryWebProfile profile, const DocumentFile *file,
    const QList<QSharedPointer<Annotation>> &annotations, PdfAugmenterSettingsTO settings);

// The linked sticky notes in reading order; a note's number is its index plus one.
QList<QSharedPointer<PdfNote>> sortAndFilter(const QList<QSharedPointer<Annotation>> &annotations);
bool notePointersByPositionLessThan(QSharedPointer<PdfNote> a, QSharedPointer<PdfNote> b);

// "Quillery: " and the path the copy was made from.
QString printJobTitle(QSharedPointer<PdfWriterFacade> writer);

// Prints the writer's document on device, one page of the document per page of the device,
// rasterised at up to 600 dpi and fitted into the page. False, with the reason for the log in
// errorMessage, when anything failed; the caller tells the user. Blocks until the pages are sent.
[[nodiscard]] bool print(
    QSharedPointer<PdfWriterFacade> writer, QPagedPaintDevice *device, QString *errorMessage);

} // namespace PdfAugmenter
