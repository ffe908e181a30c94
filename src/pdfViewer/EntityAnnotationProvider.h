#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>

class EntityAnnotationCache;

// Fetches the enrichment annotations and outline of a file into the cache it is given. This
// one has no enrichment service to ask: it leaves the cache as it is, so every file reads as
// having no enrichments.
class EntityAnnotationProvider : public QObject
{
    Q_OBJECT
public:
    explicit EntityAnnotationProvider(QObject *parent = nullptr);

    void setCache(const QSharedPointer<EntityAnnotationCache> &cache) { m_cache = cache; }
    QSharedPointer<EntityAnnotationCache> cache() const { return m_cache; }
    virtual void requestAnnotations(const QString &fileHash);

private:
    QSharedPointer<EntityAnnotationCache> m_cache;
};
