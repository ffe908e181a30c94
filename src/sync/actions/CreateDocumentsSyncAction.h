#pragma once

#include <data/records/ApiError.h>
#include <data/records/Document.h>
#include <data/records/RemoteDocument.h>
#include <sync/actions/SendDocumentsSyncAction.h>

#include <QHash>
#include <QList>

// Sends the documents created here and not yet on the server, in batches of the store's
// BATCH_SIZE, and links each confirmed one to its server id with a fresh merge base. A UUID
// clash first restarts the run: a creation whose answer was lost is then found in the listing
// and linked by UUID instead of being created twice. Documents that still clash after a listing
// get new UUIDs and go out again, a bounded number of times per run. GUI thread; the store and
// the proxy are not owned.
class CreateDocumentsSyncAction final : public SendDocumentsSyncAction
{
    Q_OBJECT
public:
    CreateDocumentsSyncAction(RemoteDataStore *store, SyncDriver *driver);

    // Sends these documents (one batch) instead of everything pending; what remains pending
    // afterwards follows in the same step.
    void setSpecificDocumentsToCreate(const QList<Document::Pointer> &documents);
    void start() override;

    // How often one step gives clashing documents new UUIDs and sends them again.
    static constexpr int MaxClashResends = 3;

private Q_SLOTS:
    void documentsCreated(const QList<RemoteDocument> &documents);
    void documentsCreatedError(const ApiError &error);

protected:
    QList<QMetaObject::Connection> connectDocumentsProxy(RemoteDocumentsProxy *proxy) override;
    void sendRecords(const QList<RemoteDocument> &records) override;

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

    struct Sent
    {
        int localId = 0;
        int groupId = 0; // local id of the document's group
    };
    // The documents this step sent, by their UUID as the server writes it back.
    QHash<QString, Sent> m_sentByUuid;
    QList<Document::Pointer> m_specificDocuments;
    int m_clashResends = 0;
    // The store's listing count when a clash last restarted the run; -1 when none waits.
    int m_clashRestartListing = -1;
};
