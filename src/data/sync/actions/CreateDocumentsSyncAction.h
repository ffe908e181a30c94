#pragma once

#include <data/records/ApiError.h>
#include <data/records/Document.h>
#include <data/records/RemoteDocument.h>
#include <data/sync/SyncAction.h>

#include <QHash>
#include <QList>
#include <QMetaObject>

class RemoteDataStore;
class RemoteDocumentsProxy;

// Sends the documents created here and not yet on the server, in batches of the store's
// BATCH_SIZE, and links each confirmed one to its server id with a fresh merge base. A UUID
// clash first restarts the run: a creation whose answer was lost is then found in the listing
// and linked by UUID instead of being created twice. Documents that still clash after a listing
// get new UUIDs and go out again, a bounded number of times per run. GUI thread; the store and
// the proxy are not owned.
class CreateDocumentsSyncAction final : public SyncAction
{
    Q_OBJECT
public:
    CreateDocumentsSyncAction(RemoteDataStore *store, SyncDriver *driver);

    void setDocumentsProxy(RemoteDocumentsProxy *proxy);
    // Sends these documents (one batch) instead of everything pending; what remains pending
    // afterwards follows in the same step.
    void setSpecificDocumentsToCreate(const QList<Document::Pointer> &documents);
    void start() override;

    // How often one document goes out in one step without the server confirming it.
    static constexpr int MaxSendsPerDocument = 2;
    // How often one step gives clashing documents new UUIDs and sends them again.
    static constexpr int MaxClashResends = 3;

private Q_SLOTS:
    void documentsCreated(const QList<RemoteDocument> &documents);
    void documentsCreatedError(const ApiError &error);

private:
    void sendAddedDocuments();
    void sendAddedDocumentsBatch(const QList<int> &ids);
    void sendAddedDocumentsBatch();
    void applyCreatedDocuments(const QList<RemoteDocument> &documents);
    // Gives the pending documents that clash new UUIDs; the number renewed.
    int renewClashingUuids(const QStringList &clashingUuids);
    void reportProgress(int completed, int total);
    void finish();
    void fail(const ApiError &error);

    RemoteDataStore *m_store;
    RemoteDocumentsProxy *m_documentsProxy = nullptr;
    QList<QMetaObject::Connection> m_connections;
    QList<Document::Pointer> m_specificDocuments;
    int m_skippedCount = 0;
    // Per local id: how often this step sent it in a request the server accepted.
    QHash<int, int> m_sendCounts;
    QList<int> m_lastBatch;
    // Per local id: the store's edit count when the document was last sent.
    QHash<int, quint32> m_sentEditCounts;
    int m_clashResends = 0;
    // The store's listing count when a clash last restarted the run; -1 when none waits.
    int m_clashRestartListing = -1;
};
