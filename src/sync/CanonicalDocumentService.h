#pragma once

#include "CanonicalDocumentCache.h"

#include <data/records/ApiError.h>
#include <data/records/CanonicalDocument.h>
#include <data/records/Document.h>
#include <data/store/DataStore.h>
#include <remote/RemoteDocumentsProxy.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class UpdateTimer;

// Tells which catalogue entry belongs to a library document: at once from the cache, or from
// a canonical lookup of the web service. Requests that need the service are collected for
// 500 ms (2 s at most) and sent one document per lookup, one lookup per firing, until none is
// left. Answers go to the cache and out through the signals, by the document's UUID. Proxy,
// store and cache are not owned. GUI thread.
class CanonicalDocumentService final : public QObject
{
    Q_OBJECT
public:
    enum Error {
        UNKNOWN = -1,
        NOTFOUND = 0,
        HIDDEN = 1,
        UNAVAILABLE = 2,
    };
    Q_ENUM(Error)

    enum Source {
        NOSOURCE = -1,
        CACHE = 0,
        LOOKUP = 1,
    };
    Q_ENUM(Source)

    explicit CanonicalDocumentService(QObject *parent = nullptr);
    ~CanonicalDocumentService() override;

    // Connects the new proxy in place of the previous one; a null proxy leaves the previous one
    // connected, so that answers under way still arrive.
    void setLookupProxy(RemoteDocumentsProxy *proxy);
    RemoteDocumentsProxy *lookupProxy() const { return m_lookupProxy; }
    void setDataStore(DataStore *store) { m_dataStore = store; }
    DataStore *dataStore() const { return m_dataStore; }
    void setCanonicalDocumentCache(CanonicalDocumentCache *cache) { m_cache = cache; }
    CanonicalDocumentCache *canonicalDocumentCache() const { return m_cache; }

    // Starts over with a new coalescing timer; what is queued stays queued.
    void initialize();

public Q_SLOTS:
    void canonicalDocumentSearch(const Document::Pointer &doc);

Q_SIGNALS:
    void canonicalDocumentSearchResult(
        QString uuid, CanonicalDocument result, CanonicalDocumentService::Source src);
    void canonicalDocumentSearchFailed(
        QString uuid, CanonicalDocumentService::Error reason, CanonicalDocumentService::Source src);

private Q_SLOTS:
    void canonicalLookupSucceeded(RemoteDocumentsProxy::CanonicalLookupResult result);
    void canonicalLookupFailed(ApiError error);
    void invokeCanonicalLookup();

private:
    UpdateTimer *makeTimer();
    quint64 remoteIdFromDocument(const Document::Pointer &document) const;
    void scheduleWhileQueued();

    QPointer<RemoteDocumentsProxy> m_lookupProxy;
    CanonicalDocumentCache *m_cache = nullptr;
    QList<Document::Pointer> m_queue;
    UpdateTimer *m_timer = nullptr; // a child
    QPointer<DataStore> m_dataStore;
    int m_lookupLimit = 1;
    // The UUIDs sent with each lookup under way, by request id: a failure that names none is
    // still answered for them.
    QHash<int, QStringList> m_inFlight;
};
