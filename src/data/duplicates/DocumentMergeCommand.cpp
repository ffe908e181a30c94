#include "DocumentMergeCommand.h"

#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/store/DataStore.h>
#include <data/store/EventUtils.h>
#include <data/store/LocalDataStore.h>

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

DocumentMergeCommand::DocumentMergeCommand(const Document::Pointer &newDocument,
    const QList<Document::Pointer> &duplicates, LocalDataStore *store, bool manualMerge,
    QUndoCommand *parent)
    : QUndoCommand(QCoreApplication::translate("DocumentMergeCommand", "Merge Documents"), parent)
    , m_newDocument(newDocument)
    , m_duplicates(duplicates)
    , m_store(store)
    , m_manualMerge(manualMerge)
{
}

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
    const DataStore::Transaction transaction(m_store);
    m_newDocument->setFiles(resetFileRemoteUrls(m_newDocument->files()));
    QDateTime earliest;
    for (const Document::Pointer &duplicate : std::as_const(m_duplicates)) {
        // A duplicate without a group has nowhere to file the new document.
        if (Group *group = duplicate->group())
            group->accept({ m_newDocument });
        const QList<Folder *> folders = duplicate->folders();
        for (Folder *folder : folders)
            folder->accept({ m_newDocument });
        duplicate->setFieldValue(Document::DeletionPendingField, true);
        duplicate->setFieldValue(Document::DeduplicatedField, true);
        const QDateTime added = duplicate->added();
        if (added.isValid() && (!earliest.isValid() || added < earliest))
            earliest = added;
    }
    m_newDocument->setFieldValue(Document::AddedField, earliest);
    if (!m_store)
        return;
    // Nothing was chosen field by field, so the event names no fields (and carries no values).
    EventUtils::recordMergeEvent(
        m_store->eventLog(), m_newDocument->uuid(), uuids(m_duplicates), {}, m_manualMerge);
}

void DocumentMergeCommand::undo()
{
    for (const Document::Pointer &duplicate : std::as_const(m_duplicates)) {
        duplicate->setFieldValue(Document::DeletionPendingField, false);
        duplicate->setFieldValue(Document::DeduplicatedField, false);
    }
    m_newDocument->setFieldValue(Document::DeletionPendingField, true);
    if (m_store)
        EventUtils::recordUndoMergeEvent(
            m_store->eventLog(), m_newDocument->uuid(), uuids(m_duplicates), m_manualMerge);
}

int DocumentMergeCommand::id() const
{
    // Distinct from other commands so that two merges stay two undo steps.
    static const int commandId = int(qHash(QByteArrayView("DocumentMergeCommand")) & 0x7fffffff);
    return commandId;
}
