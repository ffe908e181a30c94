#pragma once

#include "Annotation.h"

#include <QCache>
#include <QList>
#include <QString>

// The enrichment annotations fetched so far, by key (a file's content hash). Each entry costs
// one, so at most 100 files are kept; the least recently used is dropped first.
class EntityAnnotationCache final
{
public:
    EntityAnnotationCache();

    void insert(const QString &key, const QList<Annotation::Pointer> &annotations);
    // Empty when nothing is cached under the key.
    QList<Annotation::Pointer> annotations(const QString &key) const;
    bool contains(const QString &key) const { return m_cache.contains(key); }

private:
    QCache<QString, QList<Annotation::Pointer>> m_cache;
};
