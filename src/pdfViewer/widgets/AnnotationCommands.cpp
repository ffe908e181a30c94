/*
 * Carries out the redo and undo of adding, removing, editing and moving annotations. The commands
 * share one table in the undo context, from command id to the uuid of the annotation the command
 * works on. A command without an entry is on its first run and normally leaves the view where it
 * is; later runs go to the annotation first or afterwards. Adding stores a copy under a new uuid
 * and rewrites the table, so that the other commands in the history still find the annotation they
 * were made for.
 */
#include "AnnotationCommands.h"

#include "PdfViewer.h"
#include "PdfWidgetImpl.h"
#include "ViewerTabHost.h"

#include <data/store/AnnotationService.h>

#include <localData/PdfRect.h>

#include <QCoreApplication>

namespace PdfViewerTools {

// The id comes from the member m_context, because the parameter has been moved from by then. This
// relies on the class declaring m_context before m_commandId. Without a context the id is 0 and
// the table is never touched.
AnnotationCommandBase::AnnotationCommandBase(AnnotationService *service, Document::Pointer document,
    QSharedPointer<AnnotationUndoContext> context, Annotation::Pointer annotation)
    : m_context(std::move(context))
    , m_annotation(std::move(annotation))
    , m_document(std::move(document))
    , m_commandId(m_context ? m_context->getNextAnnotationCommandLocId() : 0)
    , m_service(service)
{
}

AnnotationCommandBase::~AnnotationCommandBase()
{
    if (m_context)
        m_context->getAnnotationCommandLocId2uuId().remove(m_commandId);
}

ViewerTabHost *AnnotationCommandBase::tabs() const
{
    return m_context ? dynamic_cast<ViewerTabHost *>(m_context->getTabViewController().data())
                     : nullptr;
}

bool AnnotationCommandBase::documentIsLive() const
{
    if (!m_document)
        return false;
    // With a service the store decides; without one, the document's own saved state has to answer.
    return m_service ? m_service->holdsDocument(m_document) : m_document->isSaved();
}

int AnnotationCommandBase::getCommandTabIndex() const
{
    const ViewerTabHost *host = tabs();
    return host && m_annotation ? host->viewerTabForDocument(m_document, m_annotation->fileHash())
                                : -1;
}

QString AnnotationCommandBase::getCurrentNoteUid() const
{
    // Callers take a null string as the sign of a first run, so a missing context looks the same
    // as a missing entry.
    if (!m_context)
        return QString();
    return m_context->getAnnotationCommandLocId2uuId().value(m_commandId, QString());
}

bool AnnotationCommandBase::gotoAnnotationTabAt(const PdfPoint &point)
{
    ViewerTabHost *host = tabs();
    if (!host || !m_annotation || !documentIsLive())
        return false;
    const QString hash = m_annotation->fileHash();
    if (host->viewerTabForDocument(m_document, hash) < 0)
        host->createTabForDocument(m_document, hash);
    // Looked up again because creating the tab may not have produced one; only the second miss
    // counts as failure.
    const int index = host->viewerTabForDocument(m_document, hash);
    if (index < 0)
        return false;
    if (PdfViewer *viewer = host->viewerTab(index))
        viewer->pdfWidget()->jumpToRectIfNotInViewport(
            PdfRect(point.pageNumber(), point.point(), QSizeF(0, 0)));
    host->selectViewerTab(m_document, hash);
    return true;
}

bool AnnotationCommandBase::gotoAnnotationLocation()
{
    if (!m_annotation)
        return false;
    if (m_annotation->type() == Annotation::Note)
        return gotoAnnotationTabAt(m_annotation->position());
    const QList<PdfRect> region = m_annotation->region();
    if (region.isEmpty())
        return gotoAnnotationTabAt(PdfPoint());
    // Only the first rectangle counts, however many the highlight has. One at x 100 with width 40
    // gives a target x of 120.
    const QRectF first = region.constFirst().rect();
    return gotoAnnotationTabAt(PdfPoint(region.constFirst().pageNumber(),
        QPointF(first.x() + first.width() / 2, first.y() + first.height() / 2)));
}

void AnnotationCommandBase::addAnnotation()
{
    // A command whose document left the library changes nothing, and opens no tab for it.
    if (!m_annotation || !m_context || !documentIsLive())
        return;
    QString uuid = getCurrentNoteUid();
    if (uuid.isNull())
        uuid = m_annotation->uuid();
    else
        gotoAnnotationLocation();
    // Covers the first run too: it does not navigate if a tab is there, but a closed tab has to be
    // opened again. If that fails nothing is stored.
    if (getCommandTabIndex() < 0)
        gotoAnnotationLocation();
    if (getCommandTabIndex() < 0)
        return;
    // CloneUuid is left out, so the stored copy gets a uuid of its own; the old one is still in
    // the local uuid for the search below.
    m_annotation = m_annotation->clone(Annotation::CloneAuthor);
    QHash<int, QString> &table = m_context->getAnnotationCommandLocId2uuId();
    // Say command 3 edited note A and command 4 removed it. Undoing 4 stores the note as B, and
    // this loop turns the entry of 3 from A to B, so that undoing 3 afterwards edits B.
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it.value() == uuid)
            it.value() = m_annotation->uuid();
    }
    table.insert(m_commandId, m_annotation->uuid());
    if (m_service)
        m_service->addAnnotation(m_document, m_annotation);
}

