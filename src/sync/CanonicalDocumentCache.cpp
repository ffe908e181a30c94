/*
 * Answers which catalogue entry belongs to a document from two places: misses in a hash in memory,
 * links through the mapper. A lookup tries the misses first, then the stored link, and drops
 * whichever it finds too old, so reading also cleans up. linkDocument and cacheFailedLookup record
 * what the web service said and stamp it with now(), the clock that later measures the age.
 */
#include "CanonicalDocumentCache.h"

#include "CanonicalDocumentMapper.h"

#include <shared/DebugLog.h>

#include <QDateTime>

CanonicalDocumentCache::CanonicalDocumentCache(CanonicalDocumentMapper *mapper)
    : m_mapper(mapper)
{
}

uint CanonicalDocumentCache::now() const
{
    return m_clock ? m_clock() : uint(QDateTime::currentSecsSinceEpoch());
}

bool CanonicalDocumentCache::fetchCanonicalDocument(
    const Document::Pointer &document, CanonicalDocument *out)
{
    LOG_ASSERT(out, return false);
    *out = CanonicalDocument();
    if (!document || document->id() == 0)
        return false;
    LOG_ASSERT(m_mapper, return false);
    const uint current = now();
    const ObjectId id = document->id();

    const auto failed = m_failedLookups.constFind(id);
    if (failed != m_failedLookups.cend() && *failed != 0) {
        // Unsigned: a time ahead of the clock (set back since) reads as very old.
        const uint age = current - *failed;
        // With a limit of 3600, a miss recorded at 10000 still answers at 13599 and is dropped by
        // a call at 13600. Returning true while *out is empty is what tells the caller of the
        // miss.
        if (m_failedLookupTimeLimit >= 0 && age < uint(m_failedLookupTimeLimit))
            return true;
        m_failedLookups.erase(failed);
    }

    // Without a link this stays 0, so the age below is the whole current time and the id ends up
    // cleared; the delete then simply finds no row. A link stamped ahead of the clock wraps to a
    // huge age and expires too. With a limit of 86400, a link exactly that old still counts, one
    // second more does not.
    uint linkTime = 0;
    QString catalogId = m_mapper->fetchCanonicalId(id, &linkTime);
    const uint age = current - linkTime;
    if (m_successfulLookupTimeLimit < 0 || age > uint(m_successfulLookupTimeLimit)) {
        if (!m_mapper->removeCanonicalLink(id))
            LOG_STANDARD << "expired catalogue link of document" << id << "not removed";
        catalogId.clear();
    }
    *out = m_mapper->fetch(catalogId);
    return !out->id().isEmpty();
}

void CanonicalDocumentCache::linkDocument(
    const Document::Pointer &document, const CanonicalDocument &record)
{
    if (!document || document->id() == 0) {
        LOG_STANDARD << "Unable to save canonical document link - document does not have an ID";
        return;
    }
    LOG_ASSERT(m_mapper, return );
    // The entry goes first because the link refers to it by row id, which is known only once it is
    // stored.
    const int row = m_mapper->save(record);
    if (row == 0) {
        // The document's old link would name an entry the web service no longer gives for it.
        LOG_STANDARD << "catalogue entry not stored; document" << document->id() << "unlinked";
        (void)m_mapper->removeCanonicalLink(document->id());
        return;
    }
    m_mapper->saveCanonicalLink(document->id(), row, now());
}

void CanonicalDocumentCache::removeLink(const Document::Pointer &document)
{
    if (!document || document->id() == 0)
        return;
    LOG_ASSERT(m_mapper, return );
    (void)m_mapper->removeCanonicalLink(document->id());
}

void CanonicalDocumentCache::cacheFailedLookup(const Document::Pointer &document)
{
    if (!document || document->id() == 0)
        return;
    m_failedLookups.insert(document->id(), now());
}

void CanonicalDocumentCache::clearCachedFailedLookup(const Document::Pointer &document)
{
    if (!document || document->id() == 0)
        return;
    m_failedLookups.remove(document->id());
}

bool CanonicalDocumentCache::hasDocument(const QString &catalogId)
{
    LOG_ASSERT(m_mapper, return false);
    return !m_mapper->fetchDocumentIds(catalogId).isEmpty();
}

Option<QString> CanonicalDocumentCache::fetchLastKnownCanonicalId(const Document::Pointer &document)
{
    if (!document || document->id() == 0)
        return {};
    LOG_ASSERT(m_mapper, return {});
    // No time is asked for: age plays no part here, and an expired link is reported without being
    // deleted.
    const QString catalogId = m_mapper->fetchCanonicalId(document->id(), nullptr);
    if (catalogId.isEmpty())
        return {};
    return catalogId;
}

QHash<ObjectId, QString> CanonicalDocumentCache::fetchLastKnownCanonicalIds(
    const QList<Document::Pointer> &documents)
{
    QList<int> ids;
    ids.reserve(documents.size());
    for (const Document::Pointer &document : documents) {
        if (document && document->id() != 0)
            ids.append(document->id());
    }
    if (ids.isEmpty())
        return {};
    LOG_ASSERT(m_mapper, return {});
    QHash<ObjectId, QString> catalogIds = m_mapper->fetchCanonicalIds(ids);
    // An empty catalogue id counts as no link, as in the single lookup.
    catalogIds.removeIf([](const QHash<ObjectId, QString>::iterator it) { return it->isEmpty(); });
    return catalogIds;
}

QList<Document::Pointer> CanonicalDocumentCache::fetchDocuments(const QString &)
{
    return {};
}
