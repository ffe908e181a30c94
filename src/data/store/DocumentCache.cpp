/*
 * Guards one hash of field tables with a read-write lock, so that lookups run side by side while
 * changes run alone.
 */
#include "DocumentCache.h"

#include <shared/DebugLog.h>

#include <QReadLocker>
#include <QWriteLocker>

bool DocumentCache::fetch(const QString &uuid, QSharedPointer<Document> document)
{
    LOG_ASSERT(document, return false);
    QReadLocker locker(&m_lock);
    const auto entry = m_fields.constFind(uuid);
    if (entry == m_fields.cend()) {
        // A miss also clears the table, so a reused document keeps no stale fields.
        document->setFieldList({});
        return false;
    }
    document->setFieldList(entry.value());
    return true;
}

void DocumentCache::update(const QString &uuid, QSharedPointer<Document> document)
{
    LOG_ASSERT(document, return );
    // Read before locking: the write lock then spans the insert alone.
    const Document::FieldList fields = document->fieldList();
    QWriteLocker locker(&m_lock);
    m_fields.insert(uuid, fields);
}

void DocumentCache::remove(const QString &uuid)
{
    QWriteLocker locker(&m_lock);
    m_fields.remove(uuid);
}

void DocumentCache::reserve(qsizetype size)
{
    QWriteLocker locker(&m_lock);
    m_fields.reserve(size);
}

QHash<QString, Document::FieldList> DocumentCache::fieldTables() const
{
    QReadLocker locker(&m_lock);
    // Copied while locked; a later change detaches m_fields, leaving the caller's hash as it was.
    return m_fields;
}
