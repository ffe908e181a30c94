#include "EnrichmentStatusCache.h"

EnrichmentStatusCache::EnrichmentStatusCache(QObject *parent)
    : QObject(parent)
{
}

bool EnrichmentStatusCache::hasEnrichments(const QString &fileHash) const
{
    return m_status.value(fileHash).enrichments;
}

bool EnrichmentStatusCache::hasContents(const QString &fileHash) const
{
    return m_status.value(fileHash).contents;
}

void EnrichmentStatusCache::setStatus(const QString &fileHash, bool enrichments, bool contents)
{
    Status &status = m_status[fileHash];
    if (status.enrichments == enrichments && status.contents == contents)
        return;
    status.enrichments = enrichments;
    status.contents = contents;
    Q_EMIT statusChanged(fileHash);
}
