/*
 * Fills the collection by comparing its members with what the annotation service holds for the
 * document's files, and adds or removes only the differences. The setters store their value and
 * end in update(), which does that comparison; a new document or file hash empties the collection
 * first. Between updates, the service's annotationAdded signal brings in single annotations
 * without a full pass.
 */
#include "NoteCollection.h"

#include "DocumentFile.h"
#include "Group.h"

#include <data/store/AnnotationService.h>
#include <shared/DebugLog.h>

NoteCollection::NoteCollection(QObject *parent)
    : AnnotationCollection(parent)
{
}

NoteCollection::~NoteCollection()
{
    // Empties the collection through the usual path, so listeners still get reset() and a hidden
    // count that falls back to zero.
    setDocument(Document::Pointer());
}

void NoteCollection::setAnnotationService(AnnotationService *service)
{
    // The old service must be disconnected first, or its new annotations would keep arriving here.
    // With a null service, update() finds nothing wanted and removes every member.
    if (m_annotationService)
        disconnect(m_annotationService, &AnnotationService::annotationAdded, this,
            &NoteCollection::annotationAdded);
    if (service)
        connect(
            service, &AnnotationService::annotationAdded, this, &NoteCollection::annotationAdded);
    m_annotationService = service;
    update();
}

void NoteCollection::setDocument(const Document::Pointer &document)
{
    if (m_document) {
        clear();
        Q_EMIT reset();
    }
    m_document = document;
    update();
}

void NoteCollection::setFileHash(const QString &fileHash)
{
    if (fileHash == m_fileHash)
        return;
    m_fileHash = fileHash;
    if (m_document) {
        clear();
        Q_EMIT reset();
        update();
    }
}

void NoteCollection::setFilter(FilterFlags filter)
{
    m_filter = filter;
    update();
}

QString NoteCollection::groupName(const Annotation::Pointer &annotation) const
{
    if (!m_annotationService)
        return QString();
    const Document::Pointer owner = m_annotationService->document(annotation);
    if (!owner)
        return QString();
    const QString name = owner->group() ? owner->group()->data(0).toString() : QString();
    if (owner->fieldValue<bool>(Document::DeletionPendingField))
        return tr("%1 (Trash)").arg(name);
    return name;
}

QString NoteCollection::sourceName(const Annotation::Pointer &annotation) const
{
    return groupName(annotation);
}

void NoteCollection::annotationAdded(Annotation::Pointer annotation, Document::Pointer document)
{
    LOG_ASSERT(annotation, return );
    if (!m_document || document != m_document)
        return;
    if (!m_fileHash.isEmpty() && m_fileHash != annotation->fileHash())
        return;
    // An update() may already have taken this annotation from the service.
    if (contains(annotation))
        return;
    if (passesFilter(annotation))
        addAnnotation(annotation);
}

void NoteCollection::update()
{
    Q_EMIT beginBatch();

    // Every member starts as a candidate for removal and is struck off once found wanted. With
    // members A and B and wanted B and C, B stays, C is added and A is removed.
    QSet<Annotation::Pointer> candidatesForRemoval = allAnnotations();
    QSet<Annotation::Pointer> wanted;
    // A set: a file attached twice must not count its hidden notes twice.
    QSet<Annotation::Pointer> hidden;
    if (m_document && m_annotationService) {
        const QList<DocumentFile> files = m_document->files();
        for (const DocumentFile &file : files) {
            if (!m_fileHash.isEmpty() && m_fileHash != file.hash())
                continue;
            const QSet<Annotation::Pointer> annotations
                = m_annotationService->annotationsForFile(file.hash());
            for (const Annotation::Pointer &annotation : annotations) {
                const Document::Pointer owner = m_annotationService->document(annotation);
                // Only other documents' trash is hidden: a document that is itself in the trash
                // still shows its own annotations, and an annotation without a known owner counts
                // as wanted.
                if (owner && owner != m_document
                    && owner->fieldValue<bool>(Document::DeletionPendingField)) {
                    if (annotation && annotation->type() == Annotation::Note)
                        hidden.insert(annotation);
                } else {
                    wanted.insert(annotation);
                }
            }
        }
    }

    for (const Annotation::Pointer &annotation : std::as_const(wanted)) {
        // An unlinked annotation that is a member stays among the candidates, so the last loop
        // removes it.
        if (!annotation || annotation->isUnlinked())
            continue;
        if (contains(annotation))
            candidatesForRemoval.remove(annotation);
        else if (passesFilter(annotation))
            addAnnotation(annotation);
    }
    for (const Annotation::Pointer &annotation : std::as_const(candidatesForRemoval))
        removeAnnotation(annotation);

    const int hiddenCount = int(hidden.size());
    // Told before endBatch(), so the count is current when listeners finish the batch.
    if (hiddenCount != m_hiddenNoteCount) {
        m_hiddenNoteCount = hiddenCount;
        Q_EMIT hiddenCountChanged(hiddenCount);
    }

    Q_EMIT endBatch();
}

bool NoteCollection::passesFilter(const Annotation::Pointer &annotation) const
{
    // ShowNotes is not consulted: notes pass with any filter value.
    return annotation->type() == Annotation::Note || m_filter.testFlag(ShowHighlights);
}
