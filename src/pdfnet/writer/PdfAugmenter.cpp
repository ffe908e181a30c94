/*
 * Builds the annotated copy and hands it to the print engine. The annotations are reduced to
 * linked notes and sorted, the article is opened in a writer, and the augmenters put their marks
 * into that same writer before the note pages are added. The order of the note list is shared by
 * the margin references and the note pages, so it has to be final before either is made.
 */
#include "PdfAugmenter.h"

#include "HighlightsAugmenter.h"
#include "NoteContentPageBuilder.h"
#include "NotesAugmenter.h"
#include "PdfWriterError.h"

#include <data/records/DocumentFile.h>
#include <shared/DebugLog.h>
#include <textExtraction/PdfModule.h>

#include <QHash>
#include <QObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace PdfAugmenter {

// The cast drops annotations of other kinds as well as null pointers. This order goes by raw user
// space, without regard to a page's rotation; createAugmentedDocument refines it once the PDF is
// open.
QList<QSharedPointer<PdfNote>> sortAndFilter(const QList<QSharedPointer<Annotation>> &annotations)
{
    QList<QSharedPointer<PdfNote>> notes;
    for (const QSharedPointer<Annotation> &annotation : annotations) {
        QSharedPointer<PdfNote> note = annotation.dynamicCast<PdfNote>();
        if (note && !note->isUnlinked())
            notes.append(note);
    }
    std::sort(notes.begin(), notes.end(), notePointersByPositionLessThan);
    return notes;
}

bool notePointersByPositionLessThan(QSharedPointer<PdfNote> a, QSharedPointer<PdfNote> b)
{
    const PdfPoint first = a->position();
    const PdfPoint second = b->position();
    if (first.pageNumber() != second.pageNumber())
        return first.pageNumber() < second.pageNumber();
    // User space has y growing upwards, so the larger y comes first: a note at y 700 precedes one
    // at y 100. Equal heights go from left to right.
    if (first.point().y() != second.point().y())
        return first.point().y() > second.point().y();
    return first.point().x() < second.point().x();
}

namespace {

// Orders the notes as their pages show them: on a turned page the y of user space runs across
// the shown page, not down it. Notes on pages the document does not have keep their order.
void sortAsShown(QList<QSharedPointer<PdfNote>> &notes, PdfWriterFacade &writer)
{
    // The shown points are worked out once, ahead of the sort, because mapping depends on the
    // writer's selected page. The last page mapped stays selected afterwards.
    const int pageCount = writer.getPageCount();
    QHash<const PdfNote *, QPointF> shown;
    for (const QSharedPointer<PdfNote> &note : std::as_const(notes)) {
        const int page = note->position().pageNumber();
        // A note whose page is outside the document keeps its raw point, since selecting and
        // mapping such a page would throw.
        QPointF point = note->position().point();
        if (page >= 1 && page <= pageCount) {
            writer.selectPage(page);
            point = writer.mapUserSpaceToCropBox(point);
        }
        shown.insert(note.data(), point);
    }
    // Page numbers are compared first, so mapped points are weighed against each other only within
    // one page. Notes at the same shown point keep the order they came in.
    std::stable_sort(notes.begin(), notes.end(),
        [&shown](const QSharedPointer<PdfNote> &a, const QSharedPointer<PdfNote> &b) {
            if (a->position().pageNumber() != b->position().pageNumber())
                return a->position().pageNumber() < b->position().pageNumber();
            const QPointF first = shown.value(a.data());
            const QPointF second = shown.value(b.data());
            if (first.y() != second.y())
                return first.y() > second.y();
            return first.x() < second.x();
        });
}

} // namespace

QSharedPointer<PdfWriterFacade> createAugmentedDocument(QSharedPointer<Document> document,
    QuilleryWebProfile profile, const DocumentFile *file,
    const QList<QSharedPointer<Annotation>> &annotations, PdfAugmenterSettingsTO settings)
{
    if (!file)
        throw PdfWriterError("no file to copy");
    const QFileInfo fileInfo(file->localFilePath());
    // Without the article content there is no page to map to, and this order is the one the note
    // pages get.
    QList<QSharedPointer<PdfNote>> notes = sortAndFilter(annotations);
    // The short form goes to the margin and ghost notes, the full one to the note pages; each has
    // its own fallback for a profile without names.
    QString shortAuthor = profile.getShortNames(9);
    if (shortAuthor.isEmpty())
        shortAuthor = u"Qly. User"_s;
    QString fullAuthor = profile.getFullNames();
    if (fullAuthor.isEmpty())
        fullAuthor = QObject::tr("Quillery User");

    QSharedPointer<PdfWriterFacade> writer;
    if (settings.includeArticleContent) {
        writer = PdfWriterFacade::getFilledWith(fileInfo);
        // This must come before the first augmenter: a note's number is its index plus one, so
        // sorting later would make the margin numbers disagree with the note pages.
        sortAsShown(notes, *writer);
        if (settings.addNoteLinks)
            NotesAugmenter(notes, settings, writer, shortAuthor).doAugumentation();
        if (settings.addHighlights)
            HighlightsAugmenter(annotations, settings, writer).doAugumentation();
        if (settings.addNoteAnnotations) {
            // Counted before the note pages are appended, so this is the number of article pages.
            const int pageCount = writer->getPageCount();
            for (const QSharedPointer<PdfNote> &note : notes) {
                // Notes made on another version of the file keep their entry on the note pages.
                if (note->position().pageNumber() < 1 || note->position().pageNumber() > pageCount)
                    continue;
                PdfWriterFacade::Note record;
                record.page = note->position().pageNumber();
                // The conversion drops the fraction: x 100.9 becomes 100. The coordinates stay in
                // the page's user space, not in those of the shown page.
                record.x = int(note->position().point().x());
                record.y = int(note->position().point().y());
                record.contents = note->note();
                record.creationTime = note->creationTime();
                record.modificationTime = note->modificationTime();
                writer->addNoteAnnotation(record);
            }
        }
    } else {
        writer = PdfWriterFacade::getWithNewFile();
    }
    // The note pages come last, so the article's pages keep their numbers. Without the article and
    // without notes the returned document has no pages.
    if (settings.addNoteContentPages && !notes.isEmpty()) {
        const QString title
            = document ? document->fieldValue<QString>(Document::TitleField) : QString();
        const QString people = document ? document->peopleLine() : QString();
        NoteContentPageBuilder(writer, fullAuthor).buildNoteContentPages(title, people, notes);
    }
    return writer;
}

QString printJobTitle(QSharedPointer<PdfWriterFacade> writer)
{
    // A null writer, or one that was not made from a file, gives the bare prefix.
    return QObject::tr("Quillery: %1").arg(writer ? writer->fileName() : QString());
}

bool print(QSharedPointer<PdfWriterFacade> writer, QPagedPaintDevice *device, QString *errorMessage)
{
    PdfModule *module = PdfModule::instance();
    // Without the module there is nothing that can print, so the reason is logged here and also
    // handed over if the caller passed a place for it.
    if (!module) {
        const QString reason = QStringLiteral("the PDF engine could not be loaded");
        LOG_STANDARD << "printing failed:" << reason;
        if (errorMessage)
            *errorMessage = reason;
        return false;
    }
    return module->print(writer, device, errorMessage);
}

} // namespace PdfAugmenter
