#pragma once

#include <data/records/ApiError.h>
#include <data/records/RemoteDocument.h>
#include <sync/SyncAction.h>

#include <QList>
#include <QMetaObject>
#include <QMultiMap>
#include <QSet>
#include <QString>

class RemoteDataStore;
class RemoteDataStoreDocumentFeeder;
class RemoteDocumentsProxy;

// Fetches in full, by server id, the documents the client met without knowing them and those
// an out-of-date refusal named, at most MaxLookupSize per request, and hands them to the store
// in the small batches of a document feeder, each committed on its own, so that the window
// keeps responding while a large library arrives; the next request goes once an answer is
// applied. Given URNs instead, it fetches just those in one request (the store's one-off
// lookup of one document). GUI thread; the store and the proxy are not owned.
class FetchUnknownDocumentsSyncAction final : public SyncAction
{
    Q_OBJECT
public:
    FetchUnknownDocumentsSyncAction(RemoteDataStore *store, SyncDriver *driver);

    void setDocumentsProxy(RemoteDocumentsProxy *proxy);
    void setSpecificUrnsToLookup(const QMultiMap<QString, QString> &urns);
    void start() override;

    static constexpr int MaxLookupSize = 500;

private Q_SLOTS:
    void processLookedUpDocuments(const QList<RemoteDocument> &documents);
    void processLookupRemoteDocumentsError(const ApiError &error);
    void applyLookedUpBatch(const QList<RemoteDocument> &documents);
    void lookedUpDocumentsApplied();

private:
    void fetchUnknownDocuments();
    void fetchUnknownDocumentsBatch();
    void sendLookup(const QMultiMap<QString, QString> &urns);

    RemoteDataStore *m_store;
    RemoteDocumentsProxy *m_documentsProxy = nullptr;
    RemoteDataStoreDocumentFeeder *m_feeder;
    QList<QMetaObject::Connection> m_connections;
    QMultiMap<QString, QString> m_specificUrns;
    // Server ids this step has asked for: each is asked once per step, so ids the server
    // answers nothing for end the step instead of being asked again and again.
    QSet<quint64> m_requested;
};
