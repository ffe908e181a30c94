#include "EntityAnnotationCache.h"

EntityAnnotationCache::EntityAnnotationCache(int costLimit)
    : m_cache(costLimit)
{
}

Option<EntityAnnotationCache::Entry> EntityAnnotationCache::fetch(const QString &fileHash)
{
    if (const Entry *found = m_cache.object(fileHash))
        return *found;
    return {};
}

void EntityAnnotationCache::insert(const QString &fileHash, const Entry &entry)
{
    m_cache.remove(fileHash);
    // QCache deletes an entry it cannot hold at once; a too costly one never displaces others.
    const auto cost = entry.annotations.size();
    if (cost > m_cache.maxCost())
        return;
    m_cache.insert(fileHash, new Entry(entry), cost); // the cache owns the copy
}
