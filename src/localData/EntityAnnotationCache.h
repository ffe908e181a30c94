#pragma once

#include "EntityAnnotation.h"

#include <shared/Option.h>

#include <QCache>
#include <QSharedPointer>
#include <QString>
#include <QVector>

// The finished enrichment results of files, by content hash, so that a second fetch of a file
// needs no request. An entry costs as much as it has top-level annotations; the least recently
// used entries go first once the total passes the limit. The annotations are shared, not
// copied, with everyone who reads an entry. GUI thread.
class EntityAnnotationCache final
{
public:
    struct Entry
    {
        QVector<QSharedPointer<EntityAnnotation>> annotations;
    };

    static constexpr int DefaultCostLimit = 100;

    explicit EntityAnnotationCache(int costLimit = DefaultCostLimit);

    // Unset when nothing is cached for the hash; a hit becomes the most recently used entry.
    Option<Entry> fetch(const QString &fileHash);
    // Replaces an entry of the same hash. An entry costing more than the limit is not kept,
    // and the old one of its hash is gone all the same.
    void insert(const QString &fileHash, const Entry &entry);

private:
    QCache<QString, Entry> m_cache;
};
