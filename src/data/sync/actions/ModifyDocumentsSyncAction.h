#pragma once

#include <data/records/ApiError.h>
#include <data/records/RemoteDocument.h>
#include <data/sync/SyncAction.h>

#include <QHash>
#include <QList>
#include <QMetaObject>

class RemoteDataStore;
class RemoteDocumentsProxy;

// Sends the documents changed here since their last synchronisation, in batches of the store's
// BATCH_SIZE. A confirmed document gets a fresh merge base (its folders and the server's
// version; recorded field values go, except the files') and counts as unmodified. An out-of-date
// refusal keeps the named server ids for the lookup step and restarts the run, which merges
// their server copies first. GUI thread; the store and the proxy are not owned.
class ModifyDocumentsSyncAction final : public SyncAction
{
    Q_OBJECT
public:
    ModifyDocumentsSyncAction(RemoteDataStore *store, SyncDriver *driver);

    void setDocumentsProxy(RemoteDocumentsProxy *proxy);
    void start() override;

    // How often one document goes out in one step without the server confirming it.
    static constexpr int MaxSendsPerDocument = 2;

private Q_SLOTS:
    void documentsModified(const QList<RemoteDocument> &documents);
    void documentsModifiedError(const ApiError &error);

private:
    void sendModifiedDocumentsBatch();
    void applyModifiedDocuments(const QList<RemoteDocument> &documents);

    RemoteDataStore *m_store;
    RemoteDocumentsProxy *m_documentsProxy = nullptr;
    QList<QMetaObject::Connection> m_connections;
    int m_skippedCount = 0;
    QHash<int, int> m_sendCounts;
    QList<int> m_lastBatch;
    // Per local id: the store's edit count when the document was last sent.
    QHash<int, quint32> m_sentEditCounts;
};
