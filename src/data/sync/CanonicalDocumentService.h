#pragma once

#include "CanonicalDocumentCache.h"

#include <data/store/DataStore.h>

#include <QObject>
#include <QPointer>
#include <QString>

class RemoteDocumentsProxy;

// Finds the catalogue entries of library documents. It asks no one yet: it answers from the
// cache of the account's store and holds the store it is bound to, so that the window can
// hand it over and take it back. Owns none of them; GUI thread.
class CanonicalDocumentService final : public QObject
{
    Q_OBJECT
public:
    explicit CanonicalDocumentService(QObject *parent);

    void setDataStore(DataStore *store) { m_dataStore = store; }
    DataStore *dataStore() const { return m_dataStore; }
    void setCanonicalDocumentCache(CanonicalDocumentCache *cache) { m_cache = cache; }
    CanonicalDocumentCache *canonicalDocumentCache() const { return m_cache; }
    void setLookupProxy(RemoteDocumentsProxy *proxy) { m_lookupProxy = proxy; }
    RemoteDocumentsProxy *lookupProxy() const { return m_lookupProxy; }

    // Empty while no store or cache is set, or the document has no known entry.
    QString canonicalId(const QString &documentUuid) const;

private:
    QPointer<DataStore> m_dataStore;
    QPointer<CanonicalDocumentCache> m_cache;
    RemoteDocumentsProxy *m_lookupProxy = nullptr;
};
