/*
 * Passes look-ups on to the cache while both a store and a cache are set.
 */
#include "CanonicalDocumentService.h"

CanonicalDocumentService::CanonicalDocumentService(QObject *parent)
    : QObject(parent)
{
}

QString CanonicalDocumentService::canonicalId(const QString &documentUuid) const
{
    // Both are guarded pointers, so a deleted store or cache reads as null here.
    if (!m_dataStore || !m_cache)
        return QString();
    return m_cache->canonicalId(documentUuid);
}
