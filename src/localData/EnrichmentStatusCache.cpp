#include "EnrichmentStatusCache.h"

void EnrichmentStatusCache::Entry::setStatus(EnrichmentType type, Status status)
{
    m_available &= ~EnrichmentTypes(type);
    m_notAvailable &= ~EnrichmentTypes(type);
    if (status == Available)
        m_available |= type;
    else if (status == NotAvailable)
        m_notAvailable |= type;
}

EnrichmentStatusCache::Status EnrichmentStatusCache::Entry::status(EnrichmentType type) const
{
    if (m_available & type)
        return Available;
    if (m_notAvailable & type)
        return NotAvailable;
    return Unknown;
}

EnrichmentStatusCache::EnrichmentStatusCache(QObject *parent)
    : QObject(parent)
{
}

void EnrichmentStatusCache::recordStatus(
    const QString &fileHash, EnrichmentType type, Status status)
{
    Entry &entry = m_entries[fileHash];
    entry.setStatus(type, status);
    const Entry announced = entry; // a listener may record another status meanwhile
    Q_EMIT statusUpdate(fileHash, announced);
}

void EnrichmentStatusCache::queryStatus(const QString &fileHash)
{
    Q_EMIT statusUpdate(fileHash, m_entries.value(fileHash));
}
