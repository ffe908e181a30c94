#pragma once

#include <sync/RemoteDataStore.h>
#include <sync/SyncAction.h>

#include <data/records/ApiError.h>
#include <data/records/RemoteDocument.h>

#include <QList>
#include <QPointer>
#include <QString>

class RemoteDataStoreDocumentFeeder;
class RemoteDocumentsProxy;
class SyncDriver;
class SynchronizeJob;

// Lists the account's documents on the server, relative to the token of the last completed
// listing, and applies new and changed ones as the feeder hands them on. Each batch is
// committed on its own, so the event loop never runs inside an open transaction; the new token
// is kept for the processing step, which saves it only once the removals are applied. A run
// that stops before then lists the same changes again, and applying a batch twice is harmless.
class GetDocumentsDownloadSyncAction : public SyncAction
{
    Q_OBJECT
public:
    // The data is the store's, shared with the processing step.
    GetDocumentsDownloadSyncAction(
        RemoteDataStore *store, SyncDriver *driver, RemoteDataStore::GetDocumentsData *data);

    void setDocumentsProxy(RemoteDocumentsProxy *proxy);
    void start() override;

public Q_SLOTS:
    void setSynchronizeJob(SynchronizeJob *syncJob);
    void setSynchronizeJob();

private Q_SLOTS:
    void reserveForListedDocuments(const QList<RemoteDocument> &documents);
    void gotDocumentsBatch(QList<RemoteDocument> documents);
    void getDocumentsProgressChanged(int percentage);
    void gotDocumentsFinished(QString token);
    void processListedRemoteDocumentsError(ApiError error);

private:
    void fetchDocumentsList();
    void finishListing(const QString &token);
    // Asks the user before a large part of the library goes; true when the user chose to stop.
    bool confirmMassDeletion();

    RemoteDataStore *m_remoteDataStore;
    QPointer<RemoteDocumentsProxy> m_documentsProxy;
    RemoteDataStoreDocumentFeeder *m_feeder;
    RemoteDataStore::GetDocumentsData *m_getDocumentsData;
};