void AnnotationCommandBase::removeAnnotation()
{
    if (!m_annotation || !m_context || !documentIsLive())
        return;
    // Undoing a later removal stored a new copy, which the table names: that copy is the one
    // to take out, the one this command holds left the store with the removal.
    const QString uuid = getCurrentNoteUid();
    if (!uuid.isNull() && uuid != m_annotation->uuid() && m_service) {
        if (const Annotation::Pointer live = m_service->fetch(uuid))
            m_annotation = live;
    }
    // Taken before the unlink and with its uuid kept, since addAnnotation looks for that uuid in
    // the table when the removal is undone.
    const Annotation::Pointer copy
        = m_annotation->clone(Annotation::CloneUuid | Annotation::CloneAuthor);
    // On a repeated run the removal happens only if its place can be shown; otherwise the
    // annotation stays.
    if (!getCurrentNoteUid().isNull() && !gotoAnnotationLocation())
        return;
    m_annotation->unlink();
    m_annotation = copy;
}

AnnotationAddCommand::AnnotationAddCommand(AnnotationService *service, Document::Pointer document,
    QSharedPointer<AnnotationUndoContext> context, Annotation::Pointer annotation)
    : AnnotationCommandBase(service, std::move(document), std::move(context), std::move(annotation))
{
    // Reads the member, as the annotation parameter was moved into the base class.
    setText(m_annotation && m_annotation->type() == Annotation::Note
            ? QCoreApplication::translate("QObject", "Add Note")
            : QCoreApplication::translate("QObject", "Add Highlight"));
}

AnnotationRemoveCommand::AnnotationRemoveCommand(AnnotationService *service,
    Document::Pointer document, QSharedPointer<AnnotationUndoContext> context,
    Annotation::Pointer annotation)
    : AnnotationCommandBase(service, std::move(document), std::move(context), std::move(annotation))
{
    setText(m_annotation && m_annotation->type() == Annotation::Note
            ? QCoreApplication::translate("QObject", "Remove Note")
            : QCoreApplication::translate("QObject", "Remove Highlight"));
}

// The new text is read from the note itself, which no longer holds the old one; that is why the
// caller passes the old text in.
NoteEditCommand::NoteEditCommand(AnnotationService *service, Document::Pointer document,
    QSharedPointer<AnnotationUndoContext> context, Annotation::Pointer note,
    const QString &oldText)
    : AnnotationCommandBase(service, std::move(document), std::move(context), std::move(note))
    , m_oldText(oldText)
    , m_newText(m_annotation ? m_annotation->note() : QString())
{
    setText(QCoreApplication::translate("QObject", "Edit Note"));
}

void NoteEditCommand::applyText(const QString &text)
{
    if (!m_annotation || !m_context)
        return;
    QString uuid = getCurrentNoteUid();
    // The first run registers the uuid, so that a later addAnnotation can redirect this command to
    // a new copy.
    if (uuid.isNull()) {
        uuid = m_annotation->uuid();
        m_context->getAnnotationCommandLocId2uuId().insert(m_commandId, uuid);
    }
    // Always works on the copy fetched by uuid. With no service, or when the note is not in the
    // store, the text is left alone.
    const Annotation::Pointer live = m_service ? m_service->fetch(uuid) : Annotation::Pointer();
    if (!live || !documentIsLive())
        return;
    live->setNote(text);
    // Uses the live copy's position, because the note may have been moved since this command was
    // made.
    gotoAnnotationTabAt(live->position());
}

NoteMoveCommand::NoteMoveCommand(AnnotationService *service, Document::Pointer document,
    QSharedPointer<AnnotationUndoContext> context, Annotation::Pointer note,
    const PdfPoint &oldPosition)
    : AnnotationCommandBase(service, std::move(document), std::move(context), std::move(note))
    , m_oldPosition(oldPosition)
    , m_newPosition(m_annotation ? m_annotation->position() : PdfPoint())
{
    setText(QCoreApplication::translate("QObject", "Move Note"));
}

void NoteMoveCommand::moveTo(const PdfPoint &point)
{
    if (!m_annotation || !m_context)
        return;
    QString uuid = getCurrentNoteUid();
    const bool firstRun = uuid.isNull();
    if (firstRun) {
        uuid = m_annotation->uuid();
        m_context->getAnnotationCommandLocId2uuId().insert(m_commandId, uuid);
    }
    const Annotation::Pointer live = m_service ? m_service->fetch(uuid) : Annotation::Pointer();
    if (!live || live->type() != Annotation::Note || !documentIsLive())
        return;
    // The position is set before going there, so the view scrolls to where the note now stands and
    // not to where it came from.
    live->setPosition(point);
    // The command acts on the live copy from now on, so that going there finds it.
    m_annotation = live;
    if (!firstRun)
        gotoAnnotationLocation();
    live->save();
}

} // namespace PdfViewerTools
