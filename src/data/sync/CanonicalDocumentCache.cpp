/*
 * Records catalogue ids by document UUID; storing an empty id removes the entry, so the map holds
 * no empty values.
 */
#include "CanonicalDocumentCache.h"

CanonicalDocumentCache::CanonicalDocumentCache(QObject *parent)
    : QObject(parent)
{
}

void CanonicalDocumentCache::insert(const QString &documentUuid, const QString &canonicalId)
{
    if (canonicalId.isEmpty())
        m_entries.remove(documentUuid);
    else
        m_entries.insert(documentUuid, canonicalId);
}
