#include "SendDocumentsSyncAction.h"

#include <data/records/DocumentValueComparison.h>
#include <data/records/Group.h>
#include <data/store/MergeDataMapper.h>
#include <sync/RemoteDataStore.h>

#include <remote/RemoteDocumentsProxy.h>

#include <QSet>

#include <algorithm>

SendDocumentsSyncAction::SendDocumentsSyncAction(
    RemoteDataStore *store, SyncDriver *driver, SynchronizeJob::Action action)
    : SyncAction(store, driver, action)
    , m_store(store)
{
}

void SendDocumentsSyncAction::setDocumentsProxy(RemoteDocumentsProxy *proxy)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (proxy)
        m_connections = connectDocumentsProxy(proxy);
    m_documentsProxy = proxy;
}

void SendDocumentsSyncAction::resetSends()
{
    m_skippedIds.clear();
    m_sendCounts.clear();
    m_lastBatch.clear();
    m_sentCopies.clear();
}

QList<int> SendDocumentsSyncAction::nextBatch(const QList<int> &ids)
{
    return takeBatch(ids);
}

QList<int> SendDocumentsSyncAction::nextBatch(const QSet<int> &ids)
{
    return takeBatch(ids);
}

template <typename Ids> QList<int> SendDocumentsSyncAction::takeBatch(const Ids &ids)
{
    QList<int> batch;
    for (int id : ids) {
        if (batch.size() >= RemoteDataStore::BATCH_SIZE)
            break;
        // Sent before in this step and never confirmed, or held back: it waits for the next run.
        if (m_sendCounts.value(id) >= MaxSendsPerDocument || m_skippedIds.contains(id))
            continue;
        const Document::Pointer document = m_store->documentFromLocalId(id);
        if (!document)
            continue;
        // A group made here goes to the server first: sent before it, the document would
        // land in the personal library.
        if (m_store->canSyncChangesInGroup(document->group())
            && m_store->groupKnownToServer(document->group()))
            batch.append(id);
        else
            m_skippedIds.insert(id);
    }
    return batch;
}

bool SendDocumentsSyncAction::onlySkippedLeft(const QList<int> &pending) const
{
    return std::all_of(
        pending.cbegin(), pending.cend(), [this](int id) { return m_skippedIds.contains(id); });
}

bool SendDocumentsSyncAction::onlySkippedLeft(const QSet<int> &pending) const
{
    return std::all_of(
        pending.cbegin(), pending.cend(), [this](int id) { return m_skippedIds.contains(id); });
}

void SendDocumentsSyncAction::sendBatch(const QList<int> &batch)
{
    QList<RemoteDocument> records;
    records.reserve(batch.size());
    for (int id : batch)
        records.append(m_store->createRemoteDocument(id));
    m_store->updateRemoteDocumentPayloads(&records);
    for (int id : batch) {
        ++m_sendCounts[id];
        m_sentEditCounts.insert(id, m_store->documentEditCount(id));
        if (const Document::Pointer document = m_store->documentFromLocalId(id))
            m_sentCopies.insert(id, { document->fields(), m_store->sentFolderIdList(document) });
    }
    m_lastBatch = batch;
    sendRecords(records);
}

void SendDocumentsSyncAction::unsendLastBatch()
{
    for (int id : std::as_const(m_lastBatch))
        --m_sendCounts[id];
}

bool SendDocumentsSyncAction::editedSinceSent(int localId) const
{
    const auto sent = m_sentEditCounts.constFind(localId);
    return sent != m_sentEditCounts.constEnd() && *sent != m_store->documentEditCount(localId);
}

void SendDocumentsSyncAction::rebaseOnSentCopy(int localId)
{
    const SentCopy sent = m_sentCopies.take(localId);
    const Document::Pointer document = m_store->documentFromLocalId(localId);
    if (!document || sent.fields.isEmpty())
        return;
    MergeDataMapper *mapper = m_store->m_mergeDataMapper.get();
    mapper->clearBaseValues(localId, MergeDataMapper::AllFieldsExceptFiles);
    const QHash<Document::Field, QVariant> current = document->fields();
    for (int f = Document::ConfirmedField; f <= Document::YearField; ++f) {
        const auto field = Document::Field(f);
        if (field == Document::ModifiedField || field == Document::FilesField)
            continue;
        const QVariant sentValue = sent.fields.value(field);
        if (!Quillery::valueEquals(current.value(field), sentValue))
            mapper->recordBaseValue(localId, field, sentValue);
    }
    mapper->recordBaseFolders(localId, sent.folders);
}

void SendDocumentsSyncAction::forgetSentCopy(int localId)
{
    m_sentCopies.remove(localId);
}
