#include "EntityAnnotationCache.h"

EntityAnnotationCache::EntityAnnotationCache()
    : m_cache(100)
{
}

void EntityAnnotationCache::insert(
    const QString &key, const QList<Annotation::Pointer> &annotations)
{
    m_cache.insert(key, new QList<Annotation::Pointer>(annotations)); // the cache owns it
}

QList<Annotation::Pointer> EntityAnnotationCache::annotations(const QString &key) const
{
    const QList<Annotation::Pointer> *found = m_cache.object(key);
    return found ? *found : QList<Annotation::Pointer>();
}
