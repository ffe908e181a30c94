/*
 * Swaps a set of duplicate documents for one merged document and can swap them back, as a single
 * undo command. Redo files the new document, flags the duplicates and then, if there is a store,
 * copies annotations and logs the event; undo clears the flags, takes the new document out and
 * hands the set back to the review model. Both directions share the list of duplicates that were
 * stored when merged, which decides whether undo goes ahead, and the flag that keeps annotations
 * from being copied twice.
 */
#include "DocumentMergeCommand.h"

#include "DeduplicationTreeModel.h"

#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/store/AnnotationService.h>
#include <data/store/DataStore.h>
#include <data/store/EventUtils.h>
#include <data/store/LocalDataStore.h>
#include <localData/PdfNote.h>
#include <shared/DebugLog.h>

#include <QCoreApplication>
#include <QDateTime>

namespace {

QStringList uuids(const QList<Document::Pointer> &documents)
{
    QStringList result;
    result.reserve(documents.size());
    for (const Document::Pointer &document : documents)
        result.append(document->uuid());
    return result;
}

} // namespace

// Construction changes no document: the merge takes place in redo, which QUndoStack calls when the
// command is pushed.
DocumentMergeCommand::DocumentMergeCommand(const Document::Pointer &newDocument,
    const QList<Document::Pointer> &duplicates, DeduplicationTreeModel *model,
    const DocumentsMerger::Suggestion &mergedFields, LocalDataStore *store,
    const FieldInformation &fieldInformation, bool manualMerge, QUndoCommand *parent)
    : QUndoCommand(QCoreApplication::translate("DocumentMergeCommand", "Merge Documents"), parent)
    , m_newDocument(newDocument)
    , m_duplicates(duplicates)
    , m_model(model)
    , m_mergedFields(mergedFields)
    , m_store(store)
    , m_fieldInformation(fieldInformation)
    , m_manualMerge(manualMerge)
{
}

DocumentMergeCommand::~DocumentMergeCommand() = default;

QList<DocumentFile> DocumentMergeCommand::resetFileRemoteUrls(const QList<DocumentFile> &files)
{
    QList<DocumentFile> result;
    result.reserve(files.size());
    for (const DocumentFile &file : files) {
        if (!file.isUnlinked())
            result.append(file.localCopy());
    }
    return result;
}

void DocumentMergeCommand::redo()
{
    // Stays open until redo returns, so filing, flags, date and annotation copies all fall within
    // its scope.
    const DataStore::Transaction transaction(m_store);
    m_newDocument->setFiles(resetFileRemoteUrls(m_newDocument->files()));
    QDateTime earliest;
    // Redo can run again after an undo, so the list is rebuilt each time. Only duplicates with a
    // positive id enter it, because undo reads a later id of zero or less as a sign of deletion.
    m_storedDuplicates.clear();
    for (const Document::Pointer &duplicate : std::as_const(m_duplicates)) {
        if (duplicate->id() > 0)
            m_storedDuplicates.append(duplicate);
        // A duplicate without a group has nowhere to file the new document.
        if (Group *group = duplicate->group())
            group->accept({ m_newDocument });
        const QList<Folder *> folders = duplicate->folders();
        for (Folder *folder : folders)
            folder->accept({ m_newDocument });
        duplicate->setFieldValue(Document::DeletionPendingField, true);
        duplicate->setFieldValue(Document::DeduplicatedField, true);
        const QDateTime added = duplicate->added();
        // Documents without a valid date are passed over: dates of 2015, none and 2012 give 2012.
        if (added.isValid() && (!earliest.isValid() || added < earliest))
            earliest = added;
    }
    m_newDocument->setFieldValue(Document::AddedField, earliest);
    if (m_store) {
        mergeAnnotations();
        EventUtils::MergedFields fields;
        for (auto it = m_fieldInformation.cbegin(); it != m_fieldInformation.cend(); ++it)
            fields.insert(it.key(), { it.value().source, it.value().value });
        EventUtils::recordMergeEvent(
            m_store->eventLog(), m_newDocument->uuid(), uuids(m_duplicates), fields, m_manualMerge);
    }
    if (m_model)
        m_model->redoneUsed(int(m_duplicates.size()));
}

void DocumentMergeCommand::undo()
{
    // Duplicates deleted for good since (the trash emptied) cannot come back: the merged
    // document is then all that is left of them, and the merge can no longer be undone.
    for (const Document::Pointer &duplicate : std::as_const(m_storedDuplicates)) {
        // Checked before the transaction and before the first change, so the early return leaves
        // the merge fully in place. Once marked obsolete, the command is dropped by its
        // QUndoStack.
        if (duplicate->id() <= 0) {
            LOG_STANDARD << "merge not undone: a merged duplicate was deleted since";
            setObsolete(true);
            return;
        }
    }
    const DataStore::Transaction transaction(m_store);
    for (const Document::Pointer &duplicate : std::as_const(m_duplicates)) {
        duplicate->setFieldValue(Document::DeletionPendingField, false);
        duplicate->setFieldValue(Document::DeduplicatedField, false);
    }
    removeNewDocument();
    if (m_store)
        EventUtils::recordUndoMergeEvent(
            m_store->eventLog(), m_newDocument->uuid(), uuids(m_duplicates), m_manualMerge);
    if (m_model) {
        m_model->appendDuplicate(m_newDocument, m_duplicates, m_mergedFields);
        m_model->undoneUsed(int(m_duplicates.size()));
    }
}

void DocumentMergeCommand::removeNewDocument()
{
    // A local list, because the loop takes the document out of these same folders.
    const QList<Folder *> folders = m_newDocument->folders();
    for (Folder *folder : folders)
        m_newDocument->removeFromFolder(folder);
    Group::removeFromParentGroup({ m_newDocument });
    // Out of every group, so that redo adds it to the library again rather than finding it
    // there already.
    m_newDocument->setGroup(nullptr);
    // Its annotation copies went with it from the store.
    m_annotationsMerged = m_newDocument->id() > 0;
}

void DocumentMergeCommand::mergeAnnotations()
{
    if (m_annotationsMerged || !m_store || !m_store->annotationService())
        return;
    AnnotationService *service = m_store->annotationService();
    QList<Annotation::Pointer> copies;
    for (const Document::Pointer &duplicate : std::as_const(m_duplicates)) {
        const QSet<Annotation::Pointer> annotations = service->annotationsForDocument(duplicate);
        for (const Annotation::Pointer &annotation : annotations) {
            Annotation::Pointer copy = annotation->clone({});
            // Only notes with an author get the prefix: "see p. 3" by Ann becomes "(Comment from
            // Ann) see p. 3". Other annotations are copied with their text as it is.
            if (annotation->type() == Annotation::Note && !annotation->author().isEmpty())
                copy->setNote(
                    QCoreApplication::translate("DocumentMergeCommand", "(Comment from %1) ")
                        .arg(annotation->author())
                    + copy->note());
            copies.append(copy);
        }
    }
    // Added only after all duplicates have been read, so the service is not changed while its
    // annotations are being collected.
    for (const Annotation::Pointer &copy : std::as_const(copies))
        service->addAnnotation(m_newDocument, copy);
    m_annotationsMerged = true;
}

// The mask clears the sign bit, so the id can never be -1, Qt's value for commands that do not
// merge. Two merges in a row do share this id, but mergeWith is not overridden and the base
// version refuses, so they stay separate.
int DocumentMergeCommand::id() const
{
    // Distinct from other commands so that two merges stay two undo steps.
    static const int commandId = int(qHash(QByteArrayView("DocumentMergeCommand")) & 0x7fffffff);
    return commandId;
}
