#pragma once

#include <localData/EntityAnnotation.h>
#include <openapi/OApiEnrichmentAnnotation.h>
#include <openapi/OApiEnrichmentContentsFetchResult.h>
#include <openapi/OApiEnrichmentEntitiesFetchResult.h>
#include <shared/Factory.h>
#include <shared/Option.h>

#include <QFlags>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVector>

#include <memory>

class AnnotationCollection;
class ApiError;
class EntityAnnotationCache;
class OApiRequestEnrichments;

// Fetches the enrichments of one PDF file, named by its SHA-1 hash, from the enrichment
// service: its contents (outline entries, sections, tables, figures) and the named entities in
// its text, each record becoming an entity annotation with its children. While the service says
// a result is not ready, the missing kinds are asked for again up to the poll limit
// ("debug/enrichmentPollLimit"). A finished fetch goes into the cache, which answers the next
// fetch of that file at once. A failed fetch simply leaves no annotations. GUI thread.
class EntityAnnotationProvider : public QObject
{
    Q_OBJECT
public:
    enum FetchType {
        FetchContents = 1,
        FetchEntities = 2,
        FetchAll = 3,
    };
    Q_DECLARE_FLAGS(FetchTypes, FetchType)
    Q_FLAG(FetchTypes)

    using EntityTypes = QList<EntityAnnotation::EntityType>;

    explicit EntityAnnotationProvider(QObject *parent = nullptr);
    ~EntityAnnotationProvider() override;

    // Replaces the current fetch: its requests are canceled and its annotations dropped. The
    // same file and kinds asked for while their fetch runs leave it running.
    void fetch(const QString &fileHash, FetchTypes types);
    QString fileHash() const { return m_fileHash; }
    bool isFetching() const { return m_fetching; }
    QList<ApiError> fetchErrors() const;

    // Every annotation of the file, nested ones included, that passes the filter.
    QSharedPointer<AnnotationCollection> annotations() const { return m_collection; }
    // The top-level annotations, only those of the given types when set.
    QVector<QSharedPointer<EntityAnnotation>> allEntities(const Option<EntityTypes> &types) const;
    void setFilter(const Option<EntityTypes> &filter);

    void setFetching(bool fetching);
    void setCache(const QSharedPointer<EntityAnnotationCache> &cache) { m_cache = cache; }
    QSharedPointer<EntityAnnotationCache> cache() const { return m_cache; }
    void setRequestFactory(const QSharedPointer<Factory<OApiRequestEnrichments>> &factory);
    void setPollingInterval(int msec);

    // Null for a record without positions or without any label. A type not in the table
    // becomes an outline entry; a named entity without a URI gets the catalogue's search page.
    static QSharedPointer<EntityAnnotation> convertEnrichmentAnnotation(
        const QString &fileHash, const OApiEnrichmentAnnotation &record);
    // https on the web service's host (setting "QuilleryWeb/server"), path
    // "/research-papers/search", the label as the item "query".
    static QUrl catalogueSearchUrl(const QString &label);

Q_SIGNALS:
    void fetchStarted();
    void fetchFinished();
    void fetchFinished(EntityAnnotationProvider::FetchType type);

private Q_SLOTS:
    void contentsFetchSuccess(const OApiEnrichmentContentsFetchResult &result);
    void entityFetchSuccess(const OApiEnrichmentEntitiesFetchResult &result);
    void tryFetch();

private:
    void sendRequest(FetchType type);
    void requestFailed(OApiRequestEnrichments *request, const ApiError &error);
    void requestFinished(OApiRequestEnrichments *request);
    void rebuildCollection();

    QSharedPointer<Factory<OApiRequestEnrichments>> m_requestFactory;
    QVector<QSharedPointer<EntityAnnotation>> m_annotations;
    QSharedPointer<AnnotationCollection> m_collection;
    QString m_fileHash;
    QList<QSharedPointer<OApiRequestEnrichments>> m_pendingRequests;
    Option<EntityTypes> m_filter;
    int m_pollAttempts = 0;
    std::unique_ptr<QTimer> m_pollTimer;
    bool m_fetching = false;
    QSharedPointer<EntityAnnotationCache> m_cache;
    QList<ApiError> m_fetchErrors;
    FetchTypes m_fetchTypes;
    QHash<OApiRequestEnrichments *, FetchType> m_requestKinds;
    // Kinds of the current fetch that have had their answer; a later attempt skips them.
    FetchTypes m_answeredTypes;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(EntityAnnotationProvider::FetchTypes)

// A new request to the enrichment service on the application's session, without a parent.
QSharedPointer<OApiRequestEnrichments> createDefaultRequest();
// "3 Figures, 2 Tables": the top-level annotations counted by type.
QString annotListSummary(const QVector<QSharedPointer<EntityAnnotation>> &annotations);
