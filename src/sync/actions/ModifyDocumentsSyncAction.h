#pragma once

#include <data/records/ApiError.h>
#include <data/records/RemoteDocument.h>
#include <sync/actions/SendDocumentsSyncAction.h>

#include <QList>

// Sends the documents changed here since their last synchronisation, in batches of the store's
// BATCH_SIZE. A confirmed document gets a fresh merge base (its folders and the server's
// version; recorded field values go, except the files') and counts as unmodified. An out-of-date
// refusal keeps the named server ids for the lookup step and restarts the run, which merges
// their server copies first. GUI thread; the store and the proxy are not owned.
class ModifyDocumentsSyncAction final : public SendDocumentsSyncAction
{
    Q_OBJECT
public:
    ModifyDocumentsSyncAction(RemoteDataStore *store, SyncDriver *driver);

    void start() override;

private Q_SLOTS:
    void documentsModified(const QList<RemoteDocument> &documents);
    void documentsModifiedError(const ApiError &error);

protected:
    QList<QMetaObject::Connection> connectDocumentsProxy(RemoteDocumentsProxy *proxy) override;
    void sendRecords(const QList<RemoteDocument> &records) override;

private:
    void sendModifiedDocumentsBatch();
    void applyModifiedDocuments(const QList<RemoteDocument> &documents);
};
