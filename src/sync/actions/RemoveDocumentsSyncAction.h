#pragma once

#include <data/records/ApiError.h>
#include <data/records/RemoteDocument.h>
#include <sync/SyncAction.h>

#include <QHash>
#include <QList>
#include <QMetaObject>

class RemoteDataStore;
class RemoteDocumentsProxy;

// Asks the server to remove the documents removed here after they had been synchronised, in
// batches of at most the store's BATCH_SIZE, and forgets each removal the server confirms, or
// leaves out of every answer to it in one step. Removals whose group is gone here are dropped
// unsent. GUI thread; the store and the proxy
// are not owned.
class RemoveDocumentsSyncAction final : public SyncAction
{
    Q_OBJECT
public:
    RemoveDocumentsSyncAction(RemoteDataStore *store, SyncDriver *driver);

    void setDocumentsProxy(RemoteDocumentsProxy *proxy);
    void start() override;

    // How often one removal goes out in one step without the server confirming it.
    static constexpr int MaxSendsPerRemoval = 2;

private Q_SLOTS:
    void documentsRemoved(const QList<RemoteDocument> &documents);
    void documentsRemovedError(const ApiError &error);

private:
    void sendRemovedDocumentsBatch();

    RemoteDataStore *m_store;
    RemoteDocumentsProxy *m_documentsProxy = nullptr;
    QList<QMetaObject::Connection> m_connections;
    // Per server id: how often this step sent the removal, or left it out as unsendable
    // (counted as spent at once).
    QHash<quint64, int> m_sendCounts;
    QList<quint64> m_sent; // the server ids of the request last sent
};
